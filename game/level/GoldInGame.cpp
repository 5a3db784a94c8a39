#include "game/level/GoldInGame.h"

#include <cmath>
#include <numbers>

#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/tween/Tween.h"
#include "game/core/BigNumber.h"
#include "game/core/EventManagerWithParam.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/LevelMeshes.h"
#include "game/level/PrefabManager.h"

namespace game {

void GoldInGame::Awake() {
    InGameObject::Awake();
    if (!col_Owner) {
        col_Owner = GetComponent<engine::Collider>();
    }
}

namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
}  // namespace

void GoldInGame::OnEnable() {
    if (engine::Collider* c = col_Owner.Get()) {
        c->SetEnabled(true);
    }
    // Handed out again, maybe somewhere else: the swing starts afresh where the coin is placed.
    m_SwingStarted = false;
}

float GoldInGame::SwingPhaseAt(const engine::Vec3& position) {
    // A hash of the tile-scale position: neighbouring coins land far apart in the turn.
    const float h = std::sin(position.x * 12.9898f + position.z * 78.233f) * 43758.5453f;
    return (h - std::floor(h)) * kTau;
}

engine::Vec3 GoldInGame::FaceDirection() const {
    return Owner().rotation() * LevelMeshes::CoinFace();
}

void GoldInGame::Update() {
    if (!m_SwingStarted) {
        m_SwingStarted = true;
        m_SwingClock = 0;
        m_SwingPhase = SwingPhaseAt(Owner().position());
    }
    m_SwingClock += engine::Time::deltaTime();
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return;
    }
    const engine::Vec3 toCamera = camera->transform().position() - Owner().position();
    if (glm::dot(toCamera, toCamera) < 1e-6f) {
        return;
    }
    // Face the camera (the mesh's face turned onto the line to it, its top kept up), then swing about the
    // upright.
    const engine::Quat facing =
        engine::LookRotation(toCamera) * glm::inverse(engine::LookRotation(LevelMeshes::CoinFace()));
    const float swing = glm::radians(kSwingDegrees) * std::sin(kTau * kSwingRate * m_SwingClock + m_SwingPhase);
    Owner().SetRotation(glm::angleAxis(swing, engine::axis::Up) * facing);
}

void GoldInGame::OnTriggerEnter(engine::Collider& other) {
    if (!IsChar(other)) {
        return;  // seekers take nothing
    }
    if (engine::Collider* c = col_Owner.Get()) {
        c->SetEnabled(false);  // cannot be taken twice
    }
    const engine::Vec3 at = Owner().position();
    EventManagerWithParam<BigNumber>::CallEvent(GameEvent::CLAIM_GOLD_IN_GAME,
                                                BigNumber(static_cast<double>(m_Goldvalue), 0));
    if (LevelLinks::PlaySoundGetGold) {
        LevelLinks::PlaySoundGetGold(at);
    }
    // Up two units with the default ease; then back to the pool and off the level's list.
    engine::Ref<GoldInGame> self(this);
    engine::Tweens::Move(Owner(), at + engine::Vec3(0, kRiseHeight, 0), kRiseTime).OnComplete([self] {
        if (GoldInGame* gold = self.Get()) {
            gold->Despawn();
            if (InGameObjectsManager* level = InGameObjectsManager::Instance()) {
                level->RemoveGoldInGame(gold);
            }
        }
    });
}

void GoldInGame::OnDisable() {
    engine::Tweens::Kill(Owner());
}

void GoldInGame::Despawn() {
    PrefabManager::DespawnPool(&gameObject());
}

}  // namespace game
