#pragma once
// A key of the level. Keys are collected in order: the map shows one at a time, and the hider touching it
// counts it and lets the map show the next one (or the door after the last).
#include "engine/physics/ContactListener.h"
#include "game/level/InGameObject.h"

namespace game {

class KeyKey : public InGameObject, public engine::ContactListener {
  public:
    // Keys collected in the current level; the map sets it back to 0 at set-up.
    static inline int m_KeyNo = 0;
    // Degrees per second about the key's own up axis.
    static constexpr float kSpinSpeed = 450.0f;

    KeyKey() { m_ObjectType = ObjectType::KEY; }

    // Shows or hides the key.
    void SetActive(bool active);

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
