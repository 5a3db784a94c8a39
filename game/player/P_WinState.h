#pragma once
// The hider's win state: a shared, stateless object that forwards each step to the hider.
#include "game/core/IState.h"
#include "game/player/Character.h"

namespace game {

class P_WinState final : public SharedState<P_WinState, Character> {
  public:
    void Enter(Character& owner) override { owner.OnWinEnter(); }
    void Execute(Character& owner) override { owner.OnWinExecute(); }
    void Exit(Character& owner) override { owner.OnWinExit(); }

  private:
    friend SharedState;
    P_WinState() = default;
};

}  // namespace game
