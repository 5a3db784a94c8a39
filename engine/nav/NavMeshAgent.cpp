#include "engine/nav/NavMeshAgent.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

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

Vec3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

dtCrowdAgentParams MakeParams(float radius, float height, float speed, float acceleration, void* owner) {
    dtCrowdAgentParams p{};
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
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS |
                    DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = owner;
    return p;
}

void PullOffRim(const dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef poly, float* point) {
    float wallDistance = 0;
    float wallAt[3];
    float away[3];
    if (dtStatusFailed(
            query.findDistanceToWall(poly, point, kRimMargin, &filter, &wallDistance, wallAt, away)) ||
        wallDistance >= kRimMargin) {
        return;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* p = nullptr;
    if (dtStatusFailed(query.getAttachedNavMesh()->getTileAndPolyByRef(poly, &tile, &p)) ||
        p->vertCount == 0) {
        return;
    }
    float centre[3] = {0, 0, 0};
    for (int i = 0; i < p->vertCount; ++i) {
        dtVadd(centre, centre, &tile->verts[p->verts[i] * 3]);
    }
    dtVscale(centre, centre, 1.0f / static_cast<float>(p->vertCount));
    float inward[3];
    dtVsub(inward, centre, point);
    inward[1] = 0;
    const float len = dtVlen(inward);
    if (len < 1e-4f) {
        return;
    }
    float pushed[3];
    dtVmad(pushed, point, inward, std::min(kRimMargin - wallDistance, len) / len);
    float inside[3];
    if (dtStatusSucceed(query.closestPointOnPoly(poly, pushed, inside, nullptr))) {
        dtVcopy(point, inside);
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
    const dtCrowdAgentParams p = MakeParams(radius_, height_, speed_, acceleration_, this);
    service_->crowd()->updateAgentParameters(index_, &p);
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
    dtCrowd* crowd = service_ != nullptr ? service_->crowd() : nullptr;
    NavMeshData* mesh = service_ != nullptr ? service_->crowdMesh() : nullptr;
    if (crowd == nullptr || mesh == nullptr || !Finite(where)) {
        return false;
    }
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(mesh->detourQuery()->findNearestPoly(&where.x, &NavMeshData::kSearchHalfExtents.x,
                                                            crowd->getFilter(0), &ref, nearest)) ||
        ref == 0) {
        // Said once per stay off the mesh: a tween can drag an object over the void for many frames.
        if (!reportedOff_) {
            LogWarning("NavMeshAgent on '" + gameObject().name() + "' is not near the navigation mesh");
            reportedOff_ = true;
        }
        tried_ = true;
        lastTry_ = where;
        return false;
    }
    const dtCrowdAgentParams p = MakeParams(radius_, height_, speed_, acceleration_, this);
    index_ = crowd->addAgent(nearest, &p);
    if (index_ < 0) {
        LogWarning("NavMeshAgent on '" + gameObject().name() + "': the crowd is full");
        return false;
    }
    tried_ = false;
    reportedOff_ = false;
    position_ = ToVec(nearest);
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
        service_->crowd()->removeAgent(index_);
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
    dtCrowd* crowd = service_->crowd();
    NavMeshData* mesh = service_->crowdMesh();
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(mesh->detourQuery()->findNearestPoly(&target.x, &NavMeshData::kSearchHalfExtents.x,
                                                            crowd->getFilter(0), &ref, nearest)) ||
        ref == 0) {
        return false;
    }
    const Vec3 snapped = ToVec(nearest);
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
    dtCrowd* crowd = service_->crowd();
    NavMeshData* mesh = service_->crowdMesh();
    dtCrowdAgent* ag = crowd->getEditableAgent(index_);
    dtNavMeshQuery* query = mesh->detourQuery();
    const dtQueryFilter* filter = crowd->getFilter(0);

    // The destination is on the mesh already, unless the mesh was rebaked under it since.
    dtPolyRef targetRef = 0;
    float target[3];
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    dtStatus found = DT_FAILURE;
    if (dtStatusSucceed(query->findNearestPoly(&destination_.x, &NavMeshData::kSearchHalfExtents.x, filter,
                                               &targetRef, target)) &&
        targetRef != 0) {
        destination_ = ToVec(target);
        found = query->findPath(ag->corridor.getFirstPoly(), targetRef, ag->npos, target, filter, path,
                                &count, kMaxPathPolys);
    }
    if (dtStatusFailed(found) || count == 0) {
        status_ = NavPathStatus::Invalid;
        motion_ = Motion::Idle;
        Hold();
        return false;
    }
    const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || path[count - 1] != targetRef;
    float end[3];
    dtVcopy(end, target);
    if (partial) {
        float clamped[3];
        if (dtStatusSucceed(query->closestPointOnPoly(path[count - 1], target, clamped, nullptr))) {
            dtVcopy(end, clamped);
        }
    }
    // Ends on the mesh's rim (a destination in or against a wall, the nearest point to an unreachable one)
    // are pulled a little inside, towards the middle of their polygon: the crowd shies away from the rim as
    // from a wall and would circle such an end for ever.
    PullOffRim(*query, *filter, path[count - 1], end);
    // The crowd is told the end of the path as the goal: told an unreachable goal, it would replan towards
    // it every second and wander between the nearest points each plan finds.
    crowd->requestMoveTarget(index_, path[count - 1], end);
    ag->corridor.setCorridor(end, path, count);
    ag->partial = partial;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplanTime = 0;
    status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    pathEnd_ = ToVec(end);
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
    const float still[3] = {0, 0, 0};
    service_->crowd()->requestMoveVelocity(index_, still);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!Finite(position) || service_ == nullptr || service_->crowd() == nullptr) {
        return false;
    }
    dtCrowd* crowd = service_->crowd();
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(service_->crowdMesh()->detourQuery()->findNearestPoly(
            &position.x, &NavMeshData::kSearchHalfExtents.x, crowd->getFilter(0), &ref, nearest)) ||
        ref == 0) {
        return false;
    }
    motion_ = Motion::Idle;
    status_ = NavPathStatus::Invalid;
    if (!Attach(ToVec(nearest))) {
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
    return ToVec(service_->crowd()->getAgent(index_)->vel);
}

