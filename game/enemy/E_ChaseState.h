#pragma once
// The seekers' chase state: one shared, stateless object that forwards each step to the seeker.
#include "game/core/IState.h"
#include "game/enemy/Enemy.h"

namespace game {

class E_ChaseState final : public SharedState<E_ChaseState, Enemy> {
  public:
    void Enter(Enemy& owner) override { owner.OnChaseEnter(); }
    void Execute(Enemy& owner) override { owner.OnChaseExecute(); }
    void Exit(Enemy& owner) override { owner.OnChaseExit(); }

  private:
    friend SharedState;
    E_ChaseState() = default;
};

}  // namespace game
