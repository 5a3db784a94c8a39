#pragma once
// Spawn point 0 of a map: creates the hider of the selected character and hands it to the camera.
#include "game/level/SpawnPoint.h"

namespace game {

class CharSpawnPoint : public SpawnPoint {
  public:
    void Spawn() override;
};

}  // namespace game
