#include "game/autoplay/SeekerAvoidance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Contract.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "game/content/Layers.h"
#include "game/enemy/AIConeDetection.h"
#include "game/enemy/AIDynamicPatrolling.h"
#include "game/enemy/AIStaticPatrolling.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/Enemy1.h"
#include "game/enemy/FieldOfView.h"
#include "game/enemy/PatrolSight.h"
#include "game/enemy/SeekerTuning.h"
#include "game/player/Character.h"

namespace game::autoplay {

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr float kTau = 6.2831853f;
// The cost of a way that does not exist.
constexpr float kNoWay = std::numeric_limits<float>::infinity();
// The eight neighbours of a cell: four sides, then four corners.
constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};

float Flat(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

engine::Vec3 FlatUnit(const engine::Vec3& v) {
    const engine::Vec3 f(v.x, 0, v.z);
    const float l = glm::length(f);
    return l > 1e-5f ? f / l : engine::Vec3(0);
}

// Unsigned angle between two flat unit directions, degrees.
float FlatAngle(const engine::Vec3& a, const engine::Vec3& b) {
    const float dot = std::clamp(a.x * b.x + a.z * b.z, -1.0f, 1.0f);
    return std::acos(dot) * kRadToDeg;
}

bool InConeOf(const engine::Vec3& at, const engine::Vec3& from, const engine::Vec3& heading, float reach,
              float halfAngle) {
    const float d = Flat(at, from);
    return d < reach && (d < 1e-4f || FlatAngle(heading, FlatUnit(at - from)) < halfAngle);
}
}  // namespace

void InstallSeekerAvoidance() {
    SetSteeringHook(
        [](const SteeringQuery& q) { return engine::Engine::GetService<SeekerAvoidance>().Steer(q); });
}

// ---- The grid

void SeekerAvoidance::BuildGrid(engine::NavMeshData& mesh) {
    gridMesh_ = &mesh;
    const engine::Vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    gridLo_ = lo;
    gridHi_ = hi;
    gridPolygons_ = mesh.polygonCount();
    // Every cell kept from the last grid names a cell of another level: the safe spot being run to above
    // all, which the next plan would read and plan to (a bonus level after a larger one lay past its end).
    path_.clear();
    escape_.clear();
    spare_.clear();
    way_.clear();
    best_.clear();
    escapeGoal_ = -1;
    origin_ = engine::Vec3(lo.x, 0, lo.z);
    nx_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / p_.cell)));
    nz_ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / p_.cell)));
    const std::size_t n = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);
    height_.assign(n, std::numeric_limits<float>::quiet_NaN());
    cost_.assign(n, 0.0f);
    safe_.assign(n, 0);
    g_.assign(n, 0.0f);
    from_.assign(n, -1);
    closed_.assign(n, 0);
    toGoal_.assign(n, kNoWay);
    const float midY = (lo.y + hi.y) * 0.5f;
    const float reach = (hi.y - lo.y) * 0.5f + 0.6f;  // the mesh's whole height, and a little
    for (int z = 0; z < nz_; ++z) {
        for (int x = 0; x < nx_; ++x) {
            const engine::Vec3 c = origin_ + engine::Vec3((static_cast<float>(x) + 0.5f) * p_.cell, midY,
                                                          (static_cast<float>(z) + 0.5f) * p_.cell);
            engine::NavMeshHit hit;
            if (mesh.SamplePosition(c, hit, reach, engine::NavMesh::AllAreas) &&
                Flat(hit.position, c) < p_.cell * 0.5f + 0.01f) {
                height_[static_cast<std::size_t>(z * nx_ + x)] = hit.position.y;
            }
        }
    }
    edge_.assign(n, 0);
    links_.assign(n, 0);
    for (int z = 0; z < nz_; ++z) {
        for (int x = 0; x < nx_; ++x) {
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, zz = z + dz;
                    if (xx < 0 || zz < 0 || xx >= nx_ || zz >= nz_ ||
                        std::isnan(height_[static_cast<std::size_t>(zz * nx_ + xx)])) {
                        edge_[static_cast<std::size_t>(z * nx_ + x)] = 1;
                    }
                }
            }
        }
    }
    // Steps between neighbours: both walkable, no corner cut, and where floors meet (a ramp's side, a ledge)
    // only where the mesh itself joins them.
    for (int z = 0; z < nz_; ++z) {
        for (int x = 0; x < nx_; ++x) {
            const int c = z * nx_ + x;
            const float hc = height_[static_cast<std::size_t>(c)];
            if (std::isnan(hc)) {
                continue;
            }
            for (int k = 0; k < 8; ++k) {
                const int xx = x + kDx[k], zz = z + kDz[k];
                if (xx < 0 || zz < 0 || xx >= nx_ || zz >= nz_) {
                    continue;
                }
                const int nb = zz * nx_ + xx;
                const float hn = height_[static_cast<std::size_t>(nb)];
                if (std::isnan(hn) || std::fabs(hn - hc) > p_.climb) {
                    continue;
                }
                if (k >= 4 && (std::isnan(height_[static_cast<std::size_t>(z * nx_ + xx)]) ||
                               std::isnan(height_[static_cast<std::size_t>(zz * nx_ + x)]))) {
                    continue;
                }
                if (std::fabs(hn - hc) > p_.level || edge_[static_cast<std::size_t>(c)] != 0) {
                    engine::NavMeshHit hit;
                    if (mesh.Raycast(CellCenter(c), CellCenter(nb), hit, engine::NavMesh::AllAreas)) {
                        continue;
                    }
                }
                links_[static_cast<std::size_t>(c)] |= static_cast<std::uint8_t>(1u << k);
            }
        }
    }
}

