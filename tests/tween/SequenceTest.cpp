// Sequences: placement of items, the order of their callbacks, items passed in one update, loops, targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Each test starts from a reset engine with one object, builds a sequence and then moves time on
// by hand with Frames or Engine::Step, so results don't depend on the real clock. Callbacks write
// to log, so their exact order can be compared.
class SequenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        obj = GameObject::Create("obj");
    }
    void TearDown() override { Engine::Reset(); }
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            Engine::Step(dt);
        }
    }
    // A callback that writes `what` to the log.
    auto Note(const char* what) {
        // Keeps the pointer and not a copy of the text, so what must outlive the callback; string
        // literals do.
        return [this, what] { log.emplace_back(what); };
    }
    Transform& tf() { return obj->transform(); }
    GameObject* obj = nullptr;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

// Join places J at the start of A, not at its end. The timeline is A 0 - 0.2, J 0 - 0.1, B 0.2 -
// 0.4, with callbacks at 0.1 and 0.2; in steps of 0.05 s these times fall on frames 2, 4 and 8.
TEST_F(SequenceTest, StepsAndCallbacksFireInTimelineOrder) {
    Tweens::NewSequence()
        .Append(Tweens::MoveX(tf(), 1, 0.2f).OnStart(Note("A start")).OnComplete(Note("A done")))
        .Join(Tweens::Scale(tf(), 2.0f, 0.1f).OnStart(Note("J start")).OnComplete(Note("J done")))
        .AppendCallback(Note("callback at 0.2"))
        .Append(Tweens::MoveY(tf(), 1, 0.2f).OnStart(Note("B start")).OnComplete(Note("B done")))
        .InsertCallback(0.1f, Note("callback at 0.1"))
        .OnStart(Note("sequence start"))
        .OnComplete(Note("sequence done"));
    std::vector<Lines> perFrame;
    for (int i = 0; i < 9; ++i) {
        log.clear();
        Engine::Step(0.05f);
        perFrame.push_back(log);
    }
    // Row 4 is time 0.2, where three things meet: the ending item reports first, then the callback
    // placed there, then the item that begins. In row 2 J likewise ends before the callback
    // inserted at 0.1.
    const std::vector<Lines> expected = {
        {"sequence start", "A start", "J start"},
        {"J done", "callback at 0.1"},
        {},
        {"A done", "callback at 0.2", "B start"},
        {},
        {},
        {},
        {"B done", "sequence done"},
        {},
    };
    EXPECT_EQ(perFrame, expected);
    EXPECT_EQ(tf().position(), Vec3(1, 1, 0));
    EXPECT_EQ(tf().localScale(), Vec3(2));
}

// One step of 1 s passes the whole 0.3 s timeline, yet each item must be brought to its end before
// the next one begins.
TEST_F(SequenceTest, ItemsPassedInOneUpdateReachTheirEndValuesInStartOrder) {
    float xWhenBStarted = -1;
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::MoveX(tf(), 1, 0.1f).OnStart(Note("A start")).OnComplete(Note("A done")))
                     .AppendCallback(Note("callback"))
                     .Append(Tweens::MoveX(tf(), 5, 0.1f)
                                 .OnStart([&] {
                                     xWhenBStarted = tf().position().x;
                                     log.emplace_back("B start");
                                 })
                                 .OnComplete(Note("B done")))
                     .Append(Tweens::Scale(tf(), 3.0f, 0.1f).OnComplete(Note("C done")))
                     .OnComplete(Note("sequence done"));
    Engine::Step(1.0f);
    EXPECT_EQ(log, (Lines{"A start", "A done", "callback", "B start", "B done", "C done", "sequence done"}));
    EXPECT_EQ(xWhenBStarted, 1.0f);  // B read its start from A's end
    EXPECT_EQ(tf().position().x, 5.0f);
    EXPECT_EQ(tf().localScale(), Vec3(3));
    EXPECT_FALSE(s.IsActive());
}

// The HUD counter pulse: up to twice the size and back, the text changing when the way back starts.
Sequence Pulse(Transform& text, std::string* label, std::string value) {
    // The callback copies value but holds label as a pointer, so the string must live until the
    // sequence is over. The second Scale has no start of its own: it begins from the scale it
    // finds at 0.25 s.
    return Tweens::NewSequence()
        .Append(Tweens::Scale(text, Vec3(2), 0.25f))
        .Append(Tweens::Scale(text, Vec3(1), 0.25f).OnStart([label, value] { *label = value; }));
}

