/*
 * Takes a gold pick-up from its pool while the map is being created, lists it with the level
 * manager and hangs it under this spawn point.
 */
#include "game/level/GoldInGameSpawnPoint.h"

#include "game/level/GoldInGame.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/PrefabManager.h"

namespace game {

void GoldInGameSpawnPoint::Awake() {
    SpawnPoint::Awake();
    Spawn();
}

void GoldInGameSpawnPoint::Spawn() {
    engine::GameObject* pickup =
        PrefabManager::Instance()->SpawnGoldInGamePool(ToString(m_GoldInGameKeys), Owner().position());
    if (pickup == nullptr) {
        return;
    }
    if (auto* gold = pickup->GetComponent<GoldInGame>()) {
        InGameObjectsManager::Instance()->m_GoldInGames.emplace_back(gold);
    }
    pickup->transform().SetParent(&transform(), true);
    // Relative to the parent set just above: an unscaled, upright point at height 1 holds its coin
    // at height 3.
    pickup->transform().SetLocalPosition(engine::Vec3(0, kPickupHeight, 0));
    // The components (x 90, y 0, z 0, w 0) normalised: half a turn about X.
    pickup->transform().SetRotation(glm::normalize(engine::Quat(0, 90, 0, 0)));
}

}  // namespace game