float NavMeshAgent::Remaining() const {
    LURK_EXPECT(index_ >= 0 && service_ != nullptr && service_->crowd() != nullptr,
                "an agent's way measured while it is not on the crowd");
    dtCrowd* crowd = service_->crowd();
    dtCrowdAgent* ag = crowd->getEditableAgent(index_);
    constexpr int kCorners = 16;
    float verts[kCorners * 3];
    unsigned char flags[kCorners];
    dtPolyRef polys[kCorners];
    const int n = ag->corridor.findCorners(verts, flags, polys, kCorners,
                                           service_->crowdMesh()->detourQuery(), crowd->getFilter(0));
    Vec3 at = ToVec(ag->npos);
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        const Vec3 c = ToVec(&verts[i * 3]);
        sum += glm::distance(at, c);
        at = c;
    }
    if (n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END) == 0) {
        sum += glm::distance(at, ToVec(ag->corridor.getTarget()));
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
    NavMeshData* mesh = service_->crowdMesh();
    dtNavMeshQuery* query = mesh->detourQuery();
    const dtQueryFilter* filter = service_->crowd()->getFilter(0);
    const dtCrowdAgent* ag = service_->crowd()->getAgent(index_);
    dtPolyRef endRef = 0;
    float end[3];
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(
            query->findNearestPoly(&pathEnd_.x, &NavMeshData::kSearchHalfExtents.x, filter, &endRef, end)) ||
        endRef == 0 ||
        dtStatusFailed(query->findPath(ag->corridor.getFirstPoly(), endRef, ag->npos, end, filter, path,
                                       &count, kMaxPathPolys)) ||
        count == 0) {
        return glm::distance(position_, pathEnd_);
    }
    constexpr int kCorners = 64;
    float verts[kCorners * 3];
    int corners = 0;
    if (dtStatusFailed(query->findStraightPath(ag->npos, end, path, count, verts, nullptr, nullptr, &corners,
                                               kCorners, 0))) {
        return glm::distance(position_, pathEnd_);
    }
    float sum = 0;
    Vec3 at = position_;
    for (int i = 0; i < corners; ++i) {
        const Vec3 c = ToVec(&verts[i * 3]);
        sum += glm::distance(at, c);
        at = c;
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
    const unsigned char s = service_->crowd()->getAgent(index_)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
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
    const dtCrowdAgent* ag = service_->crowd()->getAgent(index_);
    position_ = ToVec(ag->npos);
    if (braking_ && dtVlenSqr(ag->vel) < kRestSpeed * kRestSpeed) {
        braking_ = false;
    }
    if (motion_ != Motion::Moving || stopped_) {
        return;
    }
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            // The crowd replans when the corridor goes stale; follow what it found.
            pathEnd_ = ToVec(ag->corridor.getTarget());
            break;
        case DT_CROWDAGENT_TARGET_FAILED:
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
