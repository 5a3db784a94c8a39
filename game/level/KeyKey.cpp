/*
 * Spins the key and turns the hider's touch into a claim: the key hides, the shared count rises
 * and goes out as an event.
 */
#include "game/level/KeyKey.h"

#include "engine/runtime/Time.h"
#include "game/core/EventManagerWithParam.h"
#include "game/level/LevelLinks.h"

namespace game {

void KeyKey::SetActive(bool active) {
    gameObject().SetActive(active);
}

void KeyKey::Update() {
    Owner().Rotate(engine::Vec3(0, kSpinSpeed * engine::Time::deltaTime(), 0));
}

void KeyKey::OnTriggerEnter(engine::Collider& other) {
    if (!IsChar(other)) {
        return;  // seekers walk through keys
    }
    const engine::Vec3 where = Owner().position();
    SetActive(false);
    // The raised count doubles as the next key's index: touching key 0 sends 1.
    ++m_KeyNo;
    EventManagerWithParam<int>::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY, m_KeyNo);
    if (LevelLinks::PlaySoundGetGold) {
        LevelLinks::PlaySoundGetGold(where);
    }
}

}  // namespace game
