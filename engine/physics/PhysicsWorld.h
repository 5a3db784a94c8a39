#pragma once
// The physics world: an engine service over Bullet. It is created on first use
// (Engine::GetService<PhysicsWorld>(), or by the first collider that is enabled) and destroyed by
// Engine::Reset. Every fixed step (0.02 s, before the frame's updates; none while the time scale is 0) it
// reads the colliders' transforms, steps the simulation, writes dynamic bodies back to their transforms and
// then delivers trigger and collision callbacks (see ContactListener.h).
#include <cstddef>
#include <memory>

#include "engine/runtime/Math.h"
#include "engine/runtime/Service.h"

namespace engine {

namespace physics_detail {
class WorldImpl;
}

class PhysicsWorld final : public Service {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Before the other services, so agents and tweens of the same step see settled bodies.
    int Order() const override { return -100; }
    void OnFixedStep(float dt) override;

    // Metres per second² (default (0, -9.81, 0)).
    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    // Colliders currently in the world (for tests and diagnostics).
    std::size_t colliderCount() const;

    physics_detail::WorldImpl& impl() { return *impl_; }

  private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
