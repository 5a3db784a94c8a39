#pragma once
// The seekers' idle state: one shared, stateless object that forwards each step to the seeker.
#include "game/core/IState.h"
#include "game/enemy/Enemy.h"

namespace game {

class E_IdleState final : public SharedState<E_IdleState, Enemy> {
  public:
    void Enter(Enemy& owner) override { owner.OnIdleEnter(); }
    void Execute(Enemy& owner) override { owner.OnIdleExecute(); }
    void Exit(Enemy& owner) override { owner.OnIdleExit(); }

  private:
    friend SharedState;
    E_IdleState() = default;
};

}  // namespace game
