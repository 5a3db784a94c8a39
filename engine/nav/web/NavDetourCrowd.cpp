/*
 * Drives a Detour crowd that lives on the JavaScript side and is known here only by an integer
 * handle. Create makes the crowd on an existing mesh, and the methods pass its handle on, with an
 * agent index where one agent is meant. Changes go out as flat structs or float pointers, while
 * the getters fetch a fresh Agent record through Read and pick from it, so no agent data is cached
 * on this side. The mesh is borrowed and FindCorners queries it again, so it must outlive the
 * crowd.
 */
#include "engine/nav/NavDetourCrowd.h"

#include "engine/nav/web/WebRecast.h"

namespace engine {

struct NavDetourCrowd::State {
    ~State() {
        if (handle > 0) {
            lurk_nav_crowd_free(handle);
        }
    }
    int handle = 0;
    const NavDetourMesh* mesh = nullptr;
};

namespace {

// What NavRecast.js reads of one agent.
struct Agent {
    // Twelve floats and then two ints: targetState sits at byte 48 and npath at byte 52, so moving
    // or inserting a field needs the same change in NavRecast.js.
    float npos[3];
    float vel[3];
    float corridorPos[3];
    float corridorTarget[3];
    int targetState;
    int npath;
};

// The corridor's length in the pinned library (DT_CROWDAGENT_MAX_PATH of its crowd).
constexpr int kMaxCorridor = 256;

// The layout NavRecast.js reads the parameters in.
struct Params {
    // The floats fill bytes 0 to 27 and the flags follow at 28, 29 and 30. Pack fills both arrays
    // by position, so its order matters as much as this layout.
    float f[7];
    unsigned char flags[3];
};

Params Pack(const NavCrowdAgentParams& p) {
    return {{p.radius, p.height, p.maxAcceleration, p.maxSpeed, p.collisionQueryRange, p.pathOptimizationRange,
             p.separationWeight},
            {p.updateFlags, p.obstacleAvoidanceType, p.queryFilterType}};
}

// A path that is given must have room for kMaxCorridor refs, because that limit is passed whatever
// the caller's buffer holds.
Agent Read(int crowd, int index, NavPolyRef* path = nullptr) {
    // Starts zeroed, so if the call fills nothing the agent reads as target state None with an
    // empty corridor.
    Agent a{};
    lurk_nav_crowd_agent(crowd, index, &a, path, kMaxCorridor);
    return a;
}

}  // namespace

std::unique_ptr<NavDetourCrowd> NavDetourCrowd::Create(int maxAgents, float maxAgentRadius,
                                                       NavDetourMesh& mesh) {
    auto state = std::make_unique<State>();
    state->handle = lurk_nav_crowd_create(mesh.state().handle, maxAgents, maxAgentRadius);
    state->mesh = &mesh;
    // On failure the local state is destroyed on return, and its destructor skips the free because
    // the handle is not positive.
    if (state->handle <= 0) {
        return nullptr;
    }
    return std::make_unique<NavDetourCrowd>(std::move(state));
}

NavDetourCrowd::NavDetourCrowd(std::unique_ptr<State> state) : state_(std::move(state)) {}
NavDetourCrowd::~NavDetourCrowd() = default;

void NavDetourCrowd::SetAvoidance(float velBias, int adaptiveDivs, int adaptiveRings, int adaptiveDepth) {
    lurk_nav_crowd_avoidance(state_->handle, velBias, adaptiveDivs, adaptiveRings, adaptiveDepth);
}

int NavDetourCrowd::AddAgent(const Vec3& position, const NavCrowdAgentParams& params) {
    const Params p = Pack(params);
    // Passing the address of x relies on Vec3 holding x, y and z as three consecutive floats.
    return lurk_nav_crowd_add(state_->handle, &position.x, &p);
}

void NavDetourCrowd::UpdateAgentParameters(int index, const NavCrowdAgentParams& params) {
    const Params p = Pack(params);
    lurk_nav_crowd_params(state_->handle, index, &p);
}

void NavDetourCrowd::RemoveAgent(int index) {
    lurk_nav_crowd_remove(state_->handle, index);
}

void NavDetourCrowd::RequestMoveTarget(int index, NavPolyRef ref, const Vec3& position) {
    lurk_nav_crowd_target(state_->handle, index, ref, &position.x);
}

void NavDetourCrowd::RequestMoveVelocity(int index, const Vec3& velocity) {
    lurk_nav_crowd_velocity(state_->handle, index, &velocity.x);
}

void NavDetourCrowd::Update(float dt) {
    lurk_nav_crowd_update(state_->handle, dt);
}

Vec3 NavDetourCrowd::Position(int index) const {
    // Each getter makes its own call for a full record, so reading both position and velocity
    // crosses to JavaScript twice.
    const Agent a = Read(state_->handle, index);
    return {a.npos[0], a.npos[1], a.npos[2]};
}

Vec3 NavDetourCrowd::Velocity(int index) const {
    const Agent a = Read(state_->handle, index);
    return {a.vel[0], a.vel[1], a.vel[2]};
}

NavDetourCrowd::Target NavDetourCrowd::TargetState(int index) const {
    // Detour's MoveRequestState, in its order.
    switch (Read(state_->handle, index).targetState) {
        case 1:
            return Target::Failed;
        case 2:
            return Target::Valid;
        case 3:
            return Target::Requesting;
        case 4:
            return Target::WaitingForQueue;
        case 5:
            return Target::WaitingForPath;
        case 6:
            return Target::Velocity;
        // 0 lands here, and so does any number outside 1 to 6.
        default:
            return Target::None;
    }
}

Vec3 NavDetourCrowd::CorridorTarget(int index) const {
    const Agent a = Read(state_->handle, index);
    return {a.corridorTarget[0], a.corridorTarget[1], a.corridorTarget[2]};
}

NavPolyRef NavDetourCrowd::CorridorFirstPoly(int index) const {
    NavPolyRef path[kMaxCorridor];
    const Agent a = Read(state_->handle, index, path);
    // The buffer is not initialised, so its first entry may be read only when the corridor has a
    // polygon; 0 stands for none.
    return a.npath > 0 ? path[0] : 0;
}

void NavDetourCrowd::AdoptPath(int index, const Vec3& end, const NavPolyRef* path, int count, bool partial) {
    lurk_nav_crowd_adopt(state_->handle, index, &end.x, path, count, partial ? 1 : 0);
}

// dtPathCorridor::findCorners, which the package does not bind: the corridor pulled straight, then the
// corners closer than a hundredth of a unit to the agent dropped from the front (no off-mesh links here).
int NavDetourCrowd::FindCorners(int index, Vec3* corners, unsigned char* flags, int maxCorners) const {
    NavPolyRef path[kMaxCorridor];
    const Agent a = Read(state_->handle, index, path);
    const Vec3 pos{a.corridorPos[0], a.corridorPos[1], a.corridorPos[2]};
    const Vec3 target{a.corridorTarget[0], a.corridorTarget[1], a.corridorTarget[2]};
    int n = 0;
    const int count = a.npath < kMaxCorridor ? a.npath : kMaxCorridor;
    // Only n reports the outcome: FindStraightPath sets it to 0 on failure, and then both loops
    // are skipped and 0 is returned.
    state_->mesh->FindStraightPath(pos, target, path, count, corners, flags, n, maxCorners);
    constexpr float kMinTargetDist = 0.01f;
    int first = 0;
    while (first < n) {
        const float dx = corners[first].x - pos.x;
        const float dz = corners[first].z - pos.z;
        // Compares squared distances in the xz plane, so height is ignored. With the agent at x 0
        // and corners at x 0.005, 2 and 4 on the same z, the first gives 0.000025, not above
        // 0.0001, and is dropped; the second stops the loop and 2 corners are returned.
        if (dx * dx + dz * dz > kMinTargetDist * kMinTargetDist) {
            break;
        }
        ++first;
    }
    // Corners and flags move together and from the front, so no entry is overwritten before it has
    // been copied.
    for (int i = first; i < n; ++i) {
        corners[i - first] = corners[i];
        flags[i - first] = flags[i];
    }
    return n - first;
}

}  // namespace engine
