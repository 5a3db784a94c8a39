#pragma once
// A gold pick-up lying in the level. The hider touching it takes its value once: the trigger goes off, the
// coin rises two units in 0.15 s, then goes back to its pool and off the level's list.
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListener.h"
#include "game/level/InGameObject.h"

namespace game {

class GoldInGame : public InGameObject, public engine::ContactListener {
  public:
    static constexpr float kSpinSpeed = 450.0f;  // degrees per second about its own up axis
    static constexpr float kRiseHeight = 2.0f;   // world units
    static constexpr float kRiseTime = 0.15f;    // seconds

    GoldInGame() { m_ObjectType = ObjectType::GOLD; }

    // Value of the pick-up, set on each gold template.
    int m_Goldvalue = 1;
    // The trigger volume; the first collider on the object unless a template says otherwise.
    engine::Ref<engine::Collider> col_Owner;

    void Awake() override;
    // Spawned again from its pool: takeable again.
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Stops a rise that is under way, so a copy handed out again is not sent back by it.
    void OnDisable() override;
    void Despawn() override;
};

}  // namespace game
