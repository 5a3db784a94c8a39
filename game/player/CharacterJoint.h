#pragma once
// Plays the bump sound when its object runs into a pushable obstacle ("Obstacle Dynamic"), at most once a
// second however often it bumps.
#include "engine/physics/ContactListener.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"

namespace game {

class CharacterJoint : public engine::Component, public engine::ContactListener {
  public:
    static constexpr const char* kObstacleTag = "Obstacle Dynamic";

    // Seconds between two bump sounds.
    float m_CollideCdMax = 1;
    // Seconds since the last bump sound (counted up to m_CollideCdMax).
    float m_CollideCd = 0;

    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    // A walking body meets obstacles through its moves rather than through the simulation; a move that
    // strikes an obstacle it was not already pushing counts as a new collision.
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

  private:
    void Bump(engine::GameObject& other);

    engine::Ref<engine::Collider> m_Pushing;
    int m_PushFrame = -2;
};

}  // namespace game
