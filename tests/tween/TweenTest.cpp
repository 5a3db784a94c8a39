// Single tweens: timing and exact ends, start values, phases and time, several tweens on one property,
// destroyed targets, rotations, loops, killing and the pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenService.h"

using namespace engine;

namespace {

// Each test starts from a reset engine with one object, makes tweens on it or on objects of its
// own, and steps the frames by hand. Expected values are worked out from the time passed, so
// changing a frame length or a count means working them out again.
class TweenTest : public ::testing::Test {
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
    // Looks obj up on each call, so it follows a test that puts a new object there after an engine
    // reset.
    Transform& tf() { return obj->transform(); }
    GameObject* obj = nullptr;
};

// Writes what it sees of its object's x in Update and LateUpdate, and can make a tween in a chosen frame.
class Watcher : public Component {
  public:
    std::vector<float> inUpdate, inLate;
    // The default matches no frame, so a Watcher makes no tween unless a test asks for one.
    int makeAtFrame = -1;
    Tween made;
    // Records x before it may make the tween, so inUpdate holds what earlier frames left behind.
    void Update() override {
        inUpdate.push_back(transform().position().x);
        if (Time::frameCount() == makeAtFrame) {
            made = Tweens::MoveX(transform(), 1.0f, 0.3f).SetEase(Ease::Linear);
        }
    }
    void LateUpdate() override { inLate.push_back(transform().position().x); }
};

// After two frames OutQuad gives 1 - (1/3)^2 = 8/9, so x is 0.1 + 0.6 * 8/9, about 0.633. The end
// is compared exactly: the tween has to land on the given value itself, not on a sum that rounds
// close to it. The last three frames show that OnComplete does not repeat.
TEST_F(TweenTest, ReachesItsEndValueExactlyInTheFrameItsTimeIsUp) {
    // 0.1 s frames sum to slightly less than 0.3 in floats: the tween must still end on the third.
    tf().SetPosition({0.1f, 0, 0});
    int completions = 0;
    Tween t = Tweens::Move(tf(), {0.7f, 2, -3}, 0.3f).OnComplete([&] { ++completions; });
    Frames(2, 0.1f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    const float f = EaseValue(Ease::OutQuad, 2.0f / 3.0f);
    EXPECT_NEAR(tf().position().x, 0.1f + 0.6f * f, 1e-5);
    Frames(1, 0.1f);
    EXPECT_EQ(tf().position(), Vec3(0.7f, 2, -3));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    Frames(3, 0.1f);
    EXPECT_EQ(completions, 1);
}

// Half way from 4 to 10 is 7; a start read when the tween was made would give 5.
TEST_F(TweenTest, ReadsItsStartValueAtItsFirstUpdateNotWhenMade) {
    Tweens::MoveX(tf(), 10, 1.0f).SetEase(Ease::Linear);
    tf().SetPosition({4, 0, 0});  // moved after the tween was made, before it ran
    Frames(5, 0.1f);
    EXPECT_NEAR(tf().position().x, 4 + 6 * 0.5f, 1e-4);
}

// The times count from the end of frame 3: frame 5 is 0.2 of 0.3 s, and frame 6 reaches the end.
// Had frame 3 counted its own 0.1 s, the tween would already be over in frame 5.
TEST_F(TweenTest, AtweenMadeDuringAFrameTakesNoTimeFromIt) {
    auto* w = obj->AddComponent<Watcher>();
    w->makeAtFrame = 3;
    Frames(3, 0.1f);  // made in frame 3's Update, updated in that frame with no time passed
    EXPECT_EQ(tf().position().x, 0.0f);
    Frames(2, 0.1f);
    EXPECT_TRUE(w->made.IsActive());
    EXPECT_NEAR(tf().position().x, 2.0f / 3.0f, 1e-5);
    Frames(1, 0.1f);  // 0.3 s after the frame it was made in
    EXPECT_FALSE(w->made.IsActive());
    EXPECT_EQ(tf().position().x, 1.0f);
}

// Making the tween changes nothing by itself, even with no length; the jump and OnComplete wait
// for the first step, however short.
TEST_F(TweenTest, ZeroLengthTweenJumpsToTheEndOnItsFirstUpdate) {
    bool done = false;
    Tweens::Scale(tf(), 3.0f, 0.0f).OnComplete([&] { done = true; });
    EXPECT_EQ(tf().localScale(), Vec3(1));
    Frames(1, 0.01f);
    EXPECT_EQ(tf().localScale(), Vec3(3));
    EXPECT_TRUE(done);
}

// Both tweens last exactly one frame, so the only difference between the two objects is when in
// that frame the end value is written.
TEST_F(TweenTest, NormalPhaseRunsBeforeLateUpdateAndLatePhaseAfterIt) {
    auto* w = obj->AddComponent<Watcher>();
    GameObject* other = GameObject::Create("other");
    auto* w2 = other->AddComponent<Watcher>();
    Tweens::MoveX(tf(), 1, 0.1f);
    Tweens::MoveX(other->transform(), 1, 0.1f).SetUpdate(UpdatePhase::Late);
    Frames(1, 0.1f);
    // Normal: the frame's LateUpdate already sees the end. Late: only the next frame's Update does.
    EXPECT_EQ(w->inUpdate.back(), 0.0f);
    EXPECT_EQ(w->inLate.back(), 1.0f);
    EXPECT_EQ(w2->inLate.back(), 0.0f);
    EXPECT_EQ(other->transform().position().x, 1.0f);
    Frames(1, 0.1f);
    EXPECT_EQ(w2->inUpdate.back(), 1.0f);
}

// The two frames at time scale 0 take the popup from 1 through 1.025 to 1.05, while the game tween
// uses up none of its 0.2 s. With the scale back at 1 it therefore needs both of the next frames
// to finish.
TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZeroAndGameTimeTweensHold) {
    GameObject* popup = GameObject::Create("popup");
    Tween game = Tweens::MoveX(tf(), 1, 0.2f);
    bool faded = false;
    Tween fade = Tweens::Scale(popup->transform(), 1.05f, 0.2f)
                     .SetEase(Ease::Flash)
                     .SetUpdate(UpdatePhase::Late, true)
                     .OnComplete([&] { faded = true; });
    Time::SetTimeScale(0);
    Frames(1, 0.1f);
    EXPECT_NEAR(popup->transform().localScale().x, 1.025f, 1e-5);  // Flash is linear: half way
    Frames(1, 0.1f);
    EXPECT_TRUE(faded);
    EXPECT_EQ(popup->transform().localScale(), Vec3(1.05f));
    EXPECT_EQ(tf().position().x, 0.0f);
    EXPECT_TRUE(game.IsActive());
    Time::SetTimeScale(1);
    Frames(2, 0.1f);
    EXPECT_EQ(tf().position().x, 1.0f);
    EXPECT_FALSE(fade.IsActive());
}

// The older tween goes from 0 to 10 and is never stopped, just overwritten. After three shared
// frames the newer is 0.6 through: 2 - 12 * 0.6 = -5.2. Once it has ended at -10, the older shows
// again at 0.7 of its own path, which is 7, because it still counts from its own start and not
// from -10.
TEST_F(TweenTest, OfSeveralTweensOnOnePropertyTheNewestRunningOneWins) {
    Tweens::MoveX(tf(), 10, 1.0f).SetEase(Ease::Linear);
    Frames(1, 0.1f);
    Tween newer = Tweens::MoveX(tf(), -10, 0.5f).SetEase(Ease::Linear);
    Frames(3, 0.1f);
    // The newer one started from 2 (where the older had just put it in its first frame) and writes last in
    // every frame.
    EXPECT_NEAR(tf().position().x, 2 + (-10 - 2) * 0.6f, 1e-4);
    Frames(2, 0.1f);
    EXPECT_FALSE(newer.IsActive());
    EXPECT_EQ(tf().position().x, -10.0f);
    Frames(1, 0.1f);  // the older one runs on from here
    EXPECT_NEAR(tf().position().x, 0 + 10 * 0.7f, 1e-4);
}

// Frame 1 gives -0.5 + 0.55 = 0.05. In frame 2 the normal tween writes -1 first, but the late one
// keeps the start it read in frame 1 and puts 0.6 over it.
TEST_F(TweenTest, ALatePhaseTweenWinsOverANewerNormalOne) {
    Tweens::MoveX(tf(), 5, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdatePhase::Late);
    Tweens::MoveX(tf(), -5, 1.0f).SetEase(Ease::Linear);
    Frames(1, 0.1f);
    // The normal one wrote -0.5 first; the late one started from there and has the last word.
    EXPECT_NEAR(tf().position().x, -0.5f + 5.5f * 0.1f, 1e-5);
    Frames(1, 0.1f);
    EXPECT_NEAR(tf().position().x, -0.5f + 5.5f * 0.2f, 1e-5);
}

// The cone colour: every chase frame starts a new 0.25 s tween to the same colour.
TEST_F(TweenTest, ANewColourTweenEveryFrameConvergesAndReusesThePool) {
    struct Cone : Component {
        Color color = Color::White();
    };
    auto* cone = obj->AddComponent<Cone>();
    // The getter and setter use the bare pointer, while the Ref passed first is the tween's
    // target. Each new tween starts from the colour the earlier ones have reached, and none of
    // them is killed here.
    auto startTween = [cone] {
        Tweens::To(
            Ref<Component>(cone), [cone] { return cone->color; }, [cone](const Color& c) { cone->color = c; },
            Color::Red(), 0.25f);
    };
    for (int i = 0; i < 60; ++i) {
        startTween();
        Engine::Step(1.0f / 60);
    }
    EXPECT_NEAR(cone->color.g, 0, 1e-3);
    EXPECT_EQ(cone->color.r, 1.0f);
    // A tween lasts 0.25 s * 60 = 15 frames, so about 15 are alive at once and 20 leaves a little
    // room. The pool must be measured after it has filled; the 120 further tweens then have to fit
    // into the records already there.
    const std::size_t pool = Engine::GetService<TweenService>().PoolSize();
    EXPECT_LE(pool, 20u);  // about 0.25 s worth of frames alive at once
    for (int i = 0; i < 120; ++i) {
        startTween();
        Engine::Step(1.0f / 60);
    }
    EXPECT_EQ(Engine::GetService<TweenService>().PoolSize(), pool);
}

struct Gauge : Component {
    float value = 0;
};

// calls counts writes to the gauge and fired counts the callbacks of both tweens, so either one
// shows a tween outliving its target. The two targets go in different ways, one by
// DestroyImmediate and one by Destroy.
TEST_F(TweenTest, ATweenOnADestroyedTargetStopsWithoutTouchingItAndFiresNothing) {
    auto* gauge = obj->AddComponent<Gauge>();
    Ref<Gauge> ref(gauge);
    int calls = 0;
    int fired = 0;
    Tween valueTween = Tweens::To(
                           Ref<Component>(gauge), [ref] { return ref->value; },
                           [ref, &calls](float v) {
                               ++calls;
                               ref->value = v;  // asserts if the gauge is gone
                           },
                           1.0f, 1.0f)
                           .OnUpdate([&] { ++fired; })
                           .OnComplete([&] { ++fired; });
    GameObject* mover = GameObject::Create("mover");
    Tween moveTween = Tweens::Move(mover->transform(), {5, 5, 5}, 1.0f).OnComplete([&] { ++fired; });
    Frames(2, 0.1f);
    // Taken after two running frames, since the value tween has been writing and firing OnUpdate
    // until now.
    const int callsBefore = calls;
    const int firedBefore = fired;
    DestroyImmediate(gauge);
    Destroy(mover);
    // 2 s is twice the length of either tween, so one that had survived would have completed by
    // now.
    Frames(20, 0.1f);
    EXPECT_EQ(calls, callsBefore);
    EXPECT_EQ(fired, firedBefore);  // no update, and the mover's OnComplete never came
    EXPECT_FALSE(valueTween.IsActive());
    EXPECT_FALSE(moveTween.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// An empty target counts like a destroyed one: the setter is not called in 0.3 s, though the tween
// lasts 0.1 s, and the handle goes inactive.
TEST_F(TweenTest, ATweenMadeForAnAbsentTargetNeverRuns) {
    int calls = 0;
    Tween t = Tweens::To(
        Ref<Component>(), [] { return 0.0f; }, [&](float) { ++calls; }, 1.0f, 0.1f);
    Frames(3, 0.1f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(t.IsActive());
}

// One case, turned for 1 s and read at 0.5 s and at the end. Angles are compared as directions, so
// 0 and 360 count as the same.
struct RotationRow {
    const char* what;
    Vec3 start, end;
    RotateMode mode;
    float halfwayZ;  // with a linear ease
    Vec3 final;      // Euler angles as the transform reads them back
};

// Shortest takes 350 to 10 as a turn of +20, half way at 360, which reads as 0. Beyond360 uses the
// numbers as given: 350 + (10 - 350) / 2 = 180. The same rule puts 0 to 720 at 360 half way, again
// 0, and -90 the short way is at -45, read as 315.
TEST_F(TweenTest, RotationsTurnTheShortWayOrBeyond360AsAsked) {
    const RotationRow rows[] = {
        {"360 the short way does not move", {0, 0, 0}, {0, 0, 360}, RotateMode::Shortest, 0, {0, 0, 0}},
        {"360 beyond is a full turn", {0, 0, 0}, {0, 0, 360}, RotateMode::Beyond360, 180, {0, 0, 0}},
        {"350 to 10 the short way crosses 0", {0, 0, 350}, {0, 0, 10}, RotateMode::Shortest, 0, {0, 0, 10}},
        {"350 to 10 beyond goes back round", {0, 0, 350}, {0, 0, 10}, RotateMode::Beyond360, 180, {0, 0, 10}},
        {"720 beyond halfway is a whole turn", {0, 0, 0}, {0, 0, 720}, RotateMode::Beyond360, 0, {0, 0, 0}},
        {"-90 the short way", {0, 0, 0}, {0, 0, -90}, RotateMode::Shortest, 315, {0, 0, 270}},
    };
    // The reset also takes away the fixture's obj, so each row works on a spinner of its own.
    for (const RotationRow& row : rows) {
        Engine::Reset();
        GameObject* o = GameObject::Create("spinner");
        o->transform().SetEulerAngles(row.start);
        // The OnUpdate lambda holds seen and o by reference; the tween ends in this row's tenth
        // frame, while both still exist.
        std::vector<float> seen;
        Tweens::Rotate(o->transform(), row.end, 1.0f, row.mode).SetEase(Ease::Linear).OnUpdate([&] {
            seen.push_back(o->transform().eulerAngles().z);
        });
        Frames(5, 0.1f);
        const float z = o->transform().eulerAngles().z;
        // Distance around the circle: 359.995 against 0 gives 359.995, and the smaller of that and
        // 360 - 359.995 is 0.005, which passes.
        const float diff = std::fmod(std::fabs(z - row.halfwayZ), 360.0f);
        EXPECT_LT(std::min(diff, 360 - diff), 0.01f) << row.what << ": halfway at " << z;
        Frames(5, 0.1f);
        const Vec3 e = o->transform().eulerAngles();
        for (int i = 0; i < 3; ++i) {
            const float d = std::fmod(std::fabs(e[i] - row.final[i]), 360.0f);
            EXPECT_LT(std::min(d, 360 - d), 0.01f) << row.what << ": axis " << i << " ends at " << e[i];
        }
        // Holds for the first row alone. There the angle must stay at 0 in each update, which the
        // two readings at half way and at the end can't show.
        if (row.mode == RotateMode::Shortest && row.end.z == 360) {
            for (float s : seen) {
                EXPECT_LT(std::min(s, 360 - s), 0.01f) << row.what;
            }
        }
    }
}

// The parent is turned by 90 first, so the local 45 reads as 90 + 45 = 135 in the world. Taken as
// a world angle, 45 would have left the child at -45 locally.
TEST_F(TweenTest, LocalRotationTurnsRelativeToTheParent) {
    GameObject* child = GameObject::Create("child", &tf());
    tf().SetEulerAngles({0, 90, 0});
    Tweens::LocalRotate(child->transform(), {0, 45, 0}, 0.2f);
    Frames(2, 0.1f);
    EXPECT_NEAR(child->transform().localEulerAngles().y, 45, 1e-3);
    EXPECT_NEAR(child->transform().eulerAngles().y, 135, 1e-3);
}

// Each tween may write its own axis and nothing else. If one wrote back a whole position from its
// start, it would undo the other's axis, and z would not be sure to stay at 7.
TEST_F(TweenTest, OneAxisTweensLeaveTheOtherAxesToOthers) {
    // The curved flight of a coin: x and y moved by two tweens with different eases at once.
    tf().SetPosition({0, 0, 7});
    Tweens::MoveY(tf(), 4, 1.0f).SetEase(Ease::InBack);
    Tweens::MoveX(tf(), 2, 1.0f).SetEase(Ease::InQuad);
    Frames(5, 0.1f);
    EXPECT_NEAR(tf().position().x, 2 * EaseValue(Ease::InQuad, 0.5f), 1e-4);
    EXPECT_NEAR(tf().position().y, 4 * EaseValue(Ease::InBack, 0.5f), 1e-4);
    EXPECT_EQ(tf().position().z, 7.0f);
    Frames(5, 0.1f);
    EXPECT_EQ(tf().position(), Vec3(2, 4, 7));
}

// Parent and child move in the same frame. The child's local end is unaffected by the parent, and
// its world position adds both: (10, 0, 5) + (1, 2, 3) = (11, 2, 8).
TEST_F(TweenTest, LocalMoveAndScaleWorkInTheParentsSpace) {
    tf().SetPosition({10, 0, 0});
    GameObject* child = GameObject::Create("child", &tf());
    Tweens::LocalMove(child->transform(), {1, 2, 3}, 0.1f);
    Tweens::Scale(child->transform(), {2, 3, 4}, 0.1f);
    Tweens::LocalMoveZ(tf(), 5, 0.1f);
    Frames(1, 0.1f);
    EXPECT_EQ(child->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(child->transform().position(), Vec3(11, 2, 8));
    EXPECT_EQ(child->transform().localScale(), Vec3(2, 3, 4));
}

// xs also sets how many frames are run, so entries past the last loop check that the value then
// holds.
struct LoopRow {
    const char* what;
    int loops;
    LoopType type;
    std::vector<float> xs;  // after each 0.25 s frame, linear 0 -> 1 over 0.5 s
    int steps;
};

// A loop is two frames long. With Restart, frames 2 and 4 end a loop and already show 0, but frame
// 6 ends the last one and stays at 1. With Yoyo the number of loops decides the final value: two
// end at 0, three at 1.
TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    const LoopRow rows[] = {
        {"restart x3", 3, LoopType::Restart, {0.5f, 0, 0.5f, 0, 0.5f, 1, 1}, 3},
        {"yoyo x2", 2, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0, 0}, 2},
        {"yoyo x3", 3, LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1, 1}, 3},
    };
    for (const LoopRow& row : rows) {
        Engine::Reset();
        GameObject* o = GameObject::Create("looper");
        int steps = 0;
        int completes = 0;
        Tweens::MoveX(o->transform(), 1, 0.5f)
            .SetEase(Ease::Linear)
            .SetLoops(row.loops, row.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        std::vector<float> xs;
        for (std::size_t i = 0; i < row.xs.size(); ++i) {
            Engine::Step(0.25f);
            xs.push_back(o->transform().position().x);
        }
        // A restart at a loop's end shows the next loop's start, except after the last one.
        std::vector<float> expected = row.xs;
        // Exact comparison works because 0.25 and 0.5 have no rounding error as floats; a frame of
        // 0.1 s would need a tolerance.
        EXPECT_EQ(xs, expected) << row.what;
        EXPECT_EQ(steps, row.steps) << row.what;
        EXPECT_EQ(completes, 1) << row.what;
    }
}

// A tween without an end reports -1 as its duration. 4.1 s is 8.2 loops of 0.5 s, and since odd
// loops run forward, Complete ends the ninth at 1. It also fires OnComplete and ends the tween at
// once, with no frame in between.
TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCompleteEndsTheLoopTheyAreIn) {
    int completes = 0;
    Tween t = Tweens::MoveX(tf(), 1, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
    EXPECT_EQ(t.Duration(), -1.0f);
    Frames(41, 0.1f);  // 4.1 s: in the ninth loop, which runs forward
    EXPECT_TRUE(t.IsActive());
    t.Complete();
    EXPECT_EQ(tf().position().x, 1.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

// In frame 5 the delay is just used up: the tween starts and reads 6, but has not moved yet. Five
// frames later it is half way, 6 + 4 * 0.5 = 8. Duration counts the delay in: 0.5 + 1.
TEST_F(TweenTest, DelayHoldsTheTweenAndItReadsItsStartWhenTheDelayIsOver) {
    bool started = false;
    Tween t =
        Tweens::MoveX(tf(), 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
    Frames(3, 0.1f);
    EXPECT_FALSE(started);
    tf().SetPosition({6, 0, 0});
    Frames(2, 0.1f);
    EXPECT_TRUE(started);
    EXPECT_EQ(tf().position().x, 6.0f);
    Frames(5, 0.1f);
    EXPECT_NEAR(tf().position().x, 8.0f, 1e-4);
    EXPECT_FLOAT_EQ(t.Duration(), 1.5f);
}

// The two callbacks add 1 and 10, so a sum of 10 shows that b's alone was fired, and that this
// happened inside Kill.
TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
    GameObject* b = GameObject::Create("b");
    int fired = 0;
    Tween a1 = Tweens::MoveX(tf(), 1, 1.0f).OnComplete([&] { ++fired; });
    Tween b1 = Tweens::MoveX(b->transform(), 1, 1.0f).OnComplete([&] { fired += 10; });
    Frames(3, 0.1f);
    const float aAt = tf().position().x;
    a1.Kill();
    b1.Kill(true);
    EXPECT_EQ(fired, 10);
    EXPECT_EQ(b->transform().position().x, 1.0f);
    Frames(3, 0.1f);
    EXPECT_EQ(tf().position().x, aAt);
    EXPECT_FALSE(a1.IsActive());
    EXPECT_FALSE(b1.IsActive());
}

// All the tweens are killed before their first update, so position and alpha must still be 0 after
// two frames.
TEST_F(TweenTest, KillByTargetStopsEveryTweenOnItAndNoOther) {
    GameObject* other = GameObject::Create("other");
    struct Panel : Component {
        float alpha = 0;
    };
    auto* panel = obj->AddComponent<Panel>();
    Tweens::Move(tf(), {1, 1, 1}, 1.0f);
    Tweens::Scale(tf(), 2.0f, 1.0f);
    Tweens::To(
        Ref<GameObject>(obj), [panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; }, 1.0f,
        1.0f);
    // Changes the same alpha as the tween before it, but names the panel as its target. Killing
    // goes by target and not by the value written, so Kill(tf()) leaves this one to Kill(*panel).
    Tweens::To(
        Ref<Component>(panel), [panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; }, 1.0f,
        1.0f);
    Tween keep = Tweens::Move(other->transform(), {1, 1, 1}, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(*obj));
    EXPECT_EQ(Tweens::Kill(tf()), 3);  // the transform's two and the one targeting the object
    EXPECT_EQ(Tweens::Kill(*panel), 1);
    EXPECT_FALSE(Tweens::IsTweening(*obj));
    Frames(2, 0.1f);
    EXPECT_EQ(tf().position(), Vec3(0));
    EXPECT_EQ(panel->alpha, 0.0f);
    EXPECT_TRUE(keep.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

// Both handles have the same index, so the index alone can't tell the tweens apart. A call through
// the old one has to do nothing: if SetDelay(5) got through, fresh would last 6 s instead of 1.
TEST_F(TweenTest, AnOldHandleNeverReachesTheTweenThatReusedItsRecord) {
    Tween old = Tweens::MoveX(tf(), 1, 0.1f);
    Frames(1, 0.1f);
    ASSERT_FALSE(old.IsActive());
    Tween fresh = Tweens::MoveX(tf(), 2, 1.0f);
    EXPECT_EQ(old.id().index, fresh.id().index);  // the record was reused
    old.Kill();
    old.SetDelay(5);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FLOAT_EQ(fresh.Duration(), 1.0f);
    // And across an engine reset.
    Engine::Reset();
    // The reset took the old object with it, so obj must be replaced before it is used again.
    obj = GameObject::Create("again");
    Tween after = Tweens::MoveX(obj->transform(), 1, 1.0f);
    EXPECT_FALSE(fresh.IsActive());
    EXPECT_TRUE(after.IsActive());
}

// The pause lasts 0.5 s, longer than the whole tween, yet x holds at 0.1 / 0.4 = 0.25 and the
// missing 0.3 s are played afterwards.
TEST_F(TweenTest, PausedTweensHoldAndPlayOnWhereTheyWere) {
    Tween t = Tweens::MoveX(tf(), 1, 0.4f).SetEase(Ease::Linear);
    Frames(1, 0.1f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    Frames(5, 0.1f);
    EXPECT_NEAR(tf().position().x, 0.25f, 1e-5);
    t.Play();
    Frames(3, 0.1f);
    EXPECT_EQ(tf().position().x, 1.0f);
}

// Half way, InQuad gives 0.5 * 0.5 = 0.25 and OutQuad gives 0.75, so one reading tells which ease
// was used. An unknown name is logged.
TEST_F(TweenTest, EasesCanBeChosenByNameAndAnUnknownNameKeepsTheEase) {
    LogCapture log;
    GameObject* b = GameObject::Create("b");
    Tweens::MoveX(tf(), 1, 1.0f).SetEase("InQuad");
    Tweens::MoveX(b->transform(), 1, 1.0f).SetEase("Wobble");
    Frames(5, 0.1f);
    EXPECT_NEAR(tf().position().x, 0.25f, 1e-5);
    EXPECT_NEAR(b->transform().position().x, 0.75f, 1e-5);  // still the default, OutQuad
    EXPECT_TRUE(log.Contains("Wobble"));
}

// Frame 1 shows 1: the new tween takes no time from the update that made it. It then needs two
// frames for its 0.2 s, and the fourth shows that it stays at 0.
TEST_F(TweenTest, ATweenMadeInACompletionCallbackRunsFromTheNextUpdate) {
    std::vector<float> xs;
    Tweens::MoveX(tf(), 1, 0.1f).SetEase(Ease::Linear).OnComplete([this] {
        Tweens::MoveX(tf(), 0, 0.2f).SetEase(Ease::Linear);
    });
    for (int i = 0; i < 4; ++i) {
        Engine::Step(0.1f);
        xs.push_back(tf().position().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{1, 0.5f, 0, 0}));
}

// The small lambda holds two pointers' worth of data, the large one more than 200 bytes, which is
// too much to store in place. Both must still be callable, and moving the large one must keep it
// so.
TEST_F(TweenTest, SmallCallbacksAndGettersAreStoredInsideThePooledTween) {
    struct Big {
        char bytes[200];
    };
    // Cleared to zero, so each call of the large lambda adds exactly 1.
    Big big{};
    int n = 0;
    TweenCallback small([&n, this] { n += obj != nullptr; });
    TweenCallback large([big, &n] { n += big.bytes[0] + 1; });
    EXPECT_TRUE(small.StoredInPlace());
    EXPECT_FALSE(large.StoredInPlace());
    small();
    large();
    EXPECT_EQ(n, 2);
    TweenCallback moved = std::move(large);
    moved();
    EXPECT_EQ(n, 3);
    // Wrapping an empty std::function has to give an empty callback, one that can be tested before
    // the call; calling an empty std::function throws.
    EXPECT_FALSE(static_cast<bool>(TweenCallback(std::function<void()>())));
}

}  // namespace