int SeekerAvoidance::CellOf(const engine::Vec3& at) const {
    const int x = static_cast<int>(std::floor((at.x - origin_.x) / p_.cell));
    const int z = static_cast<int>(std::floor((at.z - origin_.z) / p_.cell));
    if (x < 0 || z < 0 || x >= nx_ || z >= nz_) {
        return -1;
    }
    return z * nx_ + x;
}

engine::Vec3 SeekerAvoidance::CellCenter(int cell) const {
    LURK_EXPECT(cell >= 0 && cell < nx_ * nz_, "a grid cell outside the grid");
    const int x = cell % nx_, z = cell / nx_;
    const float h = height_[static_cast<std::size_t>(cell)];
    return origin_ + engine::Vec3((static_cast<float>(x) + 0.5f) * p_.cell, std::isnan(h) ? 0.0f : h,
                                  (static_cast<float>(z) + 0.5f) * p_.cell);
}

bool SeekerAvoidance::Walkable(const engine::Vec3& at) const {
    const int c = CellOf(at);
    return c >= 0 && !std::isnan(height_[static_cast<std::size_t>(c)]);
}

// The nearest walkable cell to a point (the hider may brush a wall, the target hover over a ledge).
int SeekerAvoidance::Settle(const engine::Vec3& p) const {
    const int c = CellOf(p);
    if (c >= 0 && !std::isnan(height_[static_cast<std::size_t>(c)])) {
        return c;
    }
    int best = -1;
    float bestD = 1e9f;
    const int cx = static_cast<int>(std::floor((p.x - origin_.x) / p_.cell));
    const int cz = static_cast<int>(std::floor((p.z - origin_.z) / p_.cell));
    for (int dz = -3; dz <= 3; ++dz) {
        for (int dx = -3; dx <= 3; ++dx) {
            const int x = cx + dx, z = cz + dz;
            if (x < 0 || z < 0 || x >= nx_ || z >= nz_ ||
                std::isnan(height_[static_cast<std::size_t>(z * nx_ + x)])) {
                continue;
            }
            const float d = Flat(CellCenter(z * nx_ + x), p);
            if (d < bestD) {
                bestD = d;
                best = z * nx_ + x;
            }
        }
    }
    return best;
}

// ---- What the seekers threaten

void SeekerAvoidance::Read(const Enemy& e, Watcher& w) const {
    // The cone drawn on the floor is cut to the sight test; without one, the sight test the tuning sets.
    w.reach = SeekerTuning::Get().SightReach();
    w.halfAngle = SeekerTuning::Get().SightHalfAngle();
    if (const AIConeDetection* cone = e.m_FOV.Get()) {
        w.reach = cone->m_fConeLenght;
        w.halfAngle = cone->m_fAngleOfView;
    }
    w.catchSeconds = e.m_CatchTimeMax;
    w.chaseRange = e.m_RangeChase;
    w.speed = e.m_MoveSpd;
    w.legSeconds = e.m_PatrolTimeMax;
    w.sameFloor = Enemy1::kSameFloorHeight;
    w.turn = p_.chaserTurn;
    w.stops = 0;
    if (const engine::NavMeshAgent* agent = e.nav_Agent.Get()) {
        w.speed = agent->speed();
        w.stops = agent->stoppingDistance();
    }
    w.eyeHeight = 0;
    if (const engine::GameObject* eye = e.tf_ViewPoint.Get()) {
        w.eyeHeight = eye->transform().localPosition().y;
    }
}

namespace {
// Heading (degrees, clockwise from +z seen from above) of a flat direction, and back.
float HeadingOf(const engine::Vec3& v) {
    return std::atan2(v.x, v.z) * 57.2957795f;
}
engine::Vec3 Towards(float heading) {
    const float a = heading * 0.0174532925f;
    return {std::sin(a), 0, std::cos(a)};
}
// How far a turn from one heading to another runs in the given sense, degrees in [0, 360).
float TurnLeft(float from, float to, bool clockwise) {
    float d = std::fmod((clockwise ? to - from : from - to) + 720.0f, 360.0f);
    return d;
}
}  // namespace

