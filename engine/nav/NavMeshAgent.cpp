#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nav/NavDetourCrowd.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationService.h"
#include "engine/runtime/Contract.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Transform.h"

namespace engine {
namespace {

// An agent closer than this to its path's end has arrived even with a stopping distance of 0: the crowd
// brakes in proportion to the distance left, so it would otherwise creep on for ever.
constexpr float kArrival = 0.05f;
// Object moves smaller than this are rounding in the transform, not someone moving the object.
constexpr float kMovedBySomeoneElse = 1e-3f;
// A new destination this close to the current one is the same order (seekers repeat theirs every frame).
constexpr float kSameDestination = 1e-4f;
// Below this speed the agent keeps its heading instead of turning to face noise.
constexpr float kTurnSpeed = 0.05f;
// An arriving agent has come to rest once slower than this.
constexpr float kRestSpeed = 0.01f;
constexpr int kMaxPathPolys = 256;
// How far inside the mesh's rim a path ends.
constexpr float kRimMargin = 0.15f;
// An agent within a body's width of its stop that has not got this much nearer for kStallTime has arrived:
// the spot is taken (several seekers closing on one hider would otherwise circle it for ever).
constexpr float kStallProgress = 0.02f;
constexpr float kStallTime = 0.5f;
// A path end that moves less than this (a hider shuffling) keeps the count going.
constexpr float kStallEndMoves = 0.25f;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

constexpr unsigned short kAllAreas = NavMeshData::kAllAreaFlags;

NavCrowdAgentParams MakeParams(float radius, float height, float speed, float acceleration) {
    NavCrowdAgentParams p;
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    // Look for neighbours and walls a dozen radii ahead, shortcut the path over thirty.
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 0.0f;
    // No separation: it pushes agents apart over the whole query range, so a standing agent would hold
    // back another one walking to a spot two units away. Avoidance alone keeps bodies apart.
    p.updateFlags = NavCrowdAgentParams::kAnticipateTurns | NavCrowdAgentParams::kObstacleAvoidance |
                    NavCrowdAgentParams::kOptimizeVisibility | NavCrowdAgentParams::kOptimizeTopology;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// Detour's own vector arithmetic, step by step, so both backends pull a path's end to the same point.
void PullOffRim(const NavDetourMesh& mesh, NavPolyRef poly, Vec3& point) {
    float wallDistance = 0;
    if (!mesh.FindDistanceToWall(poly, point, kRimMargin, kAllAreas, wallDistance) ||
        wallDistance >= kRimMargin) {
        return;
    }
    constexpr int kMaxCorners = 6;
    Vec3 corners[kMaxCorners];
    const int n = mesh.PolyCorners(poly, corners, kMaxCorners);
    if (n == 0) {
        return;
    }
    float centre[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        centre[0] = centre[0] + corners[i].x;
        centre[1] = centre[1] + corners[i].y;
        centre[2] = centre[2] + corners[i].z;
    }
    const float scale = 1.0f / static_cast<float>(n);
    centre[0] = centre[0] * scale;
    centre[1] = centre[1] * scale;
    centre[2] = centre[2] * scale;
    const float inward[3] = {centre[0] - point.x, 0.0f, centre[2] - point.z};
    const float len = std::sqrt(inward[0] * inward[0] + inward[1] * inward[1] + inward[2] * inward[2]);
    if (len < 1e-4f) {
        return;
    }
    const float k = std::min(kRimMargin - wallDistance, len) / len;
    const Vec3 pushed{point.x + inward[0] * k, point.y + inward[1] * k, point.z + inward[2] * k};
    Vec3 inside;
    if (mesh.ClosestPointOnPoly(poly, pushed, inside)) {
        point = inside;
    }
}

}  // namespace

// ---- Settings -----------------------------------------------------------------------------------------

void NavMeshAgent::SetSpeed(float unitsPerSecond) {
    speed_ = std::isfinite(unitsPerSecond) && unitsPerSecond > 0 ? unitsPerSecond : 0.0f;
    ApplyParams();
}

void NavMeshAgent::SetAcceleration(float unitsPerSecondSquared) {
    acceleration_ =
        std::isfinite(unitsPerSecondSquared) && unitsPerSecondSquared > 0 ? unitsPerSecondSquared : 0.0f;
    ApplyParams();
}

void NavMeshAgent::SetRadius(float units) {
    if (!(units > 0) || !std::isfinite(units)) {
        LogWarning("NavMeshAgent: radius must be above 0");
        return;
    }
    radius_ = units;
    ApplyParams();
    if (service_ != nullptr) {
        service_->AgentGrew(*this);
    }
}

void NavMeshAgent::SetHeight(float units) {
    if (!(units > 0) || !std::isfinite(units)) {
        LogWarning("NavMeshAgent: height must be above 0");
        return;
    }
    height_ = units;
    ApplyParams();
}

void NavMeshAgent::SetUpdatePosition(bool on) {
    if (on && !updatePosition_) {
        // Compare against the simulated position next frame, so the object's current place is taken up.
        wrote_ = false;
    }
    updatePosition_ = on;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped == stopped_) {
        return;
    }
    stopped_ = stopped;
    if (index_ < 0) {
        return;
    }
    if (stopped_) {
        Hold();
    } else if (motion_ == Motion::Moving) {
        Plan();
    }
}

void NavMeshAgent::ApplyParams() {
    if (index_ < 0 || service_ == nullptr || service_->crowd() == nullptr) {
        return;
    }
    service_->crowd()->UpdateAgentParameters(index_, MakeParams(radius_, height_, speed_, acceleration_));
}

// ---- Lifecycle --------------------------------------------------------------------------------------

void NavMeshAgent::OnEnable() {
    motion_ = Motion::Idle;
    status_ = NavPathStatus::Invalid;
    placed_ = false;
    wrote_ = false;
    tried_ = false;
    reportedOff_ = false;
    service_ = &Engine::GetService<NavigationService>();
    service_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (service_ != nullptr) {
        service_->RemoveAgent(*this);
    }
    service_ = nullptr;
    motion_ = Motion::Idle;
}

bool NavMeshAgent::Attach(const Vec3& where) {
    Detach();
    NavDetourCrowd* crowd = service_ != nullptr ? service_->crowd() : nullptr;
    NavMeshData* mesh = service_ != nullptr ? service_->crowdMesh() : nullptr;
    if (crowd == nullptr || mesh == nullptr || !Finite(where)) {
        return false;
    }
    NavPolyRef ref = 0;
    Vec3 nearest;
    if (!mesh->detour().FindNearestPoly(where, NavMeshData::kSearchHalfExtents, kAllAreas, ref, nearest)) {
        // Said once per stay off the mesh: a tween can drag an object over the void for many frames.
        if (!reportedOff_) {
            LogWarning("NavMeshAgent on '" + gameObject().name() + "' is not near the navigation mesh");
            reportedOff_ = true;
        }
        tried_ = true;
        lastTry_ = where;
        return false;
    }
    index_ = crowd->AddAgent(nearest, MakeParams(radius_, height_, speed_, acceleration_));
    if (index_ < 0) {
        LogWarning("NavMeshAgent on '" + gameObject().name() + "': the crowd is full");
        return false;
    }
    tried_ = false;
    reportedOff_ = false;
    position_ = nearest;
    placed_ = true;
    if (motion_ == Motion::Moving) {
        Plan();
    } else {
        Hold();
    }
    return true;
}

void NavMeshAgent::Detach() {
    if (index_ >= 0 && service_ != nullptr && service_->crowd() != nullptr) {
        service_->crowd()->RemoveAgent(index_);
    }
    index_ = -1;
}

// ---- Orders -----------------------------------------------------------------------------------------

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!Finite(target) || service_ == nullptr) {
        return false;
    }
    AdoptObjectPosition();
    if (index_ < 0) {
        return false;
    }
    NavMeshData* mesh = service_->crowdMesh();
    NavPolyRef ref = 0;
    Vec3 snapped;
    if (!mesh->detour().FindNearestPoly(target, NavMeshData::kSearchHalfExtents, kAllAreas, ref, snapped)) {
        return false;
    }
    if (motion_ != Motion::Idle && status_ != NavPathStatus::Invalid &&
        glm::distance(snapped, destination_) < kSameDestination) {
        return true;
    }
    destination_ = snapped;
    motion_ = Motion::Moving;
    return Plan();
}

