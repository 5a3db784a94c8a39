#pragma once
// The instant-catch seeker: it never chases and never tints its cone; it catches on the first frame it sees
// the hider on its own floor. On levels 1 to 4 it keeps its post and turns to a new random heading every
// 3 s; from level 5 it wanders like the others (3 s idle, 2 s legs).
#include "game/enemy/Enemy.h"

namespace game {

class Enemy1 : public Enemy {
  public:
    // From this level on the kind wanders instead of turning on its post.
    static constexpr int kFirstWanderingLevel = 5;
    // Hider and seeker closer than this in height stand on the same floor, world units.
    static constexpr float kSameFloorHeight = 0.5f;
    // Seconds of the turn on its post.
    static constexpr float kTurnSeconds = 1.5f;

    void LoadDataConfig() override;
    // Leaves the cone's neutral colour as the template set it.
    void SetFOV() override {}
    void OnIdleExecute() override;
    void OnPatrolExecute() override;

  private:
    // In clear sight on the same floor.
    bool SeesHiderOnItsFloor();
};

}  // namespace game
