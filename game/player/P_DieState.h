#pragma once
// The hider's die state: a shared, stateless object that forwards each step to the hider.
#include "game/core/IState.h"
#include "game/player/Character.h"

namespace game {

class P_DieState final : public SharedState<P_DieState, Character> {
  public:
    void Enter(Character& owner) override { owner.OnDieEnter(); }
    void Execute(Character& owner) override { owner.OnDieExecute(); }
    void Exit(Character& owner) override { owner.OnDieExit(); }

  private:
    friend SharedState;
    P_DieState() = default;
};

}  // namespace game
