/*
 * Puts the selected hider at this point and records it as the level's m_Char before calling
 * OnCharSpawned, so the hook already finds it there.
 */
#include "game/level/CharSpawnPoint.h"

#include "engine/runtime/Log.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/PrefabManager.h"

namespace game {

void CharSpawnPoint::Spawn() {
    const int c = LevelLinks::SelectedCharacter();
    // Characters are numbered from 1, the index passed here from 0: character 3 asks for 2.
    engine::GameObject* hider = PrefabManager::Instance()->SpawnCharacter(Owner().position(), c - 1);
    InGameObjectsManager* level = InGameObjectsManager::Instance();
    if (hider == nullptr) {
        engine::LogError("CharSpawnPoint: no hider template for character " + std::to_string(c));
        level->m_Char.Reset();
        return;
    }
    level->m_Char = hider->GetComponent<InGameObject>();
    if (LevelLinks::OnCharSpawned) {
        LevelLinks::OnCharSpawned(*hider);
    }
}

}  // namespace game
