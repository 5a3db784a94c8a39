#include "game/autoplay/SeekerAvoidance.h"

#include <algorithm>
#include <cmath>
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
constexpr float kCalmDistance = 6.0f;
// How much further than its drawn edge a cone is kept clear of: a replan's worth of running and a turn.
constexpr float kInstantReachMargin = 0.8f;
constexpr float kInstantAngleMargin = 18.0f;
constexpr float kReachMargin = 0.5f;
constexpr float kAngleMargin = 12.0f;
// A seeker that turns to chase within this (its chase radius and a little) is worth a detour.
constexpr float kChaseRange = 3.8f;
// Hider and seeker on the same floor (world units of height).
constexpr float kSameFloor = 0.6f;
// The costs of a cell, on top of its length.
constexpr float kInstantConeCost = 400.0f;
constexpr float kInstantNearCost = 25.0f;
constexpr float kInstantNearSlope = 40.0f;
constexpr float kConeCost = 40.0f;
constexpr float kChaseCost = 15.0f;
constexpr float kEdgeCost = 1.5f;
// Seconds looked ahead along a walking zombie's way.
constexpr float kLookAhead = 0.7f;
// The way is followed towards its cell this far ahead (world units).
constexpr float kCarrot = 1.0f;
// Waits before going anyway: for a zombie's cone, for another seeker's (seconds).
constexpr float kInstantPatience = 8.0f;
constexpr float kPatience = 1.5f;
constexpr float kChasePatience = 4.0f;
constexpr float kBoldSeconds = 1.5f;
// Closer than this the target is run at straight (world units).
constexpr float kStraightRange = 0.8f;

float Flat(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

engine::Vec3 FlatUnit(const engine::Vec3& v) {
    const engine::Vec3 f(v.x, 0, v.z);
    const float l = glm::length(f);
    return l > 1e-5f ? f / l : engine::Vec3(0);
}

// Unsigned angle between two flat directions, degrees.
float FlatAngle(const engine::Vec3& a, const engine::Vec3& b) {
    const float dot = std::clamp(a.x * b.x + a.z * b.z, -1.0f, 1.0f);
    return std::acos(dot) * kRadToDeg;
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
        for (const Watcher& old : watchers_) {
            if (old.enemy == w.enemy) {
                const engine::Vec3 v = dt > 0 ? (w.position - old.position) / dt : old.velocity;
                w.velocity = glm::mix(old.velocity, engine::Vec3(v.x, 0, v.z), 0.3f);
                w.depth = old.depth;
                break;
            }
        }
        seen.push_back(std::move(w));
    }
    watchers_.swap(seen);
}

bool SeekerAvoidance::Visible(const Watcher& w, const engine::Vec3& at) const {
    if (w.depth.empty()) {
        return true;
    }
    const float d = Flat(at, w.position);
    float a = std::atan2(at.x - w.position.x, at.z - w.position.z);
    if (a < 0) {
        a += kTau;
    }
    const int i = static_cast<int>(a / kTau * kRays) % kRays;
    const int j = (i + 1) % kRays;
    // The farther of the two rays either side: better to fear a sliver behind a corner than to miss one.
    return d < std::max(w.depth[static_cast<std::size_t>(i)], w.depth[static_cast<std::size_t>(j)]) + 0.3f;
}

