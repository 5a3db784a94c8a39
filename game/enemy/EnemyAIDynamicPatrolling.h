#pragma once
// Shows what the walking patrol on the same object is doing: its renderer's colour is red while the patrol
// waits and green while it walks, and a white debug line (drawn only when the engine's debug lines are on)
// runs from the object to the checkpoint it is heading for.
#include "game/enemy/AIDynamicPatrolling.h"
#include "game/enemy/PatrolLamp.h"

namespace game {

class EnemyAIDynamicPatrolling : public PatrolLamp<AIDynamicPatrolling> {
  public:
    void Update() override;
};

}  // namespace game
