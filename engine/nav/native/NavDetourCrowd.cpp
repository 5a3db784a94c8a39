/*
 * Wraps a Detour crowd so that callers deal in Vec3, plain indices and the engine's own parameter
 * struct. Create binds the crowd to one mesh; AddAgent hands out the index that the other agent
 * calls take. Move requests only record what an agent wants, and Update does the path search and
 * the steering, after which position, velocity and target state can be read. AdoptPath goes round
 * that search by putting a ready path into the agent's corridor.
 */
#include "engine/nav/NavDetourCrowd.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include "engine/nav/native/NativeDetour.h"

namespace engine {

// ToDetour copies updateFlags bit for bit, so the engine's flag values have to equal Detour's.
static_assert(NavCrowdAgentParams::kAnticipateTurns == DT_CROWD_ANTICIPATE_TURNS &&
              NavCrowdAgentParams::kObstacleAvoidance == DT_CROWD_OBSTACLE_AVOIDANCE &&
              NavCrowdAgentParams::kSeparation == DT_CROWD_SEPARATION &&
              NavCrowdAgentParams::kOptimizeVisibility == DT_CROWD_OPTIMIZE_VIS &&
              NavCrowdAgentParams::kOptimizeTopology == DT_CROWD_OPTIMIZE_TOPO);

// Owns the crowd but only borrows the mesh, which must therefore outlive it. The destructor also
// serves a half-built state, since dtFreeCrowd accepts null.
struct NavDetourCrowd::State {
    ~State() { dtFreeCrowd(crowd); }
    dtCrowd* crowd = nullptr;
    // The mesh's own query: corners are found with it as before the crowd existed.
    const NavDetourMesh* mesh = nullptr;
};

namespace {

dtCrowdAgentParams ToDetour(const NavCrowdAgentParams& in) {
    dtCrowdAgentParams p{};
    p.radius = in.radius;
    p.height = in.height;
    p.maxAcceleration = in.maxAcceleration;
    p.maxSpeed = in.maxSpeed;
    p.collisionQueryRange = in.collisionQueryRange;
    p.pathOptimizationRange = in.pathOptimizationRange;
    p.separationWeight = in.separationWeight;
    p.updateFlags = in.updateFlags;
    p.obstacleAvoidanceType = in.obstacleAvoidanceType;
    p.queryFilterType = in.queryFilterType;
    p.userData = nullptr;
    return p;
}

Vec3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

}  // namespace

std::unique_ptr<NavDetourCrowd> NavDetourCrowd::Create(int maxAgents, float maxAgentRadius,
                                                       NavDetourMesh& mesh) {
    auto state = std::make_unique<State>();
    state->crowd = dtAllocCrowd();
    state->mesh = &mesh;
    // Covers both a failed allocation and a failed init; returning drops the state, which frees
    // whatever was allocated.
    if (state->crowd == nullptr || !state->crowd->init(maxAgents, maxAgentRadius, mesh.state().mesh)) {
        return nullptr;
    }
    return std::make_unique<NavDetourCrowd>(std::move(state));
}

NavDetourCrowd::NavDetourCrowd(std::unique_ptr<State> state) : state_(std::move(state)) {}
NavDetourCrowd::~NavDetourCrowd() = default;

void NavDetourCrowd::SetAvoidance(float velBias, int adaptiveDivs, int adaptiveRings, int adaptiveDepth) {
    // Starts from the current values of set 0 so that the fields not named here keep theirs. Only
    // agents whose obstacleAvoidanceType is 0 steer by this set.
    dtObstacleAvoidanceParams avoid = *state_->crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = velBias;
    avoid.adaptiveDivs = static_cast<unsigned char>(adaptiveDivs);
    avoid.adaptiveRings = static_cast<unsigned char>(adaptiveRings);
    avoid.adaptiveDepth = static_cast<unsigned char>(adaptiveDepth);
    state_->crowd->setObstacleAvoidanceParams(0, &avoid);
}

int NavDetourCrowd::AddAgent(const Vec3& position, const NavCrowdAgentParams& params) {
    const dtCrowdAgentParams p = ToDetour(params);
    // Detour reads three floats from position.x onwards. The result is the agent's slot, or -1
    // when all slots are taken; a slot freed by RemoveAgent can be handed out again.
    return state_->crowd->addAgent(&position.x, &p);
}

void NavDetourCrowd::UpdateAgentParameters(int index, const NavCrowdAgentParams& params) {
    const dtCrowdAgentParams p = ToDetour(params);
    state_->crowd->updateAgentParameters(index, &p);
}

void NavDetourCrowd::RemoveAgent(int index) {
    state_->crowd->removeAgent(index);
}

// Does not search at once: the path is worked out during later Update calls, and TargetState shows
// how far that has come.
void NavDetourCrowd::RequestMoveTarget(int index, NavPolyRef ref, const Vec3& position) {
    state_->crowd->requestMoveTarget(index, ref, &position.x);
}

void NavDetourCrowd::RequestMoveVelocity(int index, const Vec3& velocity) {
    state_->crowd->requestMoveVelocity(index, &velocity.x);
}

void NavDetourCrowd::Update(float dt) {
    state_->crowd->update(dt, nullptr);
}

// getAgent gives null for an index out of range and the result is used unchecked, so this and the
// other getters need an index that AddAgent returned.
Vec3 NavDetourCrowd::Position(int index) const {
    return ToVec(state_->crowd->getAgent(index)->npos);
}

Vec3 NavDetourCrowd::Velocity(int index) const {
    return ToVec(state_->crowd->getAgent(index)->vel);
}

NavDetourCrowd::Target NavDetourCrowd::TargetState(int index) const {
    switch (state_->crowd->getAgent(index)->targetState) {
        case DT_CROWDAGENT_TARGET_FAILED:
            return Target::Failed;
        case DT_CROWDAGENT_TARGET_VALID:
            return Target::Valid;
        case DT_CROWDAGENT_TARGET_REQUESTING:
            return Target::Requesting;
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
            return Target::WaitingForQueue;
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return Target::WaitingForPath;
        case DT_CROWDAGENT_TARGET_VELOCITY:
            return Target::Velocity;
        default:
            return Target::None;
    }
}

Vec3 NavDetourCrowd::CorridorTarget(int index) const {
    return ToVec(state_->crowd->getAgent(index)->corridor.getTarget());
}

NavPolyRef NavDetourCrowd::CorridorFirstPoly(int index) const {
    return state_->crowd->getAgent(index)->corridor.getFirstPoly();
}

// Replaces the corridor's polygons and end point and marks the target valid, so the crowd follows
// this path without queueing a search. The path should start at the polygon the agent stands on,
// because the corridor's own position is not changed. Call it after RequestMoveTarget, which would
// set the state back to requesting.
void NavDetourCrowd::AdoptPath(int index, const Vec3& end, const NavPolyRef* path, int count, bool partial) {
    dtCrowdAgent* ag = state_->crowd->getEditableAgent(index);
    ag->corridor.setCorridor(&end.x, path, count);
    ag->partial = partial;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplanTime = 0;
}

int NavDetourCrowd::FindCorners(int index, Vec3* corners, unsigned char* flags, int maxCorners) const {
    // Bounds the local polygon buffer: a caller asking for 100 corners gets at most 64. Both
    // output arrays need room for the smaller of the two numbers.
    constexpr int kMax = 64;
    dtPolyRef polys[kMax];
    dtCrowdAgent* ag = state_->crowd->getEditableAgent(index);
    return ag->corridor.findCorners(&corners[0].x, flags, polys, maxCorners < kMax ? maxCorners : kMax,
                                    state_->mesh->state().query, state_->crowd->getFilter(0));
}

}  // namespace engine
