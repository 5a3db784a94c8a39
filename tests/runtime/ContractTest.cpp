// Contracts: in debug and sanitizer builds a broken one stops the program where it broke, naming itself; in
// release it is not even evaluated.
#include <gtest/gtest.h>

#include <functional>

#include "engine/runtime/Component.h"
#include "engine/runtime/Contract.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Runtime.h"

namespace {

// Decides what both tests expect: the death test skips itself when this is false, and the other
// expects no evaluation at all.
constexpr bool kContracts = engine::kContractsChecked;

// Has no behaviour of its own. It is used once on the stack, attached to nothing, and once as the
// owner of a routine.
class Loose : public engine::Component {};

// Suspends once, so a routine started from this still has a resumption ahead of it when its owner
// dies.
engine::Routine WaitAFrame() {
    co_await engine::NextFrame{};
}

TEST(ContractDeathTest, ABrokenContractAbortsAndNamesItself) {
    if (!kContracts) {
        GTEST_SKIP() << "contracts are compiled out of this build";
    }
    // `breakIt` runs in the death test's child process; `says` is a pattern searched for in what
    // that child writes to stderr.
    struct Row {
        const char* what;
        std::function<void()> breakIt;
        const char* says;
    } rows[] = {
        {"an absent handle dereferenced",
         [] {
             const engine::Ref<engine::GameObject> none;
             (void)none->name();
         },
         "Contract broken: dereferenced an absent handle"},
        {"a handle to an object destroyed since",
         [] {
             engine::GameObject* o = engine::GameObject::Create("Gone");
             const engine::Ref<engine::GameObject> gone(o);
             engine::DestroyImmediate(o);
             (void)gone->name();
         },
         "Contract broken: dereferenced an absent handle"},
        {"a child index past the last child",
         [] {
             engine::GameObject* parent = engine::GameObject::Create("Parent");
             // With one child the valid index is 0, so asking for 1 tests the first index outside
             // the range.
             engine::GameObject::Create("Child", &parent->transform());
             (void)parent->transform().GetChild(1);
         },
         "Contract broken: child index out of range"},
        {"a touch that is not there",
         [] {
             engine::Input::Clear();
             (void)engine::Input::GetTouch(0);
         },
         "Contract broken: touch index out of range"},
        {"a component that belongs to no scene object",
         [] {
             Loose loose;
             (void)loose.gameObject();
         },
         "Contract broken: a component used before it is attached"},
        // Every way of destroying a component stops its routines; this one takes the component away behind
        // the runtime's back, as a way that forgot to would.
        {"a routine whose owner died without it being stopped",
         [] {
             engine::GameObject* o = engine::GameObject::Create("Owner");
             Loose* owner = o->AddComponent<Loose>();
             owner->StartCoroutine(WaitAFrame());
             engine::Registry::Kill(*owner);
             // Killing the owner breaks nothing by itself: the contract is about resuming, so
             // frames must run before the parked routine can trip it.
             engine::Engine::Step(1.0f / 90.0f);
             engine::Engine::Step(1.0f / 90.0f);
         },
         "Contract broken: a routine resumed after its owner died"},
    };
    // This style starts the test binary again for each child, which runs this test from its
    // beginning up to its own row. What comes before EXPECT_DEATH must therefore be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        engine::Engine::Reset();
        EXPECT_DEATH(r.breakIt(), r.says);
    }
    engine::Engine::Reset();
}

TEST(Contract, AKeptContractLetsTheProgramGoOnAndReleaseDoesNotEvenEvaluateIt) {
    int evaluated = 0;
    // The comma expression counts an evaluation and still yields true. A release build leaves the
    // count at 0, so a contract's condition must not do work the program depends on.
    LURK_EXPECT((++evaluated, true), "kept");
    EXPECT_EQ(evaluated, kContracts ? 1 : 0);
}

}  // namespace
