#pragma once
// The seekers' patrol state: one shared, stateless object that forwards each step to the seeker.
#include "game/core/IState.h"
#include "game/enemy/Enemy.h"

namespace game {

class E_PatrolState final : public SharedState<E_PatrolState, Enemy> {
  public:
    void Enter(Enemy& owner) override { owner.OnPatrolEnter(); }
    void Execute(Enemy& owner) override { owner.OnPatrolExecute(); }
    void Exit(Enemy& owner) override { owner.OnPatrolExit(); }

  private:
    friend SharedState;
    E_PatrolState() = default;
};

}  // namespace game
