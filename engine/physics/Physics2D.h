#pragma once
// A small 2D ray world in the x-y plane, for vision cones drawn in 2D. Colliders take their object's world
// position (x, y), its rotation about z and its lossy scale; there is no simulation and there are no
// contacts. As in 3D, a ray that starts inside a collider does not hit it, and triggers are never hit.
#include <limits>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Service.h"

namespace engine {

class GameObject;

class Collider2D : public Component {
  public:
    // Offset of the shape's centre from the object's origin (object units).
    const Vec2& offset() const { return offset_; }
    void SetOffset(const Vec2& offset);
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger) { trigger_ = trigger; }

    void OnEnable() override;
    void OnDisable() override;

    // Ray in world x-y against this collider alone; `dir` is unit length. Used by Physics2D.
    virtual bool RayTest(const Vec2& origin, const Vec2& dir, float maxDistance, float& t,
                         Vec2& normal) const = 0;

  protected:
    Collider2D() = default;
    // World centre, rotation (radians about z) and scale of the shape.
    void Placement(Vec2& center, float& angle, Vec2& scale) const;

  private:
    Vec2 offset_{0.0f};
    bool trigger_ = false;
};

// An oriented rectangle. Default 1 × 1.
class BoxCollider2D : public Collider2D {
  public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(const Vec2& size);
    const Vec2& size() const { return size_; }
    void SetSize(const Vec2& size);  // object units, each ≥ 0
    bool RayTest(const Vec2& origin, const Vec2& dir, float maxDistance, float& t,
                 Vec2& normal) const override;

  private:
    Vec2 size_{1.0f};
};

// A circle. Default radius 0.5; it scales with the larger of the x and y scales.
class CircleCollider2D : public Collider2D {
  public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius);
    float radius() const { return radius_; }
    void SetRadius(float radius);  // object units, ≥ 0
    bool RayTest(const Vec2& origin, const Vec2& dir, float maxDistance, float& t,
                 Vec2& normal) const override;

  private:
    float radius_ = 0.5f;
};

struct RaycastHit2D {
    Vec2 point{0.0f};
    Vec2 normal{0.0f};      // unit, facing the ray's origin
    float distance = 0.0f;  // world units from the ray's origin
    Ref<Collider2D> collider;

    explicit operator bool() const { return static_cast<bool>(collider); }
    GameObject* gameObject() const;
};

class Physics2D {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kDefaultRaycastLayers = ~(1 << Layers::kIgnoreRaycast);
    // Nearest collider along the ray within `distance`; an empty hit (false) when there is none.
    static RaycastHit2D Raycast(const Vec2& origin, const Vec2& direction, float distance = kInfinity,
                                int layerMask = kDefaultRaycastLayers);
};

// The enabled 2D colliders; created by the first one and destroyed by Engine::Reset.
class PhysicsWorld2D final : public Service {
  public:
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    const std::vector<Collider2D*>& colliders() const { return colliders_; }

  private:
    std::vector<Collider2D*> colliders_;
};

}  // namespace engine