float SeekerAvoidance::WatcherDanger(const Watcher& w, const engine::Vec3& at, const engine::Vec3& from,
                                     bool coneOnly) const {
    if (w.instant && std::fabs(at.y - w.position.y) > kSameFloor) {
        return 0;
    }
    const float d = Flat(at, from);
    if (d > std::max(w.reach, kChaseRange) + 1.5f || !Visible(w, at)) {
        return 0;
    }
    const float angle = d > 1e-4f ? FlatAngle(w.forward, FlatUnit(at - from)) : 0.0f;
    float cost = 0;
    if (w.instant) {
        if (d < w.reach + kInstantReachMargin && angle < w.halfAngle + kInstantAngleMargin) {
            cost += kInstantConeCost;
        }
        // Walking: where its cone is about to sweep.
        const float speed = glm::length(w.velocity);
        if (speed > 0.3f) {
            const engine::Vec3 ahead = from + w.velocity * kLookAhead;
            const float d2 = Flat(at, ahead);
            const engine::Vec3 heading = w.velocity / speed;
            if (d2 < w.reach + kInstantReachMargin &&
                (d2 < 1e-4f ||
                 FlatAngle(heading, FlatUnit(at - ahead)) < w.halfAngle + kInstantAngleMargin)) {
                cost += kInstantConeCost;
            }
        }
        if (!coneOnly && d < w.reach + kInstantReachMargin) {
            // It may turn at any moment.
            cost += kInstantNearCost + kInstantNearSlope * (1.0f - d / (w.reach + kInstantReachMargin));
        }
        return coneOnly && cost < kInstantConeCost ? 0 : cost;
    }
    if (d < w.reach + kReachMargin && angle < w.halfAngle + kAngleMargin) {
        cost += kConeCost;
    }
    if (!coneOnly && d < kChaseRange) {
        cost += kChaseCost;
    }
    return cost;
}

float SeekerAvoidance::Danger(const engine::Vec3& at) const {
    float cost = 0;
    for (const Watcher& w : watchers_) {
        cost += WatcherDanger(w, at, w.position, false);
    }
    return cost;
}

bool SeekerAvoidance::InCone(const engine::Vec3& at, bool anyCone) const {
    for (const Watcher& w : watchers_) {
        if (!anyCone && !w.instant) {
            continue;
        }
        if (WatcherDanger(w, at, w.position, true) > 0) {
            return true;
        }
    }
    return false;
}

// ---- The way

bool SeekerAvoidance::Plan(const engine::Vec3& from, const engine::Vec3& to) {
    path_.clear();
    const auto walkable = [this](int c) {
        return c >= 0 && !std::isnan(height_[static_cast<std::size_t>(c)]);
    };
    // The nearest walkable cell to a point (the hider may brush a wall, the target hover over a ledge).
    const auto settle = [&](const engine::Vec3& p) {
        int best = -1;
        float bestD = 1e9f;
        const int c = CellOf(p);
        if (walkable(c)) {
            return c;
        }
        const int cx = static_cast<int>(std::floor((p.x - origin_.x) / kCell));
        const int cz = static_cast<int>(std::floor((p.z - origin_.z) / kCell));
        for (int dz = -3; dz <= 3; ++dz) {
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = cx + dx, z = cz + dz;
                if (x < 0 || z < 0 || x >= nx_ || z >= nz_ || !walkable(z * nx_ + x)) {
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
    };
    const int start = settle(from), goal = settle(to);
    if (start < 0 || goal < 0) {
        return false;
    }
    std::fill(closed_.begin(), closed_.end(), 0);
    std::fill(from_.begin(), from_.end(), -1);
    std::fill(g_.begin(), g_.end(), std::numeric_limits<float>::infinity());
    open_.clear();
    const engine::Vec3 goalAt = CellCenter(goal);
    const auto heuristic = [&](int c) { return Flat(CellCenter(c), goalAt); };
    const auto push = [this](float f, int c) {
        open_.emplace_back(f, c);
        std::push_heap(open_.begin(), open_.end(), std::greater<>());
    };
    g_[static_cast<std::size_t>(start)] = 0;
    push(heuristic(start), start);
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    bool found = false;
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), std::greater<>());
        const int c = open_.back().second;
        open_.pop_back();
        if (closed_[static_cast<std::size_t>(c)] != 0) {
            continue;
        }
        closed_[static_cast<std::size_t>(c)] = 1;
        if (c == goal) {
            found = true;
            break;
        }
        const int cx = c % nx_, cz = c / nx_;
        const float hc = height_[static_cast<std::size_t>(c)];
        for (int k = 0; k < 8; ++k) {
            const int x = cx + kDx[k], z = cz + kDz[k];
            if (x < 0 || z < 0 || x >= nx_ || z >= nz_) {
                continue;
            }
            const int n = z * nx_ + x;
            if (!walkable(n) || std::fabs(height_[static_cast<std::size_t>(n)] - hc) > 0.35f) {
                continue;
            }
            if (k >= 4 && (!walkable(cz * nx_ + x) || !walkable(z * nx_ + cx))) {
                continue;  // no corner cutting
            }
            const float step = (k >= 4 ? 1.41421356f : 1.0f) * kCell;
            const float g =
                g_[static_cast<std::size_t>(c)] + step * (1.0f + cost_[static_cast<std::size_t>(n)]);
            if (g < g_[static_cast<std::size_t>(n)]) {
                g_[static_cast<std::size_t>(n)] = g;
                from_[static_cast<std::size_t>(n)] = c;
                push(g + heuristic(n), n);
            }
        }
    }
    if (!found) {
        return false;
    }
    for (int c = goal; c >= 0; c = from_[static_cast<std::size_t>(c)]) {
        path_.push_back(c);
        if (c == start) {
            break;
        }
    }
    std::reverse(path_.begin(), path_.end());
    return true;
}

