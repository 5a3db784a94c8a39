/*
 * Answers ray and line queries against the colliders in the physics world. The static functions
 * turn away unusable input and normalise the direction; WorldImpl then syncs moved colliders, cuts
 * the ray to a finite length and lets Bullet's broadphase propose candidates, each tested exactly
 * in its own frame. The sync must come first so that the broadphase sees current positions. The
 * shape tests count on a unit direction, which makes their t a distance in world units.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"

namespace engine {

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.Get();
    return c != nullptr ? &c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    GameObject* o = gameObject();
    return o != nullptr ? &o->transform() : nullptr;
}
// Looked up when asked, not when the ray struck, so the answer can change if the body is disabled
// in between.
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c != nullptr ? c->attachedRigidbody() : nullptr;
}
GameObject* Collision::gameObject() const {
    Collider* c = collider.Get();
    return c != nullptr ? &c->gameObject() : nullptr;
}
GameObject* ControllerColliderHit::gameObject() const {
    Collider* c = collider.Get();
    return c != nullptr ? &c->gameObject() : nullptr;
}

namespace physics_detail {
namespace {

// Direction components smaller than this count as zero, which avoids dividing by them. RayCapsule
// compares it with a squared length, where it amounts to 1e-4.
constexpr float kParallel = 1e-8f;

// Ray against an axis-aligned box centred at the origin. A ray that starts inside never hits.
bool RayBox(const Vec3& o, const Vec3& d, const Vec3& e, float maxT, float& t, Vec3& n) {
    if (std::abs(o.x) <= e.x && std::abs(o.y) <= e.y && std::abs(o.z) <= e.z) {
        return false;
    }
    // The ray is in the box while it is between the planes of all three axes, so it enters at the
    // latest entry and leaves at the earliest exit. With half extents 1, a ray from (-3, 0, 0)
    // along +x gets 2 and 4 on x, so t is 2 and the normal is -x.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes: outside them it can never get in, and between them the
        // axis sets no limit.
        if (std::abs(d[i]) < kParallel) {
            if (std::abs(o[i]) > e[i]) {
                return false;
            }
            continue;
        }
        const float inv = 1.0f / d[i];
        float t0 = (-e[i] - o[i]) * inv;
        float t1 = (e[i] - o[i]) * inv;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
    }
    // Entering after leaving means the ray passes beside the box, and a negative entry means the
    // box lies behind.
    if (axis < 0 || enter > exit || enter < 0.0f || enter > maxT) {
        return false;
    }
    t = enter;
    n = Vec3(0.0f);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

// Ray against a sphere at `c`, from outside only.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float maxT, float& t, Vec3& n) {
    const Vec3 m = o - c;
    // With a unit direction, the distances to the surface solve t² + 2bt + cc = 0. Radius 1 at the
    // origin and a ray from (-3, 0, 0) along +x give b = -3, cc = 8 and disc = 1, so the hit is at
    // 3 - 1 = 2.
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f) {
        return false;
    }
    const float b = glm::dot(m, d);
    if (b > 0.0f) {
        return false;  // outside and pointing away
    }
    const float disc = b * b - cc;
    if (disc < 0.0f) {
        return false;
    }
    const float hit = -b - std::sqrt(disc);
    if (hit < 0.0f || hit > maxT) {
        return false;
    }
    t = hit;
    // A sphere of radius zero has no surface direction, and dividing would give NaN, so the normal
    // faces back along the ray.
    n = r > 0.0f ? (m + d * hit) / r : -d;
    return true;
}

// Ray against a y-axis capsule centred at the origin: the entry into the union of its side and its caps.
bool RayCapsule(const Vec3& o, const Vec3& d, float r, float hh, float maxT, float& t, Vec3& n) {
    // The nearest point on the segment between the cap centres; an origin within r of it is inside
    // the capsule or on its surface.
    const Vec3 onAxis(0.0f, std::clamp(o.y, -hh, hh), 0.0f);
    const Vec3 fromAxis = o - onAxis;
    if (glm::dot(fromAxis, fromAxis) <= r * r) {
        return false;
    }
    bool found = false;
    float best = maxT;
    // The side is a circle test in the xz plane. The direction's flat part is not of unit length,
    // so its square stays in the formula; a vertical ray skips this and can only strike a cap.
    const float a = d.x * d.x + d.z * d.z;
    if (a > kParallel) {
        const float b = o.x * d.x + o.z * d.z;
        const float c = o.x * o.x + o.z * o.z - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float hit = (-b - std::sqrt(disc)) / a;
            const float y = o.y + d.y * hit;
            // A hit on the endless cylinder counts only along the straight part; beyond it the
            // caps decide.
            if (hit >= 0.0f && hit <= best && std::abs(y) <= hh) {
                best = hit;
                found = true;
                const Vec3 p = o + d * hit;
                n = glm::normalize(Vec3(p.x, 0.0f, p.z));
            }
        }
    }
    // Whole spheres will do for the caps, because their inner halves lie inside the capsule and
    // cannot be the first thing struck. Passing best as the limit keeps only a hit no later than
    // the one already found.
    for (float cy : {hh, -hh}) {
        float ts = 0.0f;
        Vec3 ns;
        if (RaySphere(o, d, Vec3(0.0f, cy, 0.0f), r, best, ts, ns) && ts <= best) {
            best = ts;
            n = ns;
            found = true;
        }
    }
    if (found) {
        t = best;
    }
    return found;
}

struct MeshRay : btTriangleRaycastCallback {
    MeshRay(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        hitNormal = normal;
        found = true;
        // Returning the fraction makes Bullet report only nearer triangles from here on, so the
        // last normal stored belongs to the nearest hit.
        return fraction;
    }
    btVector3 hitNormal{0, 0, 0};
    bool found = false;
};

// Broadphase walk along a ray; the narrow test is ours (exact, and blind to shapes the ray starts in).
template <class Visit>
struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const Vec3& dir, float length, Visit& v) : visit(v) {
        // Bullet's tree walk reads these fields, so they must be filled in before rayTest. The
        // large value stands in for a division by zero.
        m_rayDirectionInverse.setValue(dir.x == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir.x,
                                       dir.y == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir.y,
                                       dir.z == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir.z);
        m_signs[0] = m_rayDirectionInverse[0] < 0.0f;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0f;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0f;
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* bp) override {
        if (Proxy* p = ProxyOf(bp)) {
            visit(*p);
        }
        // Candidates do not come sorted by distance, so the walk cannot end at the first hit.
        return true;
    }
    Visit& visit;
};

bool Accepts(const Proxy& p, unsigned mask) {
    return !p.trigger && ((mask >> static_cast<unsigned>(p.object->layer())) & 1u) != 0;
}

}  // namespace

bool WorldImpl::RayProxy(const Proxy& p, const Vec3& origin, const Vec3& dir, float maxDistance, float& t,
                         Vec3& normal) {
    // The ray is moved into the shape's frame, where the shape is centred and unrotated. The pose
    // must hold only rotation and translation: then lengths are kept and t is valid in world space
    // too.
    const btTransform inv = p.pose.inverse();
    const Vec3 o = FromBt(inv * ToBt(origin));
    const Vec3 d = FromBt(inv.getBasis() * ToBt(dir));
    Vec3 n(0.0f);
    bool hit = false;
    switch (p.desc.type) {
        case ShapeType::Box:
            hit = RayBox(o, d, p.desc.halfExtents, maxDistance, t, n);
            break;
        case ShapeType::Sphere:
            hit = RaySphere(o, d, Vec3(0.0f), p.desc.radius, maxDistance, t, n);
            break;
        case ShapeType::Capsule:
            hit = RayCapsule(o, d, p.desc.radius, p.desc.halfHeight, maxDistance, t, n);
            break;
        case ShapeType::Mesh: {
            // An infinite length times a zero direction component would make the end point NaN.
            if (!std::isfinite(maxDistance)) {
                return false;
            }
            const btVector3 from = ToBt(o);
            const btVector3 to = ToBt(o + d * maxDistance);
            MeshRay cb(from, to);
            static_cast<btBvhTriangleMeshShape*>(p.shape.get())->performRaycast(&cb, from, to);
            if (cb.found) {
                hit = true;
                // Bullet gives a fraction of the segment: 0.25 of a 40 unit ray is 10 units.
                t = cb.m_hitFraction * maxDistance;
                n = FromBt(cb.hitNormal);
                // Triangles are hit from either side, so the normal is turned to face the ray's
                // start.
                if (glm::dot(n, d) > 0.0f) {
                    n = -n;
                }
            }
            break;
        }
    }
    if (hit) {
        normal = glm::normalize(FromBt(p.pose.getBasis() * ToBt(n)));
    }
    return hit;
}

// Returns the length to search, where 0 means that nothing can be hit; both callers take that as a
// miss.
float WorldImpl::ClipRay(const Vec3& origin, const Vec3& dir, float maxDistance) {
    if (proxies_.empty()) {
        return 0.0f;
    }
    if (std::isfinite(maxDistance)) {
        return maxDistance;
    }
    // An endless ray ends where the world does: a finite length keeps the hit distances exact.
    btVector3 mn, mx;
    broadphase_.getBroadphaseAabb(mn, mx);
    // One unit of margin keeps surfaces on the very edge of the world within reach.
    const Vec3 lo = FromBt(mn) - Vec3(1.0f);
    const Vec3 hi = FromBt(mx) + Vec3(1.0f);
    float exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(dir[i]) < kParallel) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) {
                return 0.0f;
            }
            continue;
        }
        const float t0 = (lo[i] - origin[i]) / dir[i];
        const float t1 = (hi[i] - origin[i]) / dir[i];
        // The ray leaves at the nearest of the far planes. If the padded bounds run from -11 to 11
        // on x, a ray from the centre along +x is cut at 11.
        exit = std::min(exit, std::max(t0, t1));
    }
    // A negative exit means the whole world is behind the ray.
    return std::isfinite(exit) ? std::max(exit, 0.0f) : 0.0f;
}

bool WorldImpl::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned mask,
                        RaycastHit* hit) {
    SyncMovers();
    const float length = ClipRay(origin, dir, maxDistance);
    if (length <= 0.0f) {
        return false;
    }
    const Proxy* best = nullptr;
    float bestT = length;
    Vec3 bestN(0.0f);
    auto visit = [&](const Proxy& p) {
        if (!Accepts(p, mask)) {
            return;
        }
        float t = 0.0f;
        Vec3 n;
        // Each test is limited to the best distance so far. The null check lets a hit at exactly
        // the full length count, and the strict comparison keeps the first of two equal hits.
        if (RayProxy(p, origin, dir, bestT, t, n) && (best == nullptr || t < bestT)) {
            best = &p;
            bestT = t;
            bestN = n;
        }
    };
    RayWalk<decltype(visit)> walk(dir, length, visit);
    broadphase_.rayTest(ToBt(origin), ToBt(origin + dir * length), walk);
    if (best == nullptr) {
        return false;
    }
    // On a miss the caller's hit is left as it was.
    if (hit != nullptr) {
        hit->point = origin + dir * bestT;
        hit->normal = bestN;
        hit->distance = bestT;
        hit->collider = Ref<Collider>(best->collider);
    }
    return true;
}

int WorldImpl::RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned mask,
                          std::vector<RaycastHit>& out) {
    SyncMovers();
    const float length = ClipRay(origin, dir, maxDistance);
    if (length <= 0.0f) {
        return 0;
    }
    auto visit = [&](const Proxy& p) {
        if (!Accepts(p, mask)) {
            return;
        }
        float t = 0.0f;
        Vec3 n;
        if (RayProxy(p, origin, dir, length, t, n)) {
            RaycastHit h;
            h.point = origin + dir * t;
            h.normal = n;
            h.distance = t;
            h.collider = Ref<Collider>(p.collider);
            out.push_back(h);
        }
    };
    RayWalk<decltype(visit)> walk(dir, length, visit);
    broadphase_.rayTest(ToBt(origin), ToBt(origin + dir * length), walk);
    // Sorts and counts everything in out, so the list must arrive empty. A collider appears at
    // most once, a mesh with its nearest triangle, and hits at equal distance come in no fixed
    // order.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return static_cast<int>(out.size());
}

}  // namespace physics_detail

// ---- static API -------------------------------------------------------------------------------------------

namespace {

bool UnitDirection(const Vec3& direction, Vec3& unit) {
    const float len2 = glm::dot(direction, direction);
    // Written as a negation so that NaN fails as well. The limit equals a length of 1e-10;
    // components so large that their square overflows are refused by the second test.
    if (!(len2 > 1e-20f) || !std::isfinite(len2)) {
        return false;
    }
    unit = direction / std::sqrt(len2);
    return true;
}

// An infinite distance is valid and gets cut later by ClipRay; NaN fails the comparison.
bool ValidRay(const Vec3& origin, float maxDistance) {
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
           maxDistance > 0.0f;
}

}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    auto* world = Engine::FindService<PhysicsWorld>();
    Vec3 dir;
    if (world == nullptr || !ValidRay(origin, maxDistance) || !UnitDirection(direction, dir)) {
        return false;
    }
    return world->impl().Raycast(origin, dir, maxDistance, static_cast<unsigned>(layerMask), &hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
    auto* world = Engine::FindService<PhysicsWorld>();
    Vec3 dir;
    if (world == nullptr || !ValidRay(origin, maxDistance) || !UnitDirection(direction, dir)) {
        return false;
    }
    return world->impl().Raycast(origin, dir, maxDistance, static_cast<unsigned>(layerMask), nullptr);
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                        std::vector<RaycastHit>& out) {
    // Cleared before the checks, so a refused query does not leave old hits behind.
    out.clear();
    auto* world = Engine::FindService<PhysicsWorld>();
    Vec3 dir;
    if (world == nullptr || !ValidRay(origin, maxDistance) || !UnitDirection(direction, dir)) {
        return 0;
    }
    return world->impl().RaycastAll(origin, dir, maxDistance, static_cast<unsigned>(layerMask), out);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask) {
    const Vec3 d = end - start;
    const float length = glm::length(d);
    // Guards the division below; points this close, or NaN, count as a miss.
    if (!(length > 1e-6f)) {
        return false;
    }
    return Raycast(start, d / length, hit, length, layerMask);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, int layerMask) {
    const Vec3 d = end - start;
    const float length = glm::length(d);
    if (!(length > 1e-6f)) {
        return false;
    }
    return Raycast(start, d / length, length, layerMask);
}

Vec3 Physics::gravity() {
    auto* world = Engine::FindService<PhysicsWorld>();
    // Without a world this reports ordinary downward gravity instead of failing.
    return world != nullptr ? world->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vec3& g) {
    Engine::GetService<PhysicsWorld>().SetGravity(g);
}

// Raycast and RaycastAll sync on their own, so a ray query does not need this call first.
void Physics::SyncTransforms() {
    if (auto* world = Engine::FindService<PhysicsWorld>()) {
        world->impl().SyncMovers();
    }
}

}  // namespace engine