// 0.2 s is 0.8 of the first step, so the scale is 1 + 0.96 = 1.96 with OutQuad, the default ease.
// Frame 3, at 0.3 s, passes 0.25 and changes the label; frame 5 ends the pulse.
TEST_F(SequenceTest, APulseChangesItsTextWhenTheSecondStepStartsAndEndsAtRest) {
    std::string label = "0";
    Pulse(tf(), &label, "5");
    Frames(2, 0.1f);
    EXPECT_EQ(label, "0");
    EXPECT_NEAR(tf().localScale().x, 1 + EaseValue(kDefaultEase, 0.8f), 1e-5);
    Frames(1, 0.1f);
    EXPECT_EQ(label, "5");
    Frames(2, 0.1f);
    EXPECT_EQ(tf().localScale(), Vec3(1));
}

// The second pulse runs 0.1 s behind the first. In frame 2 the first writes 1.96, and the newer
// one, 0.4 through its step, writes 1.96 + 0.04 * 0.64 = 1.9856. The labels change in frames 3 and
// 4, so 10 stays.
TEST_F(SequenceTest, OverlappingPulsesOnOneTextEndWithTheNewestAndAtRest) {
    std::string label = "0";
    Pulse(tf(), &label, "5");
    Frames(1, 0.1f);
    Pulse(tf(), &label, "10");
    Frames(1, 0.1f);
    // The newer pulse started from where the first had just put the text this frame, and its value is the
    // one that shows.
    const float first = 1 + EaseValue(kDefaultEase, 0.8f);
    EXPECT_NEAR(tf().localScale().x, first + (2 - first) * EaseValue(kDefaultEase, 0.4f), 1e-5);
    Frames(1, 0.1f);
    EXPECT_EQ(label, "5");
    Frames(1, 0.1f);
    EXPECT_EQ(label, "10");
    Frames(5, 0.1f);
    EXPECT_EQ(tf().localScale(), Vec3(1));
}

// The closing interval is appended at 0.6, where the joined move ends, and not at 0.4. Insert at 0
// shifts nothing.
TEST_F(SequenceTest, JoinInsertAndIntervalsPlaceItemsOnTheTimeline) {
    GameObject* b = GameObject::Create("b");
    Sequence s = Tweens::NewSequence()
                     .AppendInterval(0.2f)
                     .Append(Tweens::MoveX(tf(), 1, 0.2f).SetEase(Ease::Linear))          // 0.2 - 0.4
                     .Join(Tweens::MoveX(b->transform(), 1, 0.4f).SetEase(Ease::Linear))  // 0.2 - 0.6
                     .Insert(0.0f, Tweens::MoveY(tf(), 1, 0.1f).SetEase(Ease::Linear))    // 0 - 0.1
                     .AppendInterval(0.3f);                                               // end: 0.9
    EXPECT_FLOAT_EQ(s.Duration(), 0.9f);
    Frames(1, 0.1f);
    EXPECT_EQ(tf().position(), Vec3(0, 1, 0));
    Frames(2, 0.1f);
    EXPECT_NEAR(tf().position().x, 0.5f, 1e-5);
    EXPECT_NEAR(b->transform().position().x, 0.25f, 1e-5);
    Frames(5, 0.1f);
    EXPECT_TRUE(s.IsActive());  // the closing interval still runs
    Frames(1, 0.1f);
    EXPECT_FALSE(s.IsActive());
}

// The rewind puts x back to 0 and keeps that start: had the item read it again at 1, x would stay
// at 1. OnStepComplete runs once for each loop, OnComplete once after the last.
TEST_F(SequenceTest, RestartLoopsRewindTheItemsAndFireTheirCallbacksEachTime) {
    int steps = 0;
    Tweens::NewSequence()
        .Append(
            Tweens::MoveX(tf(), 1, 0.2f).SetEase(Ease::Linear).OnStart(Note("go")).OnComplete(Note("there")))
        .AppendCallback(Note("tick"))
        .SetLoops(2)
        .OnStepComplete([&] { ++steps; })
        .OnComplete(Note("done"));
    Frames(3, 0.1f);  // the second loop has begun: back at the start and half way again
    EXPECT_NEAR(tf().position().x, 0.5f, 1e-5);
    Frames(1, 0.1f);
    EXPECT_EQ(log, (Lines{"go", "there", "tick", "go", "there", "tick", "done"}));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(tf().position().x, 1.0f);
}

