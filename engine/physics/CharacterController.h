#pragma once
// A walking capsule moved by code, not by the simulation. Move sweeps the capsule along the requested motion,
// slides along walls, climbs steps up to stepOffset and slopes up to slopeLimit, stops at steeper ones, and
// reports what it touched. The capsule always stands upright (the object's rotation does not tilt it).
//
// The controller keeps skinWidth of clearance from every solid surface; "grounded" means a surface lies below
// within that clearance (plus half of it again). It is a collider: rays hit it and triggers see it. It blocks
// on static and kinematic colliders and other controllers, and pushes dynamic bodies it walks into, bringing
// them up to its walking speed; walking into one also starts a collision (OnCollisionEnter on both objects)
// that lasts while the controller keeps bumping it and ends 0.1 s after the last bump. Every surface struck
// during a Move is reported to the controller's own object (OnControllerColliderHit) before Move returns.
// Teleport it by setting its transform; the next Move starts there.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

enum class CollisionFlags : std::uint32_t {
    None = 0,
    Sides = 1u << 0,  // blocked by a wall or a slope too steep to walk
    Above = 1u << 1,  // blocked overhead
    Below = 1u << 2,  // standing on something
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool Has(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

class CharacterController : public Collider {
  public:
    CharacterController() = default;

    // Moves by `motion` (world units) at once, colliding on the way; returns what was touched. Call it from
    // Update or FixedUpdate. Outside the physics world (disabled) the transform is simply translated.
    CollisionFlags Move(const Vec3& motion);
    // Touching ground below after the last Move.
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // World units per second actually travelled by the last Move (zero when it ran with no frame time).
    const Vec3& velocity() const { return velocity_; }

    // Capsule, in object units: centre offset from the object's origin, radius, full height (caps included).
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);  // > 0
    float height() const { return height_; }
    void SetHeight(float height);  // ≥ 0; never less than twice the radius in effect
    // Highest step climbed without jumping, world units ≥ 0 (default 0.3).
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float offset);
    // Steepest walkable slope, degrees in [0, 90] (default 45).
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees);
    // Clearance kept from surfaces, world units > 0 (default 0.08).
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float width);

  protected:
    void Describe(physics_detail::ShapeDesc& out, const Vec3& lossyScale) const override;

  private:
    friend class physics_detail::WorldImpl;

    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.08f;

    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_{0.0f};
};

}  // namespace engine
