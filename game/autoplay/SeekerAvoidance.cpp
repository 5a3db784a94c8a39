#include "game/autoplay/SeekerAvoidance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "game/content/Layers.h"
#include "game/enemy/AIConeDetection.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/Enemy1.h"

namespace game::autoplay {

namespace {
constexpr float kReplanSeconds = 0.1f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kTau = 6.2831853f;
// Where a seeker's eye is, above its feet: the cones are seen from there.
constexpr float kEyeHeight = 0.35f;
// Seekers farther than this leave the bot's own steering alone (world units).
constexpr float kCalmDistance = 7.5f;
// The hider's running speed as it really goes (turns, brushing walls), world units per second, and the
// seconds of sight that complete a catch.
constexpr float kRunSpeed = 4.0f;
constexpr float kCatchSeconds = 1.2f;
// The rules a player learns: within this a seeker gives chase (world units), even behind a wall, round which
// it then comes; the hider keeps out of that range, a little wider where it can see the hider at once.
constexpr float kChaseRange = 3.5f;
constexpr float kChaseUnsafe = 3.9f;
constexpr float kChaseHidden = 3.7f;
// How much farther than its drawn edge a cone is kept clear of: a replan's worth of running and a turn.
constexpr float kInstantReachMargin = 0.8f;
constexpr float kInstantAngleMargin = 18.0f;
constexpr float kReachMargin = 0.5f;
constexpr float kAngleMargin = 12.0f;
// A zombie standing still may turn to any side at any moment: nearer than its reach and this is no place to
// be (world units).
constexpr float kInstantDiscMargin = 0.6f;
// Where to wait: farther still from every seeker, so one that wanders this way is seen coming in time and
// the way out is not through it (world units).
constexpr float kWaitChase = 5.0f;
constexpr float kWaitHidden = 4.6f;
constexpr float kWaitInstantMargin = 1.5f;
// Hider and zombie on different floors (world units of height): a zombie on a ramp is on its way to the
// hider's floor.
constexpr float kOtherFloor = 0.9f;
// Seekers are expected to walk on as they walk now for this long (seconds); a zombie's leg is followed to
// its end (at most kLegSeconds).
constexpr float kPredictSeconds = 1.0f;
constexpr float kLegSeconds = 2.0f;
// The costs of a cell, on top of its length.
constexpr float kHardCost = 400.0f;
constexpr float kInstantNearCost = 30.0f;
constexpr float kInstantNearSlope = 40.0f;
constexpr float kConeCost = 40.0f;
constexpr float kChaseCost = 40.0f;
constexpr float kChaseHiddenCost = 8.0f;
constexpr float kEdgeCost = 1.5f;
// The way is followed towards its cell this far ahead (world units).
constexpr float kCarrot = 1.0f;
// Closer than this the target is run at straight (world units).
constexpr float kStraightRange = 0.8f;
// What to do is weighed by playing the next seconds forward in steps, over runs this long (world units) in
// each of kSectors directions. Seekers walk this fast (world units per second); a patrolling one is expected
// to walk on for kPredictSeconds, a chasing one to come straight at the hider, turning to it this fast.
constexpr float kRollSeconds = 2.0f;
constexpr float kRollStep = 0.1f;
constexpr float kRollRadius = 6.0f;
constexpr int kSectors = 16;
constexpr float kSeekerSpeed = 1.5f;
constexpr float kSeekerTurn = 150.0f;  // degrees per second
// Meaning to move but not this far in this long (world units, seconds): stuck on something.
constexpr float kPinnedDistance = 0.2f;
constexpr float kPinnedSeconds = 0.4f;
// Ending a rollout nearer a zombie in sight than its reach and kZombieRoom costs up to kZombieNearCost.
constexpr float kZombieRoom = 2.5f;
constexpr float kZombieNearCost = 120.0f;
constexpr float kZombieRoundCost = 50.0f;  // as near by the floor, out of its sight
// A zombie is expected to turn this fast (degrees per second) once this many seconds have passed.
constexpr float kZombieTurn = 90.0f;
constexpr float kZombieTurnDelay = 0.2f;
constexpr float kSeekerStops = 0.6f;  // it comes no nearer than this (world units)
// A choice that ends where the last one ended is kept rather than swapped for one barely better.
constexpr float kKeepBonus = 8.0f;
// This near the door, the run straight at it touches it (world units); a meter full on the way there
// costs kDoorMeterCost.
constexpr float kDoorReach = 0.8f;
constexpr float kDoorMeterCost = 30.0f;
// Each world unit still to run to the target costs this much in a rollout; farther than kFarAway counts as
// kFarAway. After kHurrySeconds without coming nearer, going on counts twice as much, and so on.
constexpr float kProgressWeight = 3.0f;
constexpr float kFarAway = 60.0f;
constexpr float kHurrySeconds = 20.0f;
// After this many seconds without coming nearer the target, a chaser's catch in a rollout weighs less and
// less: a hundred times less kDareSeconds × 9 later.
constexpr float kPatience = 30.0f;
// A chaser standing by the hider without looking at it (as near as it comes) stays so for as long as the
// hider stays: after this many seconds of that, caution has waited as long as it ever waits (seconds).
constexpr float kStandoffSeconds = 2.0f;
constexpr float kDareSeconds = 3.0f;
// A catch in a rollout costs this, more the sooner it comes.
constexpr float kCaught = 1e5f;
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
    origin_ = engine::Vec3(lo.x, 0, lo.z);
    nx_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / kCell)));
    nz_ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / kCell)));
    const std::size_t n = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);
    height_.assign(n, std::numeric_limits<float>::quiet_NaN());
    cost_.assign(n, 0.0f);
    safe_.assign(n, 0);
    g_.assign(n, 0.0f);
    from_.assign(n, -1);
    closed_.assign(n, 0);
    const float midY = (lo.y + hi.y) * 0.5f;
    const float reach = (hi.y - lo.y) * 0.5f + 0.6f;
    for (int z = 0; z < nz_; ++z) {
        for (int x = 0; x < nx_; ++x) {
            const engine::Vec3 c = origin_ + engine::Vec3((static_cast<float>(x) + 0.5f) * kCell, midY,
                                                          (static_cast<float>(z) + 0.5f) * kCell);
            engine::NavMeshHit hit;
            if (mesh.SamplePosition(c, hit, reach, engine::NavMesh::AllAreas) &&
                Flat(hit.position, c) < kCell * 0.5f + 0.01f) {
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
                if (std::isnan(hn) || std::fabs(hn - hc) > 0.35f) {
                    continue;
                }
                if (k >= 4 && (std::isnan(height_[static_cast<std::size_t>(z * nx_ + xx)]) ||
                               std::isnan(height_[static_cast<std::size_t>(zz * nx_ + x)]))) {
                    continue;
                }
                if (std::fabs(hn - hc) > 0.02f || edge_[static_cast<std::size_t>(c)] != 0) {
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
    const int x = static_cast<int>(std::floor((at.x - origin_.x) / kCell));
    const int z = static_cast<int>(std::floor((at.z - origin_.z) / kCell));
    if (x < 0 || z < 0 || x >= nx_ || z >= nz_) {
        return -1;
    }
    return z * nx_ + x;
}

engine::Vec3 SeekerAvoidance::CellCenter(int cell) const {
    const int x = cell % nx_, z = cell / nx_;
    const float h = height_[static_cast<std::size_t>(cell)];
    return origin_ + engine::Vec3((static_cast<float>(x) + 0.5f) * kCell, std::isnan(h) ? 0.0f : h,
                                  (static_cast<float>(z) + 0.5f) * kCell);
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
    const int cx = static_cast<int>(std::floor((p.x - origin_.x) / kCell));
    const int cz = static_cast<int>(std::floor((p.z - origin_.z) / kCell));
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

void SeekerAvoidance::See(float dt) {
    std::vector<Watcher> seen;
    for (Enemy* e : engine::FindObjectsOfType<Enemy>()) {
        Watcher w;
        w.enemy = e;
        w.position = e->Owner().position();
        w.forward = FlatUnit(e->Owner().forward());
        if (const AIConeDetection* cone = e->m_FOV.Get()) {
            w.reach = cone->m_fConeLenght;
            w.halfAngle = cone->m_fAngleOfView;
        }
        w.instant = dynamic_cast<Enemy1*>(e) != nullptr;
        w.fraction = e->CatchFraction();
        for (Watcher& old : watchers_) {
            if (old.enemy == w.enemy) {
                const engine::Vec3 v = dt > 0 ? (w.position - old.position) / dt : old.velocity;
                w.velocity = glm::mix(old.velocity, engine::Vec3(v.x, 0, v.z), 0.3f);
                w.depth = std::move(old.depth);
                w.floor = std::move(old.floor);
                break;
            }
        }
        seen.push_back(std::move(w));
    }
    watchers_.swap(seen);
}

bool SeekerAvoidance::Visible(const Watcher& w, const engine::Vec3& at, bool exact) const {
    if (exact) {
        // As the seekers look: from the eye to the feet, past the walls.
        return !engine::Physics::Linecast(w.position + engine::Vec3(0, kEyeHeight, 0), at,
                                          content::Layers::SightBlockers);
    }
    if (w.depth.empty()) {
        return true;
    }
    const float d = Flat(at, w.position);
    float a = std::atan2(at.x - w.position.x, at.z - w.position.z);
    if (a < 0) {
        a += kTau;
    }
    const int i = static_cast<int>(a / kTau * kRays) % kRays;
    // The farthest of the rays around: better to fear a sliver behind a corner than to miss one.
    float far = 0;
    for (int k = -1; k <= 2; ++k) {
        far = std::max(far, w.depth[static_cast<std::size_t>((i + k + kRays) % kRays)]);
    }
    return d < far + 0.4f;
}

SeekerAvoidance::Threat SeekerAvoidance::ThreatAt(const engine::Vec3& at, float seconds, bool exact,
                                                  bool waiting) const {
    const float chaseUnsafe = waiting ? kWaitChase : kChaseUnsafe;
    const float chaseHidden = waiting ? kWaitHidden : kChaseHidden;
    const float discMargin = waiting ? kWaitInstantMargin : kInstantDiscMargin;
    Threat t;
    for (const Watcher& w : watchers_) {
        const float speed = glm::length(w.velocity);
        const bool walking = speed > 0.3f;
        const engine::Vec3 heading = walking ? w.velocity / speed : w.forward;
        const engine::Vec3 pos = w.position + w.velocity * std::min(seconds, kPredictSeconds);
        const float d = Flat(at, pos);
        if (d > std::max(w.reach, chaseUnsafe) + 2.5f) {
            continue;
        }
        const bool visible = Visible(w, at, exact);
        if (w.instant) {
            if (std::fabs(at.y - w.position.y) > kOtherFloor || !visible) {
                continue;
            }
            bool hard = seconds <= 0 && InConeOf(at, w.position, w.forward, w.reach + kInstantReachMargin,
                                                 w.halfAngle + kInstantAngleMargin);
            // Walking: its cone sweeps along the rest of its leg.
            for (float s = seconds; walking && !hard && s <= std::max(seconds, kLegSeconds) + 0.01f;
                 s += 0.4f) {
                hard = InConeOf(at, w.position + w.velocity * std::min(s, kLegSeconds), heading,
                                w.reach + kInstantReachMargin, w.halfAngle + kInstantAngleMargin);
            }
            if (hard) {
                t.hard = t.unsafe = t.zombie = true;
                t.cost += kHardCost;
            }
            if (d < w.reach + discMargin) {
                t.unsafe = t.zombie = true;
                t.cost += kInstantNearCost + kInstantNearSlope * (1.0f - d / (w.reach + discMargin));
            }
            continue;
        }
        if (visible && InConeOf(at, pos, heading, w.reach + kReachMargin, w.halfAngle + kAngleMargin)) {
            t.unsafe = true;
            t.cost += kConeCost;
        }
        if (visible && d < chaseUnsafe) {
            t.unsafe = true;
            t.cost += kChaseCost * (1.0f - 0.5f * d / chaseUnsafe);
        } else if (d < std::max(kChaseRange + 0.3f, chaseHidden)) {
            t.cost += kChaseHiddenCost;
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
            const float step = (k >= 4 ? 1.41421356f : 1.0f) * kCell;
            float cost = cost_[static_cast<std::size_t>(n)];
            if (escaping) {
                // Away from whoever gives chase: never past a seeker to a safe spot beyond it.
                const engine::Vec3 at = CellCenter(n);
                for (const Watcher& w : watchers_) {
                    const float now = Flat(from, w.position);
                    const float range = w.instant ? w.reach + kInstantDiscMargin : kChaseUnsafe;
                    if (now < range && Flat(at, w.position) < now - 0.3f) {
                        cost += kHardCost * 0.5f;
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
            Reach(w.position, w.reach + kZombieRoom + 1.0f);
            w.floor = g_;
        }
    }
    for (Watcher& w : watchers_) {
        w.depth.assign(kRays, w.reach + 1.5f);
        const engine::Vec3 eye = w.position + engine::Vec3(0, kEyeHeight, 0);
        for (int i = 0; i < kRays; ++i) {
            const float a = (static_cast<float>(i) + 0.5f) / kRays * kTau;
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(eye, engine::Vec3(std::sin(a), 0, std::cos(a)), hit, w.reach + 1.5f,
                                         content::Layers::SightBlockers)) {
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
        cost_[c] = now.cost + (edge_[c] != 0 ? kEdgeCost : 0.0f);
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
        if (kept < fresh * 1.5f + 5.0f) {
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
        if (Flat(CellCenter(path[i]), at) >= kCarrot) {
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
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) / 24.0f * kTau;
        const engine::Vec3 d(std::sin(a), 0, std::cos(a));
        float score = 0;
        float free = 0;
        for (float step = 0.4f; step <= 2.41f; step += 0.4f) {
            const engine::Vec3 p = at + d * step;
            if (!Walkable(p)) {
                break;
            }
            free = step;
            score += ThreatAt(p, step / kRunSpeed).cost;
        }
        if (free < 0.79f) {
            continue;
        }
        // A way that runs into a wall soon is a trap.
        score += (2.4f - free) * 40.0f;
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
            const float g = g_[static_cast<std::size_t>(c)] + (k >= 4 ? 1.41421356f : 1.0f) * kCell;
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
        const bool chasing = !w.instant && Flat(from, w.position) <= kChaseRange;
        sims.push_back({w.position, w.forward, chasing ? w.fraction * kCatchSeconds : 0.0f, chasing});
    }
    // How far from the chaser a catch comes: the farther, the likelier a real seeker loses sight first.
    // A chaser's catch weighs less for a hider that has waited beside it long enough (`dare`): a seeker
    // that stands by it unseeing may never see it, and waiting for ever wins nothing. A zombie's never does.
    // Where the hider is, counted by the way still left to the target.
    const auto left = [&](const engine::Vec3& at) {
        const int cell = Settle(at);
        const float way = cell >= 0 ? toGoal_[static_cast<std::size_t>(cell)] : kNoWay;
        return hurry * kProgressWeight * std::min(way, kFarAway);
    };
    engine::Vec3 h = from;
    const auto caught = [&](float t, float gap, bool chaser) {
        const float cost = kCaught + (kRollSeconds - t) * 1e4f - 100.0f * gap;
        return (chaser ? cost / (dare * dare) : cost) + left(h);
    };
    const auto sees = [](const engine::Vec3& eye, const engine::Vec3& at) {
        return !engine::Physics::Linecast(eye + engine::Vec3(0, kEyeHeight, 0), at,
                                          content::Layers::SightBlockers);
    };
    std::size_t next = 1;  // the first cell is the hider's own
    float worstMeter = 0;
    float risk = 0;
    for (float t = kRollStep; t <= kRollSeconds + 1e-3f; t += kRollStep) {
        for (float left = kRunSpeed * kRollStep; left > 0 && next < way.size();) {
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
        if (planDoor_ && Flat(h, planTarget_) < kDoorReach) {
            return kDoorMeterCost * worstMeter / kCatchSeconds + 30.0f * risk;
        }
        for (std::size_t i = 0; i < sims.size(); ++i) {
            const Watcher& w = watchers_[i];
            Sim& s = sims[i];
            const float speed = glm::length(w.velocity);
            const bool walking = speed > 0.3f;
            const float d = Flat(h, s.pos);
            if (w.instant) {
                if (walking && t <= kLegSeconds) {
                    s.pos += w.velocity * kRollStep;  // a zombie's leg is followed to its end
                }
                if (std::fabs(h.y - w.position.y) > kOtherFloor || d > w.reach + kInstantDiscMargin) {
                    continue;
                }
                const engine::Vec3 heading = walking ? w.velocity / speed : w.forward;
                // It may turn at any moment (a new leg, a new heading): the longer ahead, the wider it may
                // look.
                const float sweep = kZombieTurn * std::max(0.0f, t - kZombieTurnDelay);
                const bool inCone = InConeOf(h, s.pos, heading, w.reach + kReachMargin,
                                             std::min(180.0f, w.halfAngle + kAngleMargin + sweep));
                if (sees(s.pos, h)) {
                    if (inCone) {
                        return caught(t, d, false);
                    }
                    // Near a zombie that may turn this way at any moment.
                    risk += kRollStep;
                }
                continue;
            }
            if (d > kChaseRange) {
                s.chasing = false;
                s.meter = 0;
                if (walking && t <= kPredictSeconds) {
                    s.pos += w.velocity * kRollStep;
                }
                continue;
            }
            s.chasing = true;
            const engine::Vec3 towards = FlatUnit(h - s.pos);
            if (d > kSeekerStops) {
                s.pos += towards * kSeekerSpeed * kRollStep;
            }
            // It turns to the hider as fast as seekers are seen to turn, while it walks: one that has come as
            // near as it goes stands as it stood.
            const float off = FlatAngle(s.heading, towards);
            if (d > kSeekerStops && off > 1e-3f) {
                const float turn = std::min(1.0f, kSeekerTurn * kRollStep / off);
                s.heading = FlatUnit(glm::mix(s.heading, towards, turn));
                if (glm::length(s.heading) < 0.5f) {
                    s.heading = towards;
                }
            }
            const bool seen =
                d < w.reach && FlatAngle(s.heading, towards) < w.halfAngle + 5.0f && sees(s.pos, h);
            s.meter = std::clamp(s.meter + (seen ? kRollStep : -kRollStep), 0.0f, kCatchSeconds);
            if (s.meter >= kCatchSeconds - 1e-3f) {
                return caught(t, d, true);
            }
            worstMeter = std::max(worstMeter, s.meter);
        }
    }
    float score = 100.0f * worstMeter / kCatchSeconds + 30.0f * risk;
    // Where it ends: still in a chase, or where a zombie may turn to look.
    for (std::size_t i = 0; i < sims.size(); ++i) {
        const Watcher& w = watchers_[i];
        const float d = Flat(h, sims[i].pos);
        if (w.instant) {
            // A zombie this near, in sight or a few steps round a corner, may be looking this way in a
            // moment.
            const float near = w.reach + kZombieRoom;
            if (d < near && std::fabs(h.y - w.position.y) <= kOtherFloor && sees(sims[i].pos, h)) {
                score += kZombieNearCost * (1.0f - d / near);
            } else if (const float gap = FloorGap(w, h); gap < near) {
                score += kZombieRoundCost * (1.0f - gap / near);
            }
        } else {
            score += 40.0f * sims[i].meter / kCatchSeconds;
            if (d < kChaseUnsafe) {
                score += 10.0f + 20.0f * (1.0f - d / kChaseUnsafe);
            }
        }
    }
    return score + left(h);
}

void SeekerAvoidance::Choose(const SteeringQuery& q) {
    Reach(q.hider, kRollRadius);
    int pick[kSectors];
    float far[kSectors];
    std::fill(std::begin(pick), std::end(pick), -1);
    std::fill(std::begin(far), std::end(far), 0.0f);
    for (std::size_t c = 0; c < g_.size(); ++c) {
        const float g = g_[c];
        if (closed_[c] == 0 || g < 1.0f || g > kRollRadius) {
            continue;
        }
        const engine::Vec3 p = CellCenter(static_cast<int>(c));
        float a = std::atan2(p.x - q.hider.x, p.z - q.hider.z);
        if (a < 0) {
            a += kTau;
        }
        const int sector = static_cast<int>(a / kTau * kSectors) % kSectors;
        if (g > far[sector]) {
            far[sector] = g;
            pick[sector] = static_cast<int>(c);
        }
    }
    float bestScore = std::numeric_limits<float>::infinity();
    // The longer caution has got nowhere, the more going on counts.
    const float hurry = 1.0f + sinceProgress_ / kHurrySeconds;
    const float dare = 1.0f + std::max(0.0f, sinceProgress_ - kPatience) / kDareSeconds;
    const auto weigh = [&](std::vector<int>& way, const char* mode, bool onPath) {
        float score = Rollout(way, q.hider, hurry, dare);
        const engine::Vec3 end = way.empty() ? q.hider : CellCenter(way.back());
        if (chosen_ && Flat(end, chosenEnd_) < 1.0f) {
            score -= kKeepBonus;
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
        const float cells = part * kRunSpeed * kRollSeconds / kCell + 1.0f;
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
    if (mesh != gridMesh_) {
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
    if (nearest > kCalmDistance) {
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
    bool still = Flat(q.hider, standoffAt_) < kPinnedDistance;
    for (const Watcher& w : watchers_) {
        if (!w.instant && Flat(w.position, q.hider) <= kChaseRange) {
            chaserNear = true;
            still = still && glm::length(w.velocity) < 0.3f;
        }
    }
    if (chaserNear && still) {
        standoff_ += dt;
    } else {
        standoff_ = 0;
        standoffAt_ = q.hider;
    }
    if (standoff_ > kStandoffSeconds) {
        sinceProgress_ = std::max(sinceProgress_, kPatience);
    }

    replanIn_ -= dt;
    if (replanIn_ <= 0 || Flat(q.target, planTarget_) > 0.01f) {
        replanIn_ = kReplanSeconds;
        planTarget_ = q.target;
        planDoor_ = q.door;
        Replan(q);
        Choose(q);
    }
    heading_ = chosenEnd_;

    // Not getting anywhere where it means to go (a box the grid does not know, a corner): back off the
    // freest way a moment.
    const bool moving = !best_.empty() && Flat(CellCenter(best_.back()), q.hider) > kCell;
    if (!moving || Flat(q.hider, lastAt_) > kPinnedDistance) {
        pinned_ = 0;
        lastAt_ = q.hider;
    } else {
        pinned_ += dt;
    }
    if (pinned_ > kPinnedSeconds) {
        pinned_ = 0;
        wriggleFor_ = 0.4f;
        // Still where the last backing off began: that way is blocked too (a box the grid does not know),
        // so this one turns a quarter further round.
        wriggleTurn_ = Flat(q.hider, wriggleFrom_) < kPinnedDistance ? wriggleTurn_ + 1 : 0;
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
        return onPath_ && toTarget < kStraightRange ? FlatUnit(q.target - q.hider) : engine::Vec3(0);
    }
    waited_ = 0;
    if (onPath_ && toTarget < kStraightRange) {
        return FlatUnit(q.target - q.hider);
    }
    return Follow(best_, q.hider);
}

}  // namespace game::autoplay
