#include "game/level/GoldInGame.h"

#include "engine/runtime/Time.h"
#include "engine/tween/Tween.h"
#include "game/core/BigNumber.h"
#include "game/core/EventManagerWithParam.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/PrefabManager.h"

namespace game {

void GoldInGame::Awake() {
    InGameObject::Awake();
    if (!col_Owner) {
        col_Owner = GetComponent<engine::Collider>();
    }
}

void GoldInGame::OnEnable() {
    if (engine::Collider* c = col_Owner.Get()) {
        c->SetEnabled(true);
    }
}

void GoldInGame::Update() {
    Owner().Rotate(engine::Vec3(0, kSpinSpeed * engine::Time::deltaTime(), 0));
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