void SeekerAvoidance::Read(const PatrolSight& s, Watcher& w) const {
    const FieldOfView* view = s.m_View.Get();
    w.patrol = engine::Ref<PatrolSight>(const_cast<PatrolSight*>(&s));
    w.position = s.transform().position();
    w.forward = FlatUnit(view != nullptr ? view->transform().forward() : s.transform().forward());
    w.fraction = s.CatchFraction();
    w.reach = view != nullptr ? view->viewRadius : 0.0f;
    w.halfAngle = view != nullptr ? view->viewDrawingAngle * 0.5f : 0.0f;
    w.eyeHeight = view != nullptr ? view->transform().localPosition().y : 0.0f;
    w.catchSeconds = s.m_CatchTimeMax;
    w.chaseRange = 0;
    w.sameFloor = PatrolSight::kFloorSlack;
    w.legSeconds = 0;
    const float now = engine::Time::time();
    if (const auto* turner = s.GetComponent<AIStaticPatrolling>()) {
        w.sweepRate = turner->m_IsContinuous ? turner->m_Speed : p_.stepwiseSweep;
        const auto& waits = turner->m_WaitingTime;
        const std::size_t at = static_cast<std::size_t>(std::max(turner->m_iCurrentPosition, 0));
        const float waitThere = at < waits.size() ? waits[at] : 0.0f;
        const bool turning =
            turner->PatrollingState() == AIStaticPatrolling::STATICPATROLLINGSTATE::PS_ROTATING;
        if (turning && turner->m_IsContinuous && turner->ActivePatrolling() && turner->m_Speed > 0) {
            w.spin = turner->m_bClockWise ? turner->m_Speed : -turner->m_Speed;
            w.spinFor =
                TurnLeft(HeadingOf(w.forward), HeadingOf(turner->DirectionToLook()), turner->m_bClockWise) /
                turner->m_Speed;
            w.calmFor = w.spinFor + waitThere;
        } else {
            w.calmFor = turning ? 0.0f : std::max(0.0f, turner->m_fTimeToWait - now);
        }
    }
    if (const auto* walker = s.GetComponent<AIDynamicPatrolling>()) {
        w.speed = walker->m_fSpeed;
        w.sweepRate = 360.0f;
        const engine::Vec3 next = walker->NextPointToReach();
        const engine::Vec3 dir = FlatUnit(walker->DirectionToLook());
        // It stops once within its reach of the point (squared limit): that much short of it.
        const float leg = std::max(0.0f, Flat(next, w.position) - std::sqrt(walker->m_DistanceLimit));
        const auto& waits = walker->m_PatrolPathWaitTiming;
        const std::size_t step = static_cast<std::size_t>(std::max(walker->m_PatrolCurrentStep, 0));
        const float waitThere = step < waits.size() ? waits[step] : 0.0f;
        const float waitLeft = std::max(0.0f, walker->m_fTimeToWait - walker->m_tcmTimeManager.TimePassed());
        if (walker->ActivePatrolling() && w.speed > 0) {
            w.walkDir = dir;
            w.walkStart = waitLeft;
            w.walkFor = leg / w.speed;
            w.calmFor = waitLeft + w.walkFor + waitThere;
        }
    }
    if (s.m_Caught) {
        w.spin = 0;
        w.walkFor = 0;
        w.calmFor = 1e9f;
    }
}

void SeekerAvoidance::PatrolPose(const Watcher& w, float t, engine::Vec3& at, engine::Vec3& heading,
                                 float& widen) {
    const float walked = std::clamp(t - w.walkStart, 0.0f, w.walkFor);
    at = w.position + w.walkDir * (w.speed * walked);
    heading = w.walkFor > 0 && t >= w.walkStart ? w.walkDir : w.forward;
    if (w.spin != 0) {
        heading = Towards(HeadingOf(w.forward) + w.spin * std::min(t, w.spinFor));
    }
    widen = std::min(180.0f, w.sweepRate * std::max(0.0f, t - w.calmFor));
}

void SeekerAvoidance::See(float dt) {
    std::vector<Watcher> seen;
    for (PatrolSight* s : engine::FindObjectsOfType<PatrolSight>()) {
        Watcher w;
        Read(*s, w);
        for (Watcher& old : watchers_) {
            if (old.patrol == w.patrol) {
                w.depth = std::move(old.depth);
                break;
            }
        }
        seen.push_back(std::move(w));
    }
    for (Enemy* e : engine::FindObjectsOfType<Enemy>()) {
        Watcher w;
        w.enemy = e;
        w.position = e->Owner().position();
        w.forward = FlatUnit(e->Owner().forward());
        w.instant = dynamic_cast<Enemy1*>(e) != nullptr;
        w.fraction = e->CatchFraction();
        Read(*e, w);
        for (Watcher& old : watchers_) {
            if (old.enemy == w.enemy && !old.patrol) {
                const engine::Vec3 v = dt > 0 ? (w.position - old.position) / dt : old.velocity;
                w.velocity = glm::mix(old.velocity, engine::Vec3(v.x, 0, v.z), p_.velocityBlend);
                w.depth = std::move(old.depth);
                w.floor = std::move(old.floor);
                break;
            }
        }
        seen.push_back(std::move(w));
    }
    watchers_.swap(seen);
}

bool SeekerAvoidance::SeesFrom(const Watcher& w, const engine::Vec3& feet, const engine::Vec3& at) const {
    // As they look: a seeker from its eye to the point it aims at on the hider, a sentry or guard level
    // along its fan's plane; past the walls.
    const float aim = w.patrol ? w.eyeHeight : aimHeight_;
    return !engine::Physics::Linecast(feet + engine::Vec3(0, w.eyeHeight, 0), at + engine::Vec3(0, aim, 0),
                                      content::Layers::SightBlockers);
}

bool SeekerAvoidance::Visible(const Watcher& w, const engine::Vec3& at, bool exact) const {
    if (exact) {
        return SeesFrom(w, w.position, at);
    }
    if (w.depth.empty()) {
        return true;
    }
    const float d = Flat(at, w.position);
    float a = std::atan2(at.x - w.position.x, at.z - w.position.z);
    if (a < 0) {
        a += kTau;
    }
    const int i = static_cast<int>(a / kTau * AvoidanceParams::kRays) % AvoidanceParams::kRays;
    // The farthest of the rays around: better to fear a sliver behind a corner than to miss one.
    float far = 0;
    for (int k = -1; k <= 2; ++k) {
        far = std::max(
            far,
            w.depth[static_cast<std::size_t>((i + k + AvoidanceParams::kRays) % AvoidanceParams::kRays)]);
    }
    return d < far + p_.viewSlack;
}

