#pragma once
// The seekers' catch state: one shared, stateless object that forwards each step to the seeker.
#include "game/core/IState.h"
#include "game/enemy/Enemy.h"

namespace game {

class E_CatchState final : public SharedState<E_CatchState, Enemy> {
  public:
    void Enter(Enemy& owner) override { owner.OnCatchEnter(); }
    void Execute(Enemy& owner) override { owner.OnCatchExecute(); }
    void Exit(Enemy& owner) override { owner.OnCatchExit(); }

  private:
    friend SharedState;
    E_CatchState() = default;
};

}  // namespace game
