#pragma once
// Spawn points 1 and up: a seeker of one kind from its pool, when the level starts.
#include "game/level/EnemyKeys.h"
#include "game/level/SpawnPoint.h"

namespace game {

class EnemySpawnPoint : public SpawnPoint {
  public:
    EnemyKeys m_EnemyKeys = EnemyKeys::Enemy1;

    void Spawn() override;
};

}  // namespace game