SeekerAvoidance::Threat SeekerAvoidance::ThreatAt(const engine::Vec3& at, float seconds, bool exact,
                                                  bool waiting) const {
    const float seenMargin = waiting ? p_.waitSeenMargin : p_.chaseSeenMargin;
    const float hiddenMargin = waiting ? p_.waitHiddenMargin : p_.chaseHiddenMargin;
    const float discMargin = waiting ? p_.waitInstantMargin : p_.instantDiscMargin;
    Threat t;
    for (const Watcher& w : watchers_) {
        if (w.patrol) {
            engine::Vec3 pos, heading;
            float widen = 0;
            PatrolPose(w, std::min(seconds, p_.predictSeconds), pos, heading, widen);
            if (Flat(at, pos) > w.reach + p_.threatBeyond ||
                std::fabs(at.y - w.position.y) > w.sameFloor + p_.otherFloorMargin) {
                continue;
            }
            if (InConeOf(at, pos, heading, w.reach + p_.reachMargin,
                         std::min(180.0f, w.halfAngle + p_.angleMargin + widen)) &&
                (exact ? SeesFrom(w, pos, at) : Visible(w, at, false))) {
                t.unsafe = true;
                t.cost += p_.coneCost;
            }
            continue;
        }
        const float chaseUnsafe = w.chaseRange + seenMargin;
        const float chaseHidden = w.chaseRange + hiddenMargin;
        const float speed = glm::length(w.velocity);
        const bool walking = speed > p_.walkingSpeed;
        const engine::Vec3 heading = walking ? w.velocity / speed : w.forward;
        const engine::Vec3 pos = w.position + w.velocity * std::min(seconds, p_.predictSeconds);
        const float d = Flat(at, pos);
        if (d > std::max(w.reach, chaseUnsafe) + p_.threatBeyond) {
            continue;
        }
        const bool visible = Visible(w, at, exact);
        if (w.instant) {
            if (std::fabs(at.y - w.position.y) > w.sameFloor + p_.otherFloorMargin || !visible) {
                continue;
            }
            bool hard = seconds <= 0 && InConeOf(at, w.position, w.forward, w.reach + p_.instantReachMargin,
                                                 w.halfAngle + p_.instantAngleMargin);
            // Walking: its cone sweeps along the rest of its leg (no farther than a play-out looks ahead).
            const float leg = std::min(w.legSeconds, p_.rollSeconds);
            for (float s = seconds; walking && !hard && s <= std::max(seconds, leg) + 0.01f;
                 s += p_.zombieSweepStep) {
                hard = InConeOf(at, w.position + w.velocity * std::min(s, leg), heading,
                                w.reach + p_.instantReachMargin, w.halfAngle + p_.instantAngleMargin);
            }
            if (hard) {
                t.hard = t.unsafe = t.zombie = true;
                t.cost += p_.hardCost;
            }
            if (d < w.reach + discMargin) {
                t.unsafe = t.zombie = true;
                t.cost += p_.instantNearCost + p_.instantNearSlope * (1.0f - d / (w.reach + discMargin));
            }
            continue;
        }
        if (visible && InConeOf(at, pos, heading, w.reach + p_.reachMargin, w.halfAngle + p_.angleMargin)) {
            t.unsafe = true;
            t.cost += p_.coneCost;
        }
        if (visible && d < chaseUnsafe) {
            t.unsafe = true;
            t.cost += p_.chaseCost * (1.0f - 0.5f * d / chaseUnsafe);
        } else if (d < std::max(w.chaseRange + p_.chaseCostMargin, chaseHidden)) {
            t.cost += p_.chaseHiddenCost;
            t.unsafe = t.unsafe || d < chaseHidden;
        }
    }
    return t;
}

// ---- The way

float SeekerAvoidance::Plan(const engine::Vec3& from, int goal, bool escaping, std::vector<int>& out) {
    out.clear();
    const int start = Settle(from);
    const bool toSafety = goal < 0;
    if (start < 0) {
        return kNoWay;
    }
    std::fill(closed_.begin(), closed_.end(), 0);
    std::fill(from_.begin(), from_.end(), -1);
    std::fill(g_.begin(), g_.end(), std::numeric_limits<float>::infinity());
    open_.clear();
    const engine::Vec3 goalAt = toSafety ? from : CellCenter(goal);
    const auto heuristic = [&](int c) { return toSafety ? 0.0f : Flat(CellCenter(c), goalAt); };
    const auto push = [this](float f, int c) {
        open_.emplace_back(f, c);
        std::push_heap(open_.begin(), open_.end(), std::greater<>());
    };
    g_[static_cast<std::size_t>(start)] = 0;
    push(heuristic(start), start);
    int reached = -1;
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), std::greater<>());
        const int c = open_.back().second;
        open_.pop_back();
        if (closed_[static_cast<std::size_t>(c)] != 0) {
            continue;
        }
        closed_[static_cast<std::size_t>(c)] = 1;
        if (toSafety ? c != start && safe_[static_cast<std::size_t>(c)] != 0 : c == goal) {
            reached = c;
            break;
        }
        const int cx = c % nx_, cz = c / nx_;
        for (int k = 0; k < 8; ++k) {
            const int x = cx + kDx[k], z = cz + kDz[k];
            if (x < 0 || z < 0 || x >= nx_ || z >= nz_) {
                continue;
            }
            const int n = z * nx_ + x;
            if (!Linked(c, k)) {
                continue;
            }
            const float step = (k >= 4 ? 1.41421356f : 1.0f) * p_.cell;
            float cost = cost_[static_cast<std::size_t>(n)];
            if (escaping) {
                // Away from whoever gives chase: never past a seeker to a safe spot beyond it.
                const engine::Vec3 at = CellCenter(n);
                for (const Watcher& w : watchers_) {
                    const float now = Flat(from, w.position);
                    const float range =
                        w.instant ? w.reach + p_.instantDiscMargin : w.chaseRange + p_.chaseSeenMargin;
                    if (now < range && Flat(at, w.position) < now - p_.escapePast) {
                        cost += p_.escapePastCost;
                    }
                }
            }
            const float g = g_[static_cast<std::size_t>(c)] + step * (1.0f + cost);
            if (g < g_[static_cast<std::size_t>(n)]) {
                g_[static_cast<std::size_t>(n)] = g;
                from_[static_cast<std::size_t>(n)] = c;
                push(g + heuristic(n), n);
            }
        }
    }
    if (reached < 0) {
        return kNoWay;
    }
    for (int c = reached; c >= 0; c = from_[static_cast<std::size_t>(c)]) {
        out.push_back(c);
        if (c == start) {
            break;
        }
    }
    std::reverse(out.begin(), out.end());
    return g_[static_cast<std::size_t>(reached)];
}

