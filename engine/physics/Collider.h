#pragma once
// Collision shapes as components. A collider follows its object's world position, rotation and lossy scale;
// its layer (0–31) and tag are the object's. Without a Rigidbody on its object or above it, a collider is
// static; moving a static collider's transform still works (it is noticed at the next fixed step, and from
// then on re-read before every query, like a kinematic shape). A trigger collider detects overlaps and blocks
// nothing; queries never hit triggers.
//
// A collider is in the physics world while it is enabled on an object active in hierarchy.
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct Proxy;
struct ShapeDesc;
class WorldImpl;
}  // namespace physics_detail

class Collider : public Component {
  public:
    bool isTrigger() const { return trigger_; }
    // A trigger only reports overlaps (OnTriggerEnter/Exit) and blocks nothing.
    void SetTrigger(bool trigger);
    // The enabled Rigidbody this collider moves with (on its object or the nearest above), nullptr when
    // static.
    Rigidbody* attachedRigidbody() const;
    // Whether the collider currently takes part in the physics world.
    bool inWorld() const { return proxy_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider() = default;
    // The shape in the object's frame with the object's lossy scale applied (world units).
    virtual void Describe(physics_detail::ShapeDesc& out, const Vec3& lossyScale) const = 0;
    // Setters call this so the world rebuilds the shape.
    void ShapeChanged();

  private:
    friend class physics_detail::WorldImpl;
    physics_detail::Proxy* proxy_ = nullptr;
    bool trigger_ = false;
};

// An oriented box. Default: centred on the object, 1 × 1 × 1.
class BoxCollider : public Collider {
  public:
    BoxCollider() = default;
    BoxCollider(const Vec3& center, const Vec3& size);
    const Vec3& center() const { return center_; }
    // Offset of the box's centre in the object's frame (object units).
    void SetCenter(const Vec3& center);
    const Vec3& size() const { return size_; }
    // Full edge lengths in object units, each ≥ 0; scaled by the object's lossy scale.
    void SetSize(const Vec3& size);

  protected:
    void Describe(physics_detail::ShapeDesc& out, const Vec3& lossyScale) const override;

  private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

// A sphere. Default: radius 0.5. The radius scales with the largest axis of the lossy scale.
class SphereCollider : public Collider {
  public:
    SphereCollider() = default;
    SphereCollider(const Vec3& center, float radius);
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    float radius() const { return radius_; }
    // Object units, ≥ 0.
    void SetRadius(float radius);

  protected:
    void Describe(physics_detail::ShapeDesc& out, const Vec3& lossyScale) const override;

  private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};

// A capsule along the object's y axis. Height is the full length, caps included (never less than twice the
// radius). The radius scales with the larger of the x and z scales, the height with the y scale.
class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() = default;
    CapsuleCollider(const Vec3& center, float radius, float height);
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);  // object units, ≥ 0
    float height() const { return height_; }
    void SetHeight(float height);  // object units, ≥ 0

  protected:
    void Describe(physics_detail::ShapeDesc& out, const Vec3& lossyScale) const override;

  private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// A triangle mesh in the object's frame, for level geometry. Static or kinematic only: on a dynamic body it
// is treated as kinematic. Its triangles are two-sided: rays hit them from either side.
class MeshCollider : public Collider {
  public:
    MeshCollider() = default;
    MeshCollider(std::vector<Vec3> vertices, std::vector<int> indices);
    // Three indices per triangle, each naming a vertex. A malformed mesh is logged and nothing changes.
    bool SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

  protected:
    void Describe(physics_detail::ShapeDesc& out, const Vec3& lossyScale) const override;

  private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
