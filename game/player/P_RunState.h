#pragma once
// The hider's run state: a shared, stateless object that forwards each step to the hider.
#include "game/core/IState.h"
#include "game/player/Character.h"

namespace game {

class P_RunState final : public SharedState<P_RunState, Character> {
  public:
    void Enter(Character& owner) override { owner.OnRunEnter(); }
    void Execute(Character& owner) override { owner.OnRunExecute(); }
    void Exit(Character& owner) override { owner.OnRunExit(); }

  private:
    friend SharedState;
    P_RunState() = default;
};

}  // namespace game