float SeekerAvoidance::FloorGap(const Watcher& w, const engine::Vec3& at) const {
    const int cell = Settle(at);
    return cell >= 0 && !w.floor.empty() ? w.floor[static_cast<std::size_t>(cell)] : kNoWay;
}

void SeekerAvoidance::Replan(const SteeringQuery& q) {
    // How far each zombie is from every cell by the floor: round a corner it is nearer than it looks.
    for (Watcher& w : watchers_) {
        if (w.instant) {
            Reach(w.position, w.reach + p_.zombieRoom + 1.0f);
            w.floor = g_;
        }
    }
    for (Watcher& w : watchers_) {
        w.depth.assign(AvoidanceParams::kRays, w.reach + p_.viewBeyondReach);
        const engine::Vec3 eye = w.position + engine::Vec3(0, w.eyeHeight, 0);
        for (int i = 0; i < AvoidanceParams::kRays; ++i) {
            const float a = (static_cast<float>(i) + 0.5f) / AvoidanceParams::kRays * kTau;
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(eye, engine::Vec3(std::sin(a), 0, std::cos(a)), hit,
                                         w.reach + p_.viewBeyondReach, content::Layers::SightBlockers)) {
                w.depth[static_cast<std::size_t>(i)] = hit.distance;
            }
        }
    }
    for (std::size_t c = 0; c < cost_.size(); ++c) {
        if (std::isnan(height_[c])) {
            cost_[c] = 0;
            safe_[c] = 0;
            continue;
        }
        const engine::Vec3 at = CellCenter(static_cast<int>(c));
        const Threat now = ThreatAt(at, 0);
        // Cells along an edge cost a little more, so the way keeps off ledges and water where it can.
        cost_[c] = now.cost + (edge_[c] != 0 ? p_.edgeCost : 0.0f);
        safe_[c] = !ThreatAt(at, 0, false, true).unsafe && !ThreatAt(at, 0.6f, false, true).unsafe ? 1 : 0;
    }
    // How far every cell is from the target, by the floor.
    Reach(q.target, kNoWay);
    toGoal_ = g_;
    const int goal = Settle(q.target);
    if (goal >= 0) {
        Plan(q.hider, goal, false, path_);
    } else {
        path_.clear();
    }
    // The nearest safe spot, unless the one already being run to is still safe and not much farther: turning
    // back and forth between two spots gets nowhere while a seeker closes in.
    const float fresh = Plan(q.hider, -1, true, escape_);
    if (escapeGoal_ >= 0 && safe_[static_cast<std::size_t>(escapeGoal_)] != 0 &&
        (escape_.empty() || escape_.back() != escapeGoal_)) {
        const float kept = Plan(q.hider, escapeGoal_, true, spare_);
        if (kept < fresh * p_.keptEscapeShare + p_.keptEscapeSlack) {
            escape_.swap(spare_);
        } else {
            Plan(q.hider, -1, true, escape_);
        }
    }
    escapeGoal_ = escape_.empty() ? -1 : escape_.back();
}

engine::Vec3 SeekerAvoidance::Follow(const std::vector<int>& path, const engine::Vec3& at) const {
    if (path.empty()) {
        return engine::Vec3(0);
    }
    std::size_t carrot = path.size() - 1;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (Flat(CellCenter(path[i]), at) >= p_.carrot) {
            carrot = i;
            break;
        }
    }
    // A nearer cell when the straight line leaves the mesh (a corner, a bank), but never the hider's own.
    while (carrot > 1) {
        engine::NavMeshHit hit;
        if (!engine::NavMesh::Raycast(at, CellCenter(path[carrot]), hit, engine::NavMesh::AllAreas)) {
            break;
        }
        --carrot;
    }
    return FlatUnit(CellCenter(path[carrot]) - at);
}

engine::Vec3 SeekerAvoidance::Retreat(const engine::Vec3& at) const {
    engine::Vec3 best(0);
    float bestScore = std::numeric_limits<float>::infinity();
    for (int i = 0; i < AvoidanceParams::kRetreats; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(AvoidanceParams::kRetreats) * kTau;
        const engine::Vec3 d(std::sin(a), 0, std::cos(a));
        float score = 0;
        float free = 0;
        for (float step = p_.retreatStep; step <= p_.retreatLength + 0.01f; step += p_.retreatStep) {
            const engine::Vec3 p = at + d * step;
            if (!Walkable(p)) {
                break;
            }
            free = step;
            score += ThreatAt(p, step / runSpeed_).cost;
        }
        if (free < p_.retreatShortest - 0.01f) {
            continue;
        }
        // A way that runs into a wall soon is a trap.
        score += (p_.retreatLength - free) * p_.retreatTrapCost;
        if (score < bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

// ---- Weighing ways out

void SeekerAvoidance::Reach(const engine::Vec3& from, float radius) {
    std::fill(closed_.begin(), closed_.end(), 0);
    std::fill(from_.begin(), from_.end(), -1);
    std::fill(g_.begin(), g_.end(), std::numeric_limits<float>::infinity());
    open_.clear();
    const int start = Settle(from);
    if (start < 0) {
        return;
    }
    g_[static_cast<std::size_t>(start)] = 0;
    open_.emplace_back(0.0f, start);
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), std::greater<>());
        const int c = open_.back().second;
        open_.pop_back();
        if (closed_[static_cast<std::size_t>(c)] != 0) {
            continue;
        }
        closed_[static_cast<std::size_t>(c)] = 1;
        const int cx = c % nx_, cz = c / nx_;
        for (int k = 0; k < 8; ++k) {
            if (!Linked(c, k)) {
                continue;
            }
            const int n = (cz + kDz[k]) * nx_ + cx + kDx[k];
            const float g = g_[static_cast<std::size_t>(c)] + (k >= 4 ? 1.41421356f : 1.0f) * p_.cell;
            if (g <= radius && g < g_[static_cast<std::size_t>(n)]) {
                g_[static_cast<std::size_t>(n)] = g;
                from_[static_cast<std::size_t>(n)] = c;
                open_.emplace_back(g, n);
                std::push_heap(open_.begin(), open_.end(), std::greater<>());
            }
        }
    }
}

