/*
 * Turns contacts into bump sounds. Simulation collisions go straight to Bump, while controller
 * hits get there only when a new push begins; Bump then checks the tag and the time counted by
 * Update.
 */
#include "game/player/CharacterJoint.h"

#include "engine/physics/Collider.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "game/services/SoundManager.h"

namespace game {

void CharacterJoint::OnEnable() {
    // Equals the default m_CollideCdMax, so the first bump after enabling sounds at once; with a
    // maximum of 1.5 it would stay silent for half a second.
    m_CollideCd = 1;
    m_Pushing.Reset();
}

void CharacterJoint::Update() {
    if (m_CollideCd < m_CollideCdMax) {
        m_CollideCd += engine::Time::deltaTime();
    }
}

void CharacterJoint::Bump(engine::GameObject& other) {
    if (!other.CompareTag(kObstacleTag) || m_CollideCd < m_CollideCdMax) {
        return;
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundObstacleDynamic(other.transform().position());
    }
    m_CollideCd = 0;
}

void CharacterJoint::OnCollisionEnter(const engine::Collision& collision) {
    if (engine::GameObject* other = collision.gameObject()) {
        Bump(*other);
    }
}

void CharacterJoint::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    engine::Collider* struck = hit.collider.Get();
    if (struck == nullptr) {
        return;
    }
    const int frame = engine::Time::frameCount();
    // A hit on the same collider in this frame or the one before is one long push: after a hit in
    // frame 40, frame 41 continues it and frame 42 starts a new one.
    const bool continuing = m_Pushing.Get() == struck && frame - m_PushFrame <= 1;
    m_Pushing = struck;
    m_PushFrame = frame;
    if (!continuing) {
        Bump(struck->gameObject());
    }
}

}  // namespace game
