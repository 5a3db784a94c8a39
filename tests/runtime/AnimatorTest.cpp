/*
 * Sets one Animator's bools and triggers by name and reads them back, between two Engine::Reset
 * calls that keep its object out of other tests.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Animator.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

TEST(AnimatorTest, BoolsAndTriggersByName) {
    Engine::Reset();
    auto* a = GameObject::Create("hider")->AddComponent<Animator>();
    EXPECT_FALSE(a->GetBool("IsRunning"));
    a->SetBool("IsRunning", true);
    EXPECT_TRUE(a->GetBool("IsRunning"));
    a->SetTrigger("Win");
    EXPECT_TRUE(a->IsTriggerSet("Win"));
    EXPECT_TRUE(a->ConsumeTrigger("Win"));
    EXPECT_FALSE(a->ConsumeTrigger("Win")) << "a trigger fires once";
    EXPECT_EQ(a->lastTrigger(), "Win");
    // Consuming Win does not stop its clock, so one 0.5 step reads 0.5.
    Engine::Step(0.5f);
    EXPECT_NEAR(a->secondsSinceTrigger(), 0.5f, 1e-5);
    a->SetTrigger("Die");
    a->ResetTrigger("Die");
    EXPECT_FALSE(a->ConsumeTrigger("Die"));
    Engine::Reset();
}