float SeekerAvoidance::Rollout(const std::vector<int>& way, const engine::Vec3& from, float hurry,
                               float dare) const {
    struct Sim {
        engine::Vec3 pos;
        engine::Vec3 heading;
        float meter;
        bool chasing;
    };
    std::vector<Sim> sims;
    sims.reserve(watchers_.size());
    for (const Watcher& w : watchers_) {
        const bool chasing = w.patrol || (!w.instant && Flat(from, w.position) <= w.chaseRange);
        sims.push_back({w.position, w.forward, chasing ? w.fraction * w.catchSeconds : 0.0f, chasing});
    }
    // How far from the chaser a catch comes: the farther, the likelier a real seeker loses sight first.
    // A chaser's catch weighs less for a hider that has waited beside it long enough (`dare`): a seeker
    // that stands by it unseeing may never see it, and waiting for ever wins nothing. A zombie's never does.
    // Where the hider is, counted by the way still left to the target.
    const auto left = [&](const engine::Vec3& at) {
        const int cell = Settle(at);
        const float way = cell >= 0 ? toGoal_[static_cast<std::size_t>(cell)] : kNoWay;
        return hurry * p_.progressWeight * std::min(way, p_.farAway);
    };
    engine::Vec3 h = from;
    const auto caught = [&](float t, float gap, bool chaser) {
        const float cost = p_.caught + (p_.rollSeconds - t) * p_.caughtPerSecond - p_.caughtGap * gap;
        return (chaser ? cost / (dare * dare) : cost) + left(h);
    };
    std::size_t next = 1;  // the first cell is the hider's own
    // The fullest meter on the way: seconds of sight, and the catch time of its seeker.
    float worstMeter = 0;
    float worstCatch = 1;
    float risk = 0;
    for (float t = p_.rollStep; t <= p_.rollSeconds + 1e-3f; t += p_.rollStep) {
        for (float left = runSpeed_ * p_.rollStep; left > 0 && next < way.size();) {
            const engine::Vec3 c = CellCenter(way[next]);
            const float d = Flat(h, c);
            if (d <= left) {
                h = c;
                left -= d;
                ++next;
            } else {
                h += FlatUnit(c - h) * left;
                h.y = c.y;
                left = 0;
            }
        }
        // At the door the level is won: a seeker closing in no longer matters, and a meter that filled on the
        // way only a little, for the doubt in how fast it really fills.
        if (planDoor_ && Flat(h, planTarget_) < p_.doorReach) {
            return p_.doorMeterCost * worstMeter / worstCatch + p_.riskCost * risk;
        }
        for (std::size_t i = 0; i < sims.size(); ++i) {
            const Watcher& w = watchers_[i];
            Sim& s = sims[i];
            const float speed = glm::length(w.velocity);
            const bool walking = speed > p_.walkingSpeed;
            if (w.patrol) {
                // It fills its meter while the hider stands in its fan, and drains it otherwise.
                float widen = 0;
                PatrolPose(w, t, s.pos, s.heading, widen);
                const float d = Flat(h, s.pos);
                const bool seen =
                    d < w.reach + p_.reachMargin &&
                    std::fabs(h.y - w.position.y) <= w.sameFloor + p_.otherFloorMargin &&
                    (d < 1e-4f || FlatAngle(s.heading, FlatUnit(h - s.pos)) <
                                      std::min(180.0f, w.halfAngle + p_.sightAngleMargin + widen)) &&
                    SeesFrom(w, s.pos, h);
                s.meter = std::clamp(s.meter + (seen ? p_.rollStep : -p_.rollStep), 0.0f, w.catchSeconds);
                if (s.meter >= w.catchSeconds - 1e-3f) {
                    return caught(t, d, false);
                }
                if (s.meter / w.catchSeconds > worstMeter / worstCatch) {
                    worstMeter = s.meter;
                    worstCatch = w.catchSeconds;
                }
                continue;
            }
            const float d = Flat(h, s.pos);
            if (w.instant) {
                if (walking && t <= w.legSeconds) {
                    s.pos += w.velocity * p_.rollStep;  // a zombie's leg is followed to its end
                }
                if (std::fabs(h.y - w.position.y) > w.sameFloor + p_.otherFloorMargin ||
                    d > w.reach + p_.instantDiscMargin) {
                    continue;
                }
                const engine::Vec3 heading = walking ? w.velocity / speed : w.forward;
                // It may turn at any moment (a new leg, a new heading): the longer ahead, the wider it may
                // look.
                const float sweep = p_.zombieTurn * std::max(0.0f, t - p_.zombieTurnDelay);
                const bool inCone = InConeOf(h, s.pos, heading, w.reach + p_.reachMargin,
                                             std::min(180.0f, w.halfAngle + p_.angleMargin + sweep));
                if (SeesFrom(w, s.pos, h)) {
                    if (inCone) {
                        return caught(t, d, false);
                    }
                    // Near a zombie that may turn this way at any moment.
                    risk += p_.rollStep;
                }
                continue;
            }
            if (d > w.chaseRange) {
                s.chasing = false;
                s.meter = 0;
                if (walking && t <= p_.predictSeconds) {
                    s.pos += w.velocity * p_.rollStep;
                }
                continue;
            }
            s.chasing = true;
            const engine::Vec3 towards = FlatUnit(h - s.pos);
            if (d > w.stops) {
                s.pos += towards * w.speed * p_.rollStep;
            }
            // It turns to the hider while it walks: one that has come as near as it goes stands as it stood.
            const float off = FlatAngle(s.heading, towards);
            if (d > w.stops && off > 1e-3f) {
                const float turn = std::min(1.0f, w.turn * p_.rollStep / off);
                s.heading = FlatUnit(glm::mix(s.heading, towards, turn));
                if (glm::length(s.heading) < 0.5f) {
                    s.heading = towards;
                }
            }
            const bool seen = d < w.reach &&
                              FlatAngle(s.heading, towards) < w.halfAngle + p_.sightAngleMargin &&
                              SeesFrom(w, s.pos, h);
            s.meter = std::clamp(s.meter + (seen ? p_.rollStep : -p_.rollStep), 0.0f, w.catchSeconds);
            if (s.meter >= w.catchSeconds - 1e-3f) {
                return caught(t, d, true);
            }
            if (s.meter / w.catchSeconds > worstMeter / worstCatch) {
                worstMeter = s.meter;
                worstCatch = w.catchSeconds;
            }
        }
    }
    float score = p_.meterCost * worstMeter / worstCatch + p_.riskCost * risk;
    // Where it ends: still in a chase, or where a zombie may turn to look.
    for (std::size_t i = 0; i < sims.size(); ++i) {
        const Watcher& w = watchers_[i];
        const float d = Flat(h, sims[i].pos);
        if (w.instant) {
            // A zombie this near, in sight or a few steps round a corner, may be looking this way in a
            // moment.
            const float near = w.reach + p_.zombieRoom;
            if (d < near && std::fabs(h.y - w.position.y) <= w.sameFloor + p_.otherFloorMargin &&
                SeesFrom(w, sims[i].pos, h)) {
                score += p_.zombieNearCost * (1.0f - d / near);
            } else if (const float gap = FloorGap(w, h); gap < near) {
                score += p_.zombieRoundCost * (1.0f - gap / near);
            }
        } else if (w.patrol) {
            score += p_.endMeterCost * sims[i].meter / w.catchSeconds;
        } else {
            score += p_.endMeterCost * sims[i].meter / w.catchSeconds;
            if (const float unsafe = w.chaseRange + p_.chaseSeenMargin; d < unsafe) {
                score += p_.endChaseCost + p_.endChaseSlope * (1.0f - d / unsafe);
            }
        }
    }
    return score + left(h);
}