// Plans synchronously from where the agent stands and hands the path to the crowd as if the crowd had
// planned it, so the status is known the moment the destination is set.
bool NavMeshAgent::Plan() {
    LURK_EXPECT(index_ >= 0 && service_ != nullptr && service_->crowd() != nullptr,
                "an agent planned while it is not on the crowd");
    NavDetourCrowd* crowd = service_->crowd();
    const NavDetourMesh& mesh = service_->crowdMesh()->detour();

    // The destination is on the mesh already, unless the mesh was rebaked under it since.
    NavPolyRef targetRef = 0;
    Vec3 target;
    NavPolyRef path[kMaxPathPolys];
    int count = 0;
    bool found = false;
    bool partial = false;
    if (mesh.FindNearestPoly(destination_, NavMeshData::kSearchHalfExtents, kAllAreas, targetRef, target)) {
        destination_ = target;
        found = mesh.FindPath(crowd->CorridorFirstPoly(index_), targetRef, crowd->Position(index_), target,
                              kAllAreas, path, count, kMaxPathPolys, partial);
    }
    if (!found || count == 0) {
        status_ = NavPathStatus::Invalid;
        motion_ = Motion::Idle;
        Hold();
        return false;
    }
    partial = partial || path[count - 1] != targetRef;
    Vec3 end = target;
    if (partial) {
        Vec3 clamped;
        if (mesh.ClosestPointOnPoly(path[count - 1], target, clamped)) {
            end = clamped;
        }
    }
    // Ends on the mesh's rim (a destination in or against a wall, the nearest point to an unreachable one)
    // are pulled a little inside, towards the middle of their polygon: the crowd shies away from the rim as
    // from a wall and would circle such an end for ever.
    PullOffRim(mesh, path[count - 1], end);
    // The crowd is told the end of the path as the goal: told an unreachable goal, it would replan towards
    // it every second and wander between the nearest points each plan finds.
    crowd->RequestMoveTarget(index_, path[count - 1], end);
    crowd->AdoptPath(index_, end, path, count, partial);
    status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    pathEnd_ = end;
    if (glm::distance(pathEnd_, stallEnd_) > kStallEndMoves) {
        stallEnd_ = pathEnd_;
        stallBest_ = std::numeric_limits<float>::max();
        stallTime_ = 0;
    }
    if (ShouldBrake(Remaining())) {
        motion_ = Motion::Arrived;
        braking_ = glm::length(velocity()) >= kRestSpeed;
        Hold();
    } else if (stopped_) {
        Hold();
    }
    return true;
}

