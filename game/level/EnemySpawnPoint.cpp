#include "game/level/EnemySpawnPoint.h"

#include "game/level/InGameObjectsManager.h"
#include "game/level/PrefabManager.h"

namespace game {

void EnemySpawnPoint::Spawn() {
    engine::GameObject* seeker =
        PrefabManager::Instance()->SpawnEnemyPool(ToString(m_EnemyKeys), Owner().position());
    if (seeker == nullptr) {
        return;
    }
    // The map's heading for this seeker: guards look where the level's designer pointed them.
    seeker->transform().SetRotation(Owner().rotation());
    if (auto* enemy = seeker->GetComponent<InGameObject>()) {
        InGameObjectsManager::Instance()->m_Enemies.emplace_back(enemy);
    }
}

}  // namespace game
