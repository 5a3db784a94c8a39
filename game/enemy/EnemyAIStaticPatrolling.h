#pragma once
// Shows what the turning patrol on the same object is doing: its renderer's colour is red while the patrol
// waits and green while it turns.
#include "game/enemy/AIStaticPatrolling.h"
#include "game/enemy/PatrolLamp.h"

namespace game {

class EnemyAIStaticPatrolling : public PatrolLamp<AIStaticPatrolling> {
  public:
    void Update() override;
};

}  // namespace game
