#pragma once
// The owner's state machine: the current state runs every frame through ExecuteStateUpdate. The machine does
// not own its states; they are shared by every machine of the same owner type.
#include "engine/runtime/Contract.h"
#include "game/core/IState.h"

namespace game {

template <class T>
class StateMachine {
  public:
    explicit StateMachine(T& owner) : m_Owner(&owner) {}

    // Makes the state current and enters it, without exiting anything or recording a previous state.
    void Init(IState<T>* state) {
        curState = state;
        if (curState != nullptr) {
            EnterCurrent();
        }
    }

    // Exits the current state, records it as previous and enters the given one; nothing happens for the state
    // that is already current. An Enter may change state again: that nested change runs to completion and
    // this call then leaves the fields as the nested one set them. It must not lead back to a state whose
    // Enter is still running, which would then run twice over (a broken contract).
    void ChangeState(IState<T>* state) {
        if (state == nullptr || state == curState) {
            return;
        }
        if (curState != nullptr) {
            curState->Exit(*m_Owner);
        }
        prevState = curState;  // read again: the Exit may itself have changed state
        curState = state;
        EnterCurrent();
    }

    // Runs the current state's Execute; owners call it once per frame.
    void ExecuteStateUpdate() {
        if (curState != nullptr) {
            curState->Execute(*m_Owner);
        }
    }

    // Exits the current state and enters the previous one again; the previous state stays recorded. Without a
    // recorded previous state there is nothing to go back to, and nothing happens.
    void SwitchToPrevState() {
        if (prevState == nullptr) {
            return;
        }
        if (curState != nullptr) {
            curState->Exit(*m_Owner);
        }
        curState = prevState;
        EnterCurrent();
    }

    IState<T>* CurrentState() const { return curState; }
    IState<T>* PreviousState() const { return prevState; }
    T& Owner() const { return *m_Owner; }

  private:
    // The Enters running on this machine, innermost first: one a frame of the stack, so nothing allocates.
    struct Entering {
        Entering(StateMachine& machine, IState<T>* state)
            : machine(machine), state(state), outer(machine.entering_) {
            machine.entering_ = this;
        }
        ~Entering() { machine.entering_ = outer; }
        Entering(const Entering&) = delete;
        Entering& operator=(const Entering&) = delete;
        StateMachine& machine;
        IState<T>* state;
        const Entering* outer;
    };

    void EnterCurrent() {
        for (const Entering* e = entering_; e != nullptr; e = e->outer) {
            LURK_EXPECT(e->state != curState, "a state entered again while its own Enter still runs");
        }
        const Entering entering(*this, curState);
        curState->Enter(*m_Owner);
    }

    const Entering* entering_ = nullptr;
    IState<T>* curState = nullptr;
    IState<T>* prevState = nullptr;
    T* m_Owner;
};

}  // namespace game