void SeekerAvoidance::Choose(const SteeringQuery& q) {
    Reach(q.hider, p_.rollRadius);
    int pick[AvoidanceParams::kSectors];
    float far[AvoidanceParams::kSectors];
    std::fill(std::begin(pick), std::end(pick), -1);
    std::fill(std::begin(far), std::end(far), 0.0f);
    for (std::size_t c = 0; c < g_.size(); ++c) {
        const float g = g_[c];
        if (closed_[c] == 0 || g < 1.0f || g > p_.rollRadius) {
            continue;
        }
        const engine::Vec3 p = CellCenter(static_cast<int>(c));
        float a = std::atan2(p.x - q.hider.x, p.z - q.hider.z);
        if (a < 0) {
            a += kTau;
        }
        const int sector = static_cast<int>(a / kTau * AvoidanceParams::kSectors) % AvoidanceParams::kSectors;
        if (g > far[sector]) {
            far[sector] = g;
            pick[sector] = static_cast<int>(c);
        }
    }
    float bestScore = std::numeric_limits<float>::infinity();
    // The longer caution has got nowhere, the more going on counts.
    const float hurry = 1.0f + sinceProgress_ / p_.hurrySeconds;
    const float dare = 1.0f + std::max(0.0f, sinceProgress_ - p_.patience) / p_.dareSeconds;
    const auto weigh = [&](std::vector<int>& way, const char* mode, bool onPath) {
        float score = Rollout(way, q.hider, hurry, dare);
        const engine::Vec3 end = way.empty() ? q.hider : CellCenter(way.back());
        if (chosen_ && Flat(end, chosenEnd_) < 1.0f) {
            score -= p_.keepBonus;
        }
        if (score < bestScore) {
            bestScore = score;
            best_.swap(way);
            mode_ = mode;
            onPath_ = onPath;
        }
    };
    // The way by the floor from the hider to a cell it reaches, into way_.
    const auto wayTo = [&](int cell) {
        way_.clear();
        for (int c = cell; c >= 0; c = from_[static_cast<std::size_t>(c)]) {
            way_.push_back(c);
        }
        std::reverse(way_.begin(), way_.end());
    };
    for (const int cell : pick) {
        if (cell >= 0) {
            wayTo(cell);
            weigh(way_, "escape", false);
        }
    }
    // Straight for the door when it is near by the floor: a way the costs of the plan may have bent far
    // round, and the run that wins the level if it gets there before a meter fills.
    if (const int goal = Settle(q.target);
        planDoor_ && goal >= 0 && closed_[static_cast<std::size_t>(goal)] != 0 && goal != Settle(q.hider)) {
        wayTo(goal);
        weigh(way_, "dash", true);
    }
    // Along the way to the target: all of it, or only so far and wait there.
    for (const float part : {1.0f, 0.66f, 0.33f}) {
        if (path_.empty()) {
            break;
        }
        way_ = path_;
        const float cells = part * runSpeed_ * p_.rollSeconds / p_.cell + 1.0f;
        if (part < 1.0f) {
            way_.resize(std::min(way_.size(), static_cast<std::size_t>(cells)));
        }
        weigh(way_, part == 1.0f ? "follow" : "advance", part == 1.0f);
    }
    way_ = escape_;
    weigh(way_, "shift", false);
    way_.clear();
    weigh(way_, "wait", false);
    chosen_ = true;
    chosenEnd_ = best_.empty() ? q.hider : CellCenter(best_.back());
}