// The crowd brakes an agent asked for zero velocity at its acceleration and keeps it there, yielding only
// when someone walks into it.
void NavMeshAgent::Hold() {
    if (index_ < 0) {
        return;
    }
    service_->crowd()->RequestMoveVelocity(index_, Vec3{0, 0, 0});
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!Finite(position) || service_ == nullptr || service_->crowd() == nullptr) {
        return false;
    }
    NavPolyRef ref = 0;
    Vec3 nearest;
    if (!service_->crowdMesh()->detour().FindNearestPoly(position, NavMeshData::kSearchHalfExtents, kAllAreas,
                                                         ref, nearest)) {
        return false;
    }
    motion_ = Motion::Idle;
    status_ = NavPathStatus::Invalid;
    if (!Attach(nearest)) {
        return false;
    }
    transform().SetPosition(position_);
    written_ = transform().position();
    wrote_ = true;
    return true;
}

void NavMeshAgent::ResetPath() {
    motion_ = Motion::Idle;
    status_ = NavPathStatus::Invalid;
    Hold();
}

// ---- State ------------------------------------------------------------------------------------------

Vec3 NavMeshAgent::velocity() const {
    if (index_ < 0) {
        return {0, 0, 0};
    }
    return service_->crowd()->Velocity(index_);
}

float NavMeshAgent::Remaining() const {
    LURK_EXPECT(index_ >= 0 && service_ != nullptr && service_->crowd() != nullptr,
                "an agent's way measured while it is not on the crowd");
    const NavDetourCrowd* crowd = service_->crowd();
    constexpr int kCorners = 16;
    Vec3 verts[kCorners];
    unsigned char flags[kCorners];
    const int n = crowd->FindCorners(index_, verts, flags, kCorners);
    Vec3 at = crowd->Position(index_);
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += glm::distance(at, verts[i]);
        at = verts[i];
    }
    if (n == 0 || (flags[n - 1] & NavDetourMesh::kStraightPathEnd) == 0) {
        sum += glm::distance(at, crowd->CorridorTarget(index_));
    }
    return sum;
}

// Braking at full deceleration from here ends within the stopping distance: start now, so the agent comes to
// rest at the stopping distance instead of running on past it.
bool NavMeshAgent::ShouldBrake(float remaining) const {
    const Vec3 v = velocity();
    const float braking = acceleration_ > 0 ? glm::dot(v, v) / (2.0f * acceleration_) : 0.0f;
    return remaining <= std::max(stoppingDistance_, kArrival) + braking;
}

float NavMeshAgent::remainingDistance() const {
    if (index_ < 0 || motion_ == Motion::Idle) {
        return 0;
    }
    if (motion_ == Motion::Arrived) {
        return glm::distance(position_, pathEnd_);
    }
    return stopped_ ? PathLength() : Remaining();
}

