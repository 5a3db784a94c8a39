#pragma once
// The hider's idle state: a shared, stateless object that forwards each step to the hider.
#include "game/core/IState.h"
#include "game/player/Character.h"

namespace game {

class P_IdleState final : public SharedState<P_IdleState, Character> {
  public:
    void Enter(Character& owner) override { owner.OnIdleEnter(); }
    void Execute(Character& owner) override { owner.OnIdleExecute(); }
    void Exit(Character& owner) override { owner.OnIdleExit(); }

  private:
    friend SharedState;
    P_IdleState() = default;
};

}  // namespace game
