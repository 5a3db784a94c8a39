#include "game/core/StateMachine.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/runtime/Contract.h"
#include <string>
#include <vector>

namespace {

using game::IState;
using game::SharedState;
using game::StateMachine;

struct Walker;

// Shared states that forward each step to the owner, naming themselves.
template <char Name>
class Step final : public SharedState<Step<Name>, Walker> {
  public:
    void Enter(Walker& w) override;
    void Execute(Walker& w) override;
    void Exit(Walker& w) override;

  private:
    // The base builds the one shared instance, so it needs access to the private constructor.
    friend SharedState<Step<Name>, Walker>;
    Step() = default;
};
using A = Step<'A'>;
using B = Step<'B'>;
using C = Step<'C'>;

struct Walker {
    StateMachine<Walker> machine{*this};
    std::string name = "w";
    std::vector<std::string> journal;
    // Run once when the named step happens ("Enter A"), then forgotten.
    std::string hookAt;
    std::function<void()> hook;

    void On(const char* step, char state) {
        const std::string entry = std::string(step) + " " + state;
        journal.push_back(entry);
        if (hook && entry == hookAt) {
            // The hook is emptied before it runs, since the change it makes can reach the same
            // step again, as happens with Exit A in PreviousStateIsReadAfterExit. The explicit
            // nullptr is needed because a moved-from std::function has no specified content.
            auto run = std::move(hook);
            hook = nullptr;
            run();
        }
    }
};

// These bodies come after Walker because they call On, which needs the complete type.
template <char Name>
void Step<Name>::Enter(Walker& w) {
    w.On("Enter", Name);
}
template <char Name>
void Step<Name>::Execute(Walker& w) {
    w.On("Execute", Name);
}
template <char Name>
void Step<Name>::Exit(Walker& w) {
    w.On("Exit", Name);
}

using Journal = std::vector<std::string>;

TEST(StateMachine, InitEntersWithoutExitingOrRecordingAPrevious) {
    Walker w;
    w.machine.ExecuteStateUpdate();  // nothing current yet
    w.machine.Init(A::Instance());
    w.machine.ExecuteStateUpdate();
    EXPECT_EQ(w.journal, (Journal{"Enter A", "Execute A"}));
    EXPECT_EQ(w.machine.CurrentState(), A::Instance());
    EXPECT_EQ(w.machine.PreviousState(), nullptr);
}

TEST(StateMachine, ChangingToTheCurrentStateDoesNothing) {
    Walker w;
    w.machine.Init(A::Instance());
    w.journal.clear();
    w.machine.ChangeState(A::Instance());
    EXPECT_TRUE(w.journal.empty());
    EXPECT_EQ(w.machine.PreviousState(), nullptr);
}

TEST(StateMachine, SwitchingBackReentersThePreviousStateAndKeepsItRecorded) {
    Walker w;
    w.machine.Init(A::Instance());
    w.machine.ChangeState(B::Instance());
    w.machine.ChangeState(C::Instance());
    EXPECT_EQ(w.machine.PreviousState(), B::Instance());

    w.journal.clear();
    w.machine.SwitchToPrevState();
    EXPECT_EQ(w.journal, (Journal{"Exit C", "Enter B"}));
    EXPECT_EQ(w.machine.CurrentState(), B::Instance());
    // C is not recorded on the way back, so current and previous are both B.
    EXPECT_EQ(w.machine.PreviousState(), B::Instance());
}

// The hider's idle state switches straight to running when there is input.
TEST(StateMachine, AChangeInsideEnterRunsToCompletion) {
    Walker w;
    w.machine.Init(C::Instance());
    w.hookAt = "Enter A";
    w.hook = [&w] { w.machine.ChangeState(B::Instance()); };
    // A is already current when its Enter runs, so the inner change exits A, records it and enters
    // B; nothing is left for the outer change to do.
    w.machine.ChangeState(A::Instance());
    EXPECT_EQ(w.journal, (Journal{"Enter C", "Exit C", "Enter A", "Exit A", "Enter B"}));
    EXPECT_EQ(w.machine.CurrentState(), B::Instance());
    EXPECT_EQ(w.machine.PreviousState(), A::Instance());
}

// After an Exit that changed state itself, the previous state is whatever is current by then.
TEST(StateMachine, PreviousStateIsReadAfterExit) {
    Walker w;
    w.machine.Init(A::Instance());
    w.hookAt = "Exit A";
    w.hook = [&w] { w.machine.ChangeState(B::Instance()); };
    // A is still current while its Exit runs, so the inner change exits it a second time and
    // enters B. The outer change then records B as previous and enters C without calling B's Exit.
    w.machine.ChangeState(C::Instance());
    EXPECT_EQ(w.journal, (Journal{"Enter A", "Exit A", "Exit A", "Enter B", "Enter C"}));
    EXPECT_EQ(w.machine.CurrentState(), C::Instance());
    EXPECT_EQ(w.machine.PreviousState(), B::Instance());
}

// Enter A changes to B, whose Enter changes back to A while A's first Enter still runs: A's entry would run
// again inside itself and the outer one finish after it, thinking B current.
TEST(StateMachineDeathTest, AStateEnteredAgainWhileItsOwnEnterRunsStopsTheProgram) {
    if (!engine::kContractsChecked) {
        GTEST_SKIP() << "contracts are compiled out of this build";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Walker w;
    w.machine.Init(C::Instance());
    w.hookAt = "Enter A";
    w.hook = [&w] {
        w.hookAt = "Enter B";
        w.hook = [&w] { w.machine.ChangeState(A::Instance()); };
        w.machine.ChangeState(B::Instance());
    };
    EXPECT_DEATH(w.machine.ChangeState(A::Instance()),
                 "Contract broken: a state entered again while its own Enter still runs");
}

// A chain of changes inside Enters that never comes back to a state still entering is fine.
TEST(StateMachine, ChangesInsideEntersMayChainOnToOtherStates) {
    Walker w;
    w.machine.Init(C::Instance());
    w.hookAt = "Enter A";
    w.hook = [&w] {
        w.hookAt = "Enter B";
        w.hook = [&w] { w.machine.ChangeState(C::Instance()); };
        w.machine.ChangeState(B::Instance());
    };
    w.machine.ChangeState(A::Instance());
    EXPECT_EQ(w.journal, (Journal{"Enter C", "Exit C", "Enter A", "Exit A", "Enter B", "Exit B", "Enter C"}));
    EXPECT_EQ(w.machine.CurrentState(), C::Instance());
    // Each Enter has finished: entering A again is an ordinary change.
    w.machine.ChangeState(A::Instance());
    EXPECT_EQ(w.machine.CurrentState(), A::Instance());
}

TEST(StateMachine, MisuseWithoutAStateIsIgnored) {
    Walker w;
    w.machine.Init(A::Instance());
    w.machine.SwitchToPrevState();  // nothing recorded yet
    w.machine.ChangeState(nullptr);
    EXPECT_EQ(w.journal, (Journal{"Enter A"}));
    EXPECT_EQ(w.machine.CurrentState(), A::Instance());
}

TEST(StateMachine, SharedStatesForwardToEachMachinesOwner) {
    Walker first;
    Walker second;
    first.machine.Init(A::Instance());
    second.machine.Init(A::Instance());
    first.machine.ChangeState(B::Instance());
    EXPECT_EQ(first.machine.CurrentState(), B::Instance());
    EXPECT_EQ(second.machine.CurrentState(), A::Instance());
    EXPECT_EQ(first.journal, (Journal{"Enter A", "Exit A", "Enter B"}));
    EXPECT_EQ(second.journal, (Journal{"Enter A"}));
    EXPECT_EQ(A::Instance(), A::Instance());
    // The casts to the common base are needed because pointers to A and B are unrelated types.
    EXPECT_NE(static_cast<IState<Walker>*>(A::Instance()), static_cast<IState<Walker>*>(B::Instance()));
}

}  // namespace