// A standing crowd agent keeps no corridor, so a stopped agent measures the way afresh.
float NavMeshAgent::PathLength() const {
    const NavDetourMesh& mesh = service_->crowdMesh()->detour();
    const NavDetourCrowd* crowd = service_->crowd();
    const Vec3 from = crowd->Position(index_);
    NavPolyRef endRef = 0;
    Vec3 end;
    NavPolyRef path[kMaxPathPolys];
    int count = 0;
    bool partial = false;
    if (!mesh.FindNearestPoly(pathEnd_, NavMeshData::kSearchHalfExtents, kAllAreas, endRef, end) ||
        !mesh.FindPath(crowd->CorridorFirstPoly(index_), endRef, from, end, kAllAreas, path, count, kMaxPathPolys,
                       partial) ||
        count == 0) {
        return glm::distance(position_, pathEnd_);
    }
    constexpr int kCorners = 64;
    Vec3 verts[kCorners];
    int corners = 0;
    if (!mesh.FindStraightPath(from, end, path, count, verts, nullptr, corners, kCorners)) {
        return glm::distance(position_, pathEnd_);
    }
    float sum = 0;
    Vec3 at = position_;
    for (int i = 0; i < corners; ++i) {
        sum += glm::distance(at, verts[i]);
        at = verts[i];
    }
    return sum;
}

bool NavMeshAgent::hasPath() const {
    return index_ >= 0 && (motion_ == Motion::Moving || (motion_ == Motion::Arrived && braking_));
}

bool NavMeshAgent::pathPending() const {
    if (index_ < 0 || motion_ != Motion::Moving) {
        return false;
    }
    using Target = NavDetourCrowd::Target;
    const Target s = service_->crowd()->TargetState(index_);
    return s == Target::Requesting || s == Target::WaitingForQueue || s == Target::WaitingForPath;
}

NavPathStatus NavMeshAgent::pathStatus() const {
    return index_ >= 0 ? status_ : NavPathStatus::Invalid;
}

// ---- Frame ------------------------------------------------------------------------------------------

void NavMeshAgent::AdoptObjectPosition() {
    if (index_ < 0) {
        // Off the mesh: try again wherever the agent is meant to be, once it has moved.
        const Vec3 where = updatePosition_ || !placed_ ? transform().position() : position_;
        if (service_ != nullptr && service_->crowd() != nullptr &&
            (!tried_ || glm::distance(where, lastTry_) > kMovedBySomeoneElse)) {
            Attach(where);
        }
        return;
    }
    if (!updatePosition_) {
        return;
    }
    const Vec3 now = transform().position();
    const Vec3 expected = wrote_ ? written_ : position_;
    if (glm::distance(now, expected) <= kMovedBySomeoneElse) {
        return;
    }
    // Re-join where the object now is, keeping the order: a moving agent replans from there.
    Attach(now);
    written_ = now;
    wrote_ = true;
}

void NavMeshAgent::BeforeStep() {
    AdoptObjectPosition();
}

void NavMeshAgent::AfterStep(float dt) {
    if (index_ < 0) {
        return;
    }
    const NavDetourCrowd* crowd = service_->crowd();
    position_ = crowd->Position(index_);
    const Vec3 vel = crowd->Velocity(index_);
    if (braking_ && vel.x * vel.x + vel.y * vel.y + vel.z * vel.z < kRestSpeed * kRestSpeed) {
        braking_ = false;
    }
    if (motion_ != Motion::Moving || stopped_) {
        return;
    }
    switch (crowd->TargetState(index_)) {
        case NavDetourCrowd::Target::Valid:
            // The crowd replans when the corridor goes stale; follow what it found.
            pathEnd_ = crowd->CorridorTarget(index_);
            break;
        case NavDetourCrowd::Target::Failed:
            status_ = NavPathStatus::Invalid;
            motion_ = Motion::Idle;
            Hold();
            return;
        default:
            return;  // a replan is under way
    }
    const float remaining = Remaining();
    if (remaining < stallBest_ - kStallProgress) {
        stallBest_ = remaining;
        stallTime_ = 0;
    } else {
        stallTime_ += dt;
    }
    const bool stalled =
        stallTime_ >= kStallTime && remaining <= std::max(stoppingDistance_, kArrival) + 2.0f * radius_;
    if (ShouldBrake(remaining) || stalled) {
        motion_ = Motion::Arrived;
        braking_ = true;
        Hold();
    }
}

void NavMeshAgent::WriteTransform(float dt) {
    if (index_ < 0) {
        return;
    }
    Transform& t = transform();
    if (updatePosition_) {
        t.SetPosition(position_);
        written_ = t.position();
        wrote_ = true;
    }
    if (updateRotation_) {
        const Vec3 v = velocity();
        const Vec3 flat{v.x, 0.0f, v.z};
        if (glm::length(flat) > kTurnSpeed) {
            t.SetRotation(RotateTowards(t.rotation(), LookRotation(flat), angularSpeed_ * dt));
        }
    }
}

}  // namespace engine