// ---- Steering

bool SeekerAvoidance::Walkable(const engine::Vec3& at) const {
    const int c = CellOf(at);
    return c >= 0 && !std::isnan(height_[static_cast<std::size_t>(c)]);
}

engine::Vec3 SeekerAvoidance::Retreat(const engine::Vec3& at, const engine::Vec3& target) const {
    engine::Vec3 best(0);
    float bestScore = std::numeric_limits<float>::infinity();
    const engine::Vec3 toTarget = FlatUnit(target - at);
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) / 16.0f * kTau;
        const engine::Vec3 d(std::sin(a), 0, std::cos(a));
        float score = 0;
        bool open = true;
        for (float step : {0.6f, 1.2f, 1.8f}) {
            const engine::Vec3 p = at + d * step;
            engine::NavMeshHit hit;
            if (!Walkable(p) || engine::NavMesh::Raycast(at, p, hit, engine::NavMesh::AllAreas)) {
                open = false;
                break;
            }
            for (const Watcher& w : watchers_) {
                score += WatcherDanger(w, p, w.position, false);
                if (!w.instant && w.fraction > 0) {
                    // Every step nearer a seeker that is filling its meter is a step the wrong way.
                    score += 8.0f * std::max(0.0f, 4.5f - Flat(p, w.position));
                }
            }
        }
        if (!open) {
            continue;
        }
        score -= 2.0f * (d.x * toTarget.x + d.z * toTarget.z);
        if (score < bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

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
    }
    See(dt);
    if (watchers_.empty()) {
        return q.desired;
    }

    replanIn_ -= dt;
    if (replanIn_ <= 0 || Flat(q.target, planTarget_) > 0.01f) {
        replanIn_ = kReplanSeconds;
        planTarget_ = q.target;
        for (Watcher& w : watchers_) {
            w.depth.assign(kRays, w.reach + 1.5f);
            const engine::Vec3 eye = w.position + engine::Vec3(0, kEyeHeight, 0);
            for (int i = 0; i < kRays; ++i) {
                const float a = (static_cast<float>(i) + 0.5f) / kRays * kTau;
                engine::RaycastHit hit;
                if (engine::Physics::Raycast(eye, engine::Vec3(std::sin(a), 0, std::cos(a)), hit,
                                             w.reach + 1.5f, content::Layers::SightBlockers)) {
                    w.depth[static_cast<std::size_t>(i)] = hit.distance;
                }
            }
        }
        for (std::size_t c = 0; c < cost_.size(); ++c) {
            // Cells along an edge cost a little more, so the way keeps off ledges and water where it can.
            cost_[c] = std::isnan(height_[c])
                           ? 0.0f
                           : Danger(CellCenter(static_cast<int>(c))) + (edge_[c] != 0 ? kEdgeCost : 0.0f);
        }
        Plan(q.hider, q.target);
    }

    float nearest = 1e9f;
    float meter = 0;       // the fullest meter among seekers that have the hider in view
    bool inChase = false;  // within reach of a seeker that will come for it
    for (const Watcher& w : watchers_) {
        const float d = Flat(w.position, q.hider);
        nearest = std::min(nearest, d);
        if (!w.instant) {
            inChase = inChase || d < kChaseRange;
            if (d < w.reach + 1.0f) {
                meter = std::max(meter, w.fraction);
            }
        }
    }
    // Stuck on something the grid does not know (a box): the bot's own way out for a moment.
    if (deferFor_ > 0) {
        deferFor_ -= dt;
        return q.desired;
    }
    // The cells of the way within a few units ahead: their danger, and what the next steps walk into.
    float aheadDanger = 0;
    bool nextInCone = false, nextInInstantCone = false, nextInChase = false;
    std::size_t carrot = path_.empty() ? 0 : path_.size() - 1;
    bool carrotSet = false;
    for (std::size_t i = 0; i < path_.size(); ++i) {
        const engine::Vec3 c = CellCenter(path_[i]);
        const float d = Flat(c, q.hider);
        if (d > 3.0f) {
            if (!carrotSet) {
                carrot = i;
            }
            break;
        }
        aheadDanger = std::max(aheadDanger, cost_[static_cast<std::size_t>(path_[i])] - kEdgeCost);
        if (d < 1.3f) {
            nextInCone = nextInCone || InCone(c, true);
            nextInInstantCone = nextInInstantCone || InCone(c, false);
            for (const Watcher& w : watchers_) {
                nextInChase = nextInChase || (!w.instant && Flat(c, w.position) < kChaseRange);
            }
        }
        if (!carrotSet && d >= kCarrot) {
            carrot = i;
            carrotSet = true;
        }
    }
    if (nearest > kCalmDistance && aheadDanger <= 0) {
        waited_ = 0;
        return q.desired;
    }
    const float toTarget = Flat(q.hider, q.target);

    // A meter filling: out of sight first, unless the target is within a last dash.
    if (meter > 0.3f && !(toTarget < 1.3f && meter < 0.7f)) {
        waited_ = 0;
        const engine::Vec3 away = Retreat(q.hider, q.target);
        if (glm::length(away) > 0) {
            return away;
        }
    }
    if (path_.empty()) {
        // No way at all: keep out of reach meanwhile.
        return InCone(q.hider, true) ? Retreat(q.hider, q.target) : engine::Vec3(0);
    }

    const bool hereInCone = InCone(q.hider, true);
    const bool wouldWait = !hereInCone && !inChase && (nextInCone || nextInChase);
    if (boldFor_ > 0) {
        boldFor_ -= dt;
    } else if (wouldWait) {
        // Wait for the seeker to turn away or pass; after a long wait, go anyway.
        waited_ += dt;
        const float patience = nextInInstantCone ? kInstantPatience : nextInCone ? kPatience : kChasePatience;
        if (waited_ > patience) {
            waited_ = 0;
            boldFor_ = kBoldSeconds;
        }
        // Too near a zombie to stand still: it may turn to this spot any moment.
        for (const Watcher& w : watchers_) {
            const float d = Flat(w.position, q.hider);
            if (w.instant && d < w.reach + kInstantReachMargin &&
                std::fabs(q.hider.y - w.position.y) < kSameFloor && Visible(w, q.hider)) {
                const engine::Vec3 away = FlatUnit(q.hider - w.position);
                const engine::Vec3 step = q.hider + away * (kCell * 2.0f);
                if (Walkable(step) && !InCone(step, true)) {
                    return away;
                }
            }
        }
        return engine::Vec3(0);
    }
    waited_ = 0;

    // Stuck against something the grid does not know.
    if (Flat(q.hider, lastAt_) < 0.02f) {
        stuck_ += dt;
        if (stuck_ > 0.8f) {
            stuck_ = 0;
            deferFor_ = 0.8f;
        }
    } else {
        stuck_ = 0;
    }
    lastAt_ = q.hider;

    if (toTarget < kStraightRange) {
        return FlatUnit(q.target - q.hider);
    }
    // Head for the cell ahead, or a nearer one when the straight line to it leaves the mesh (a corner, a
    // bank).
    while (carrot > 0) {
        engine::NavMeshHit hit;
        if (!engine::NavMesh::Raycast(q.hider, CellCenter(path_[carrot]), hit, engine::NavMesh::AllAreas)) {
            break;
        }
        --carrot;
    }
    const engine::Vec3 towards = FlatUnit(CellCenter(path_[carrot]) - q.hider);
    return glm::length(towards) > 0 ? towards : q.desired;
}

}  // namespace game::autoplay
