/*
 * Answers 2D ray queries by testing the ray against each enabled collider in turn. Colliders join
 * a shared world list when enabled and leave it when disabled, and the raycast walks that list,
 * skipping triggers and masked-out layers. Each shape test works out its placement from the
 * transform at the moment of the query, so no pose is stored that could go stale. The tests expect
 * a unit direction, which the raycast prepares, and report distance in world units.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Counter-clockwise for a positive angle in radians: (1, 0) turned by π/2 gives (0, 1). The
// negated angle undoes it.
Vec2 Rotate(const Vec2& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

// ---- colliders --------------------------------------------------------------------------------------------

void Collider2D::OnEnable() {
    Engine::GetService<PhysicsWorld2D>().Add(*this);
}

void Collider2D::OnDisable() {
    // OnEnable obtains the world through GetService, but here it may already be gone, for example
    // after Engine::Reset, and then there is no list to leave.
    if (auto* world = Engine::FindService<PhysicsWorld2D>()) {
        world->Remove(*this);
    }
}

void Collider2D::SetOffset(const Vec2& offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        LogWarning("Collider2D offset on '" + gameObject().name() + "' refused: not a finite vector");
        return;
    }
    offset_ = offset;
}

void Collider2D::Placement(Vec2& center, float& angle, Vec2& scale) const {
    const Transform& t = transform();
    const Vec3 pos = t.position();
    // The angle is the heading of the object's rotated right axis, projected onto x-y.
    const Vec3 right = t.rotation() * axis::Right;
    angle = std::atan2(right.y, right.x);
    const Vec3 s = t.lossyScale();
    scale = {s.x, s.y};
    // Scale is applied before rotation because the offset is in object units. With position (5,
    // 5), offset (1, 0), scale 2 and a quarter turn, the centre is (5, 7).
    center = Vec2(pos.x, pos.y) + Rotate(offset_ * scale, angle);
}

BoxCollider2D::BoxCollider2D(const Vec2& size) {
    if (std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 0.0f && size.y >= 0.0f) {
        size_ = size;
    } else {
        LogWarning("BoxCollider2D: size out of range; the default box is used");
    }
}

void BoxCollider2D::SetSize(const Vec2& size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0.0f || size.y < 0.0f) {
        LogWarning("BoxCollider2D size on '" + gameObject().name() + "' refused: value out of range");
        return;
    }
    size_ = size;
}

bool BoxCollider2D::RayTest(const Vec2& origin, const Vec2& dir, float maxDistance, float& t,
                            Vec2& normal) const {
    Vec2 center;
    float angle = 0.0f;
    Vec2 scale;
    Placement(center, angle, scale);
    // A mirrored object has a negative scale; abs keeps the half extents usable as bounds.
    const Vec2 e = glm::abs(size_ * scale) * 0.5f;
    // In the box's own frame the sides are axis-aligned. Rotation preserves length, so t is still
    // a world distance.
    const Vec2 o = Rotate(origin - center, -angle);
    const Vec2 d = Rotate(dir, -angle);
    if (std::abs(o.x) <= e.x && std::abs(o.y) <= e.y) {
        return false;
    }
    // Slab test: the ray is inside the box from the latest entry to the earliest exit over both
    // axes. With half extents 0.5, origin (-2, 0) and direction (1, 0), x gives 1.5 to 2.5 and y
    // adds no limit, so the hit is at 1.5.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int axisIndex = -1;
    for (int i = 0; i < 2; ++i) {
        // A ray parallel to this pair of sides would divide by almost zero; it can only hit if it
        // already lies between them.
        if (std::abs(d[i]) < 1e-8f) {
            if (std::abs(o[i]) > e[i]) {
                return false;
            }
            continue;
        }
        float t0 = (-e[i] - o[i]) / d[i];
        float t1 = (e[i] - o[i]) / d[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        // The axis entered last is the side actually struck, and it decides the normal.
        if (t0 > enter) {
            enter = t0;
            axisIndex = i;
        }
        exit = std::min(exit, t1);
    }
    if (axisIndex < 0 || enter > exit || enter < 0.0f || enter > maxDistance) {
        return false;
    }
    Vec2 n(0.0f);
    n[axisIndex] = d[axisIndex] > 0.0f ? -1.0f : 1.0f;
    t = enter;
    normal = Rotate(n, angle);
    return true;
}

CircleCollider2D::CircleCollider2D(float radius) {
    if (std::isfinite(radius) && radius >= 0.0f) {
        radius_ = radius;
    } else {
        LogWarning("CircleCollider2D: radius out of range; the default circle is used");
    }
}

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        LogWarning("CircleCollider2D radius on '" + gameObject().name() + "' refused: value out of range");
        return;
    }
    radius_ = radius;
}

bool CircleCollider2D::RayTest(const Vec2& origin, const Vec2& dir, float maxDistance, float& t,
                               Vec2& normal) const {
    Vec2 center;
    float angle = 0.0f;
    Vec2 scale;
    Placement(center, angle, scale);
    // The shape stays a circle under uneven scale: radius 0.5 with scale (1, -3) becomes 1.5.
    const float r = radius_ * std::max(std::abs(scale.x), std::abs(scale.y));
    const Vec2 m = origin - center;
    const float c = glm::dot(m, m) - r * r;
    const float b = glm::dot(m, dir);
    // Rejects an origin in or on the circle (c <= 0) and a ray heading away from the centre (b >
    // 0).
    if (c <= 0.0f || b > 0.0f) {
        return false;
    }
    // Solves t² + 2bt + c = 0, which relies on dir being unit length. For m = (-3, 0), dir = (1,
    // 0) and r = 1: b = -3, c = 8, disc = 1, and the nearer root is 2.
    const float disc = b * b - c;
    if (disc < 0.0f) {
        return false;
    }
    const float hit = -b - std::sqrt(disc);
    if (hit < 0.0f || hit > maxDistance) {
        return false;
    }
    t = hit;
    // A zero radius would divide by zero, so the normal then points back along the ray.
    normal = r > 0.0f ? (m + dir * hit) / r : -dir;
    return true;
}

// ---- world and queries ------------------------------------------------------------------------------------

void PhysicsWorld2D::Add(Collider2D& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) {
        colliders_.push_back(&c);
    }
}

void PhysicsWorld2D::Remove(Collider2D& c) {
    std::erase(colliders_, &c);
}

GameObject* RaycastHit2D::gameObject() const {
    Collider2D* c = collider.Get();
    return c != nullptr ? &c->gameObject() : nullptr;
}

RaycastHit2D Physics2D::Raycast(const Vec2& origin, const Vec2& direction, float distance, int layerMask) {
    RaycastHit2D best;
    auto* world = Engine::FindService<PhysicsWorld2D>();
    const float len = glm::length(direction);
    // The negated comparisons also reject NaN, while an infinite distance passes.
    if (world == nullptr || !(len > 1e-10f) || !std::isfinite(len) || !(distance > 0.0f) ||
        !std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        return best;
    }
    const Vec2 dir = direction / len;
    const auto mask = static_cast<unsigned>(layerMask);
    float bestT = distance;
    for (Collider2D* c : world->colliders()) {
        if (c->isTrigger() || ((mask >> static_cast<unsigned>(c->gameObject().layer())) & 1u) == 0) {
            continue;
        }
        float t = 0.0f;
        Vec2 n;
        // Passing bestT shortens the ray after each hit. The empty check lets a first hit at
        // exactly the full distance count; on later ties the collider earlier in the list wins.
        if (c->RayTest(origin, dir, bestT, t, n) && (!best.collider || t < bestT)) {
            bestT = t;
            best.collider = Ref<Collider2D>(c);
            best.distance = t;
            best.normal = n;
            best.point = origin + dir * t;
        }
    }
    return best;
}

}  // namespace engine