// ---- Steering

engine::Vec3 SeekerAvoidance::Steer(const SteeringQuery& q) {
    const float dt = engine::Time::deltaTime();
    const engine::NavigationService* nav = engine::Engine::FindService<engine::NavigationService>();
    engine::NavMeshData* mesh = nav != nullptr ? nav->activeMesh() : nullptr;
    if (mesh == nullptr) {
        return q.desired;
    }
    // A new level's mesh may be made where the last one was freed: its bounds and size tell them apart.
    if (mesh != gridMesh_ || mesh->boundsMin() != gridLo_ || mesh->boundsMax() != gridHi_ ||
        mesh->polygonCount() != gridPolygons_) {
        BuildGrid(*mesh);
        watchers_.clear();
        replanIn_ = 0;
        waited_ = wriggleFor_ = pinned_ = sinceProgress_ = standoff_ = 0;
        bestToTarget_ = 1e9f;
        best_.clear();
        chosen_ = false;
    }
    See(dt);
    float nearest = 1e9f;
    for (const Watcher& w : watchers_) {
        nearest = std::min(nearest, Flat(w.position, q.hider));
    }
    if (nearest > p_.calmDistance) {
        waited_ = 0;
        chosen_ = false;
        mode_ = "calm";
        return q.desired;
    }

    // Progress towards the target: how long since the hider last came nearer (caution gives way slowly).
    const float toTarget = Flat(q.hider, q.target);
    if (Flat(q.target, progressTarget_) > 0.01f || toTarget < bestToTarget_ - 0.5f) {
        progressTarget_ = q.target;
        bestToTarget_ = toTarget;
        sinceProgress_ = 0;
    } else {
        sinceProgress_ += dt;
    }
    // A standoff: the hider stands, and so does every chaser by it.
    bool chaserNear = false;
    bool still = Flat(q.hider, standoffAt_) < p_.pinnedDistance;
    for (const Watcher& w : watchers_) {
        if (!w.instant && Flat(w.position, q.hider) <= w.chaseRange) {
            chaserNear = true;
            still = still && glm::length(w.velocity) < p_.walkingSpeed;
        }
    }
    if (chaserNear && still) {
        standoff_ += dt;
    } else {
        standoff_ = 0;
        standoffAt_ = q.hider;
    }
    if (standoff_ > p_.standoffSeconds) {
        sinceProgress_ = std::max(sinceProgress_, p_.patience);
    }

    replanIn_ -= dt;
    if (replanIn_ <= 0 || Flat(q.target, planTarget_) > 0.01f) {
        replanIn_ = p_.replanSeconds;
        // The hider's speed as it really goes (its running speed, less what turns and walls take from it),
        // and the point on it the seekers aim at.
        if (const Character* hider = engine::FindObjectOfType<Character>()) {
            runSpeed_ = hider->RunSpeed() * p_.runShare;
            aimHeight_ = hider->RayStartPoint().y - hider->transform().position().y;
        }
        planTarget_ = q.target;
        planDoor_ = q.door;
        Replan(q);
        Choose(q);
    }
    heading_ = chosenEnd_;

    // Not getting anywhere where it means to go (a box the grid does not know, a corner): back off the
    // freest way a moment.
    const bool moving = !best_.empty() && Flat(CellCenter(best_.back()), q.hider) > p_.cell;
    if (!moving || Flat(q.hider, lastAt_) > p_.pinnedDistance) {
        pinned_ = 0;
        lastAt_ = q.hider;
    } else {
        pinned_ += dt;
    }
    if (pinned_ > p_.pinnedSeconds) {
        pinned_ = 0;
        wriggleFor_ = p_.wriggleSeconds;
        // Still where the last backing off began: that way is blocked too (a box the grid does not know),
        // so this one turns a quarter further round.
        wriggleTurn_ = Flat(q.hider, wriggleFrom_) < p_.pinnedDistance ? wriggleTurn_ + 1 : 0;
        wriggleFrom_ = q.hider;
    }
    if (wriggleFor_ > 0) {
        wriggleFor_ -= dt;
        mode_ = "wriggle";
        const engine::Vec3 away = Retreat(q.hider);
        const float turn = static_cast<float>(wriggleTurn_ % 4) * kTau / 4;
        const engine::Vec3 base = glm::length(away) > 0.5f ? away : engine::Vec3(0, 0, 1);
        return {base.x * std::cos(turn) + base.z * std::sin(turn), 0,
                base.z * std::cos(turn) - base.x * std::sin(turn)};
    }
    if (!moving) {
        waited_ += dt;
        return onPath_ && toTarget < p_.straightRange ? FlatUnit(q.target - q.hider) : engine::Vec3(0);
    }
    waited_ = 0;
    if (onPath_ && toTarget < p_.straightRange) {
        return FlatUnit(q.target - q.hider);
    }
    return Follow(best_, q.hider);
}

}  // namespace game::autoplay
