#pragma once
// Places a gold pick-up of one kind as soon as the map is created: two units above itself, under itself.
#include "game/level/GoldInGameKeys.h"
#include "game/level/SpawnPoint.h"

namespace game {

class GoldInGameSpawnPoint : public SpawnPoint {
  public:
    GoldInGameKeys m_GoldInGameKeys = GoldInGameKeys::GoldInGame1;

    // Height of the pick-up above the spawn point, world units.
    static constexpr float kPickupHeight = 2.0f;

    void Awake() override;
    void Spawn() override;
};

}  // namespace game