// The way back also reverses the order of the items: from (1, 1) y falls first and x follows, so
// frame 5 equals frame 3.
TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackAndEndAtTheStart) {
    tf().SetPosition({0, 0, 0});
    Tweens::NewSequence()
        .Append(Tweens::MoveX(tf(), 1, 0.2f).SetEase(Ease::Linear))
        .Append(Tweens::MoveY(tf(), 1, 0.2f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    std::vector<Vec3> seen;
    for (int i = 0; i < 8; ++i) {
        Engine::Step(0.1f);
        seen.push_back(tf().position());
    }
    const std::vector<Vec3> expected = {{0.5f, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {1, 1, 0},
                                        {1, 0.5f, 0}, {1, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(glm::length(seen[i] - expected[i]), 0, 1e-5) << "frame " << i + 1;
    }
}

// Ten more frames make 1 s, well past the pulse's 0.5 s, so a sequence still running would have
// set the label and completed.
TEST_F(SequenceTest, ASequenceOnADestroyedTargetFiresNothingMore) {
    std::string label = "0";
    bool done = false;
    Sequence s = Pulse(tf(), &label, "7").OnComplete([&] { done = true; });
    Frames(1, 0.1f);
    Destroy(obj);
    Frames(10, 0.1f);
    EXPECT_EQ(label, "0");
    EXPECT_FALSE(done);
    EXPECT_FALSE(s.IsActive());
}

// Three additions are refused with one logged line each: an item that already belongs to first,
// one added after first has run, and one that loops without end. A refused item adds no time, so
// second lasts just its 0.05 s interval.
TEST_F(SequenceTest, ItemsCannotBeAddedOnceItRunsNorToTwoSequences) {
    LogCapture capture;
    Tween shared = Tweens::MoveX(tf(), 1, 0.1f);
    Sequence first = Tweens::NewSequence().Append(shared);
    Sequence second = Tweens::NewSequence().Append(shared).AppendInterval(0.05f);
    EXPECT_FLOAT_EQ(first.Duration(), 0.1f);
    EXPECT_FLOAT_EQ(second.Duration(), 0.05f);
    Frames(1, 0.01f);
    first.Append(Tweens::MoveY(tf(), 1, 0.1f));
    EXPECT_FLOAT_EQ(first.Duration(), 0.1f);
    Sequence endless = Tweens::NewSequence().Append(Tweens::MoveZ(tf(), 1, 0.1f).SetLoops(-1));
    EXPECT_FLOAT_EQ(endless.Duration(), 0.0f);
    EXPECT_EQ(capture.Count("Sequence:"), 3);
}

// Kill(true) does its work before it returns: the log is checked with no frame in between. The
// later frames show that nothing fires twice.
TEST_F(SequenceTest, KillWithCompleteBringsEveryItemToItsEndAndFiresTheCallbacks) {
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::MoveX(tf(), 1, 1.0f).OnComplete(Note("A done")))
                     .AppendCallback(Note("callback"))
                     .Append(Tweens::MoveX(tf(), 3, 1.0f).OnComplete(Note("B done")))
                     .OnComplete(Note("sequence done"));
    Frames(2, 0.1f);
    s.Kill(true);
    EXPECT_EQ(log, (Lines{"A done", "callback", "B done", "sequence done"}));
    EXPECT_EQ(tf().position().x, 3.0f);
    EXPECT_FALSE(s.IsActive());
    Frames(2, 0.1f);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(SequenceTest, AKilledItemIsSkippedAndTheRestPlaysOn) {
    Tween a = Tweens::MoveX(tf(), 1, 0.2f).OnComplete(Note("A done"));
    Tweens::NewSequence().Append(a).Append(Tweens::MoveY(tf(), 1, 0.2f).OnComplete(Note("B done")));
    Frames(1, 0.1f);
    EXPECT_TRUE(a.IsActive());  // alive as long as its sequence is
    a.Kill();
    Frames(4, 0.1f);
    EXPECT_EQ(log, (Lines{"B done"}));
    EXPECT_LT(tf().position().x, 1.0f);
    EXPECT_EQ(tf().position().y, 1.0f);
}

// Phase and clock are set on the outer sequence alone, yet the inner one moves on at time scale 0:
// nested items follow the outer sequence's clock.
TEST_F(SequenceTest, SequencesNestAndRunOnRealTimeInTheLatePhase) {
    Sequence inner = Tweens::NewSequence()
                         .Append(Tweens::MoveX(tf(), 1, 0.1f).OnComplete(Note("inner A")))
                         .Append(Tweens::MoveX(tf(), 2, 0.1f).OnComplete(Note("inner B")));
    Tweens::NewSequence()
        .Append(Tweens::MoveY(tf(), 1, 0.1f).OnComplete(Note("outer first")))
        .Append(inner)
        .AppendCallback(Note("outer last"))
        .SetUpdate(UpdatePhase::Late, true);
    Time::SetTimeScale(0);
    Frames(3, 0.1f);
    EXPECT_EQ(log, (Lines{"outer first", "inner A", "inner B", "outer last"}));
    EXPECT_EQ(tf().position(), Vec3(2, 1, 0));
}

}  // namespace
