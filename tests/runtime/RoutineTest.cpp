// Routines: waits, stopping rules, time scale.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

// Has no behaviour of its own; it gives the routines a component, and through it an object, whose
// state decides whether they go on.
class Host : public Component {};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        // Made after Reset, which would destroy it. The pointer is good until a test destroys the
        // object.
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override { Engine::Reset(); }
    void Frames(int n, float dt = 0.01f) {
        for (int i = 0; i < n; ++i) {
            Engine::Step(dt);
        }
    }
    Host* host = nullptr;
};

// Never ends by itself, so the count shows how long it was kept running: one for the start plus
// one for each frame that resumed it. The pointer is to a test's local, which must live as long as
// frames are stepped.
Routine Counter(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

Routine AfterSeconds(float s, bool* done) {
    co_await WaitForSeconds(s);
    *done = true;
}

Routine AfterRealSeconds(float s, bool* done) {
    co_await WaitForSecondsRealtime(s);
    *done = true;
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    int n = 0;
    host->StartCoroutine(Counter(&n));
    // StartCoroutine runs the body up to its first wait, giving 1 before any frame; three frames
    // make it 4.
    EXPECT_EQ(n, 1);
    Frames(3);
    EXPECT_EQ(n, 4);
}

TEST_F(RoutineTest, SecondsWaitEndsOnTheFirstFrameAtOrPastItsTime) {
    bool done = false;
    host->StartCoroutine(AfterSeconds(0.05f, &done));
    // Four frames of 0.01 s reach 0.04 s, short of 0.05 s; the fifth gets there.
    Frames(4);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotUnscaledOnes) {
    bool scaled = false;
    bool unscaled = false;
    host->StartCoroutine(AfterSeconds(0.05f, &scaled));
    host->StartCoroutine(AfterRealSeconds(0.05f, &unscaled));
    Time::SetTimeScale(0);
    // Twenty frames are 0.2 s of real time but no scaled time.
    Frames(20);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(unscaled);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    Time::SetTimeScale(1);
    Frames(6);
    EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedButNotWhenTheComponentIsDisabled) {
    int n = 0;
    host->StartCoroutine(Counter(&n));
    host->SetEnabled(false);
    Frames(2);
    // One at the start and two more from the frames.
    EXPECT_EQ(n, 3) << "disabling the component does not stop it";
    host->gameObject().SetActive(false);
    Frames(2);
    host->gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(n, 3) << "deactivating the object stops it for good";
    // Switching the object on again doesn't revive the routine, because it was removed rather than
    // paused.
    EXPECT_EQ(Engine::Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDestroyed) {
    int n = 0;
    host->StartCoroutine(Counter(&n));
    Destroy(&host->gameObject());
    Frames(3);
    // Destroy takes effect at the end of the frame, so the count goes from 1 to 2 and the later
    // two frames add nothing.
    EXPECT_EQ(n, 2) << "it still ran in the frame of the request";
    EXPECT_EQ(Engine::Routines().Count(), 0u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
    LogCapture log;
    host->gameObject().SetActive(false);
    int n = 0;
    EXPECT_FALSE(host->StartCoroutine(Counter(&n)));
    // A refused routine doesn't even run to its first wait.
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(log.Contains("inactive"));
}

std::vector<std::string> g_order;

Routine Inner() {
    g_order.push_back("inner-begin");
    co_await NextFrame{};
    g_order.push_back("inner-end");
}

Routine Outer() {
    g_order.push_back("outer-begin");
    co_await Inner();
    g_order.push_back("outer-end");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsANestedStep) {
    g_order.clear();
    host->StartCoroutine(Outer());
    EXPECT_EQ(g_order, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    Frames(1);
    // The outer routine goes on in the same frame in which the inner one ends.
    EXPECT_EQ(g_order, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, StoppingANestedRoutineDestroysTheWholeChain) {
    g_order.clear();
    RoutineId id = host->StartCoroutine(Outer());
    // The id is the outer routine's while the inner one is suspended; stopping it must also drop
    // the inner, so neither "end" is written.
    host->StopCoroutine(id);
    Frames(2);
    EXPECT_EQ(g_order, (std::vector<std::string>{"outer-begin", "inner-begin"}));
}

class EndOfFrameProbe : public Component {
  public:
    void LateUpdate() override { log.push_back("late"); }
    std::vector<std::string> log;
};

// Writes to the same list as the probe's LateUpdate, so the list shows which comes first within a
// frame.
Routine AtEndOfFrame(std::vector<std::string>* log, int times) {
    for (int i = 0; i < times; ++i) {
        co_await EndOfFrame{};
        log->push_back("end");
    }
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOncePerFrame) {
    auto* probe = host->gameObject().AddComponent<EndOfFrameProbe>();
    host->StartCoroutine(AtEndOfFrame(&probe->log, 2));
    Frames(3);
    // Three frames but two waits, so the last "late" stands alone.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"late", "end", "late", "end", "late"}));
}

Routine SelfDeactivating(Host* h, int* n) {
    ++*n;
    co_await NextFrame{};
    h->gameObject().SetActive(false);
    ++*n;  // the step that deactivates still finishes
    co_await NextFrame{};
    ++*n;
}

TEST_F(RoutineTest, ARoutineDeactivatingItsOwnObjectEndsSafely) {
    int n = 0;
    host->StartCoroutine(SelfDeactivating(host, &n));
    Frames(3);
    // One before the first wait and one in the step that deactivates; the third increment is never
    // reached.
    EXPECT_EQ(n, 2);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    bool done = false;
    // The pointers are parameters, which the coroutine frame copies. Captures would stay in the
    // lambda object, which would then have to outlive the routine.
    auto r = [](bool* f, bool* d) -> Routine {
        co_await WaitUntil([f] { return *f; });
        *d = true;
    };
    host->StartCoroutine(r(&flag, &done));
    Frames(2);
    EXPECT_FALSE(done);
    flag = true;
    Frames(1);
    EXPECT_TRUE(done);
}

}  // namespace
