#pragma once
// A body for the colliders of its object. Dynamic bodies (pushable obstacles) are simulated every fixed step
// and write their placement back to the transform. Kinematic bodies (seekers moved by navigation) follow
// their transform: set it and the body moves there, pushing dynamic bodies and entering triggers on the way.
//
// The body's shape is the first enabled solid collider on its own object; further colliders on the object or
// below it move with the body and never collide with it.
#include <cstdint>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

namespace physics_detail {
struct Proxy;
class WorldImpl;
}  // namespace physics_detail

// Axes a dynamic body may not move along or turn about (world axes).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
           static_cast<std::uint32_t>(flag);
}

enum class ForceMode {
    Force,           // newtons, accumulated until the next fixed step
    Acceleration,    // metres per second², mass ignored, accumulated until the next fixed step
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, mass ignored
};

class Rigidbody : public Component {
  public:
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    // Kilograms, > 0 (default 1).
    float mass() const { return mass_; }
    void SetMass(float kg);
    // Coulomb friction coefficient, ≥ 0 (default 0.5); combined with the other surface's by product.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    // Linear damping per second, ≥ 0 (default 0): velocity decays as exp(-drag × seconds).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    // Angular damping per second, ≥ 0 (default 0.05).
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    // Freezes (or frees) all three rotation axes, keeping the position constraints.
    void SetFreezeRotation(bool freeze);

    // World units per second. A kinematic body reports the velocity its transform moved at over the last
    // step.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    // Radians per second about world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    // Ignored on kinematic bodies.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // A resting dynamic body sleeps until something touches or moves it.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class physics_detail::WorldImpl;
    void Rebuild();
    void ApplySettings();

    physics_detail::Proxy* proxy_ = nullptr;  // the collider that carries the body, while in the world
    bool kinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.0f;
    float friction_ = 0.5f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vec3 velocity_{0.0f};  // kept while out of the world
    Vec3 angularVelocity_{0.0f};
};

}  // namespace engine
