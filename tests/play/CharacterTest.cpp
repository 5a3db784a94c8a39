// The hider: input only while a level runs, the input scaled to unit length, its four states (including the
// catch that lands while it runs), the turn, the door and deadly ground, the bump sound.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioCapture.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Animator.h"
#include "game/content/Layers.h"
#include "game/core/EventManager.h"
#include "game/level/Door.h"
#include "game/player/CharacterJoint.h"
#include "game/player/P_DieState.h"
#include "game/player/P_IdleState.h"
#include "game/player/P_RunState.h"
#include "game/player/P_WinState.h"
#include "game/services/SoundManager.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using engine::GameObject;
using engine::Vec3;
using game::Character;
using game::CharState;
using game::EventManager;
using game::GameEvent;
using game::Listener;

// Counts what the states do, without changing it.
class CountingCharacter : public Character {
  public:
    int dieEnters = 0;
    int winEnters = 0;
    // Counts the call, then hands on to the game's own code, so the hider under test behaves as it
    // would without the counter. OnWinEnter works the same way.
    void OnDieEnter() override {
        ++dieEnters;
        Character::OnDieEnter();
    }
    void OnWinEnter() override {
        ++winEnters;
        Character::OnWinEnter();
    }
};

// Counts raises of an event for as long as it lives.
class EventCounter {
  public:
    // The listener is bound to this object's address, so a counter has to stay where it was built.
    // The event is kept because the destructor must name the same event and method to take the
    // listener off again.
    explicit EventCounter(game::PlainEvent e) : event_(e) {
        EventManager::AddListener(e, Listener::Of<&EventCounter::Hit>(this));
    }
    ~EventCounter() { EventManager::RemoveListener(event_, Listener::Of<&EventCounter::Hit>(this)); }
    void Hit() { ++count; }
    int count = 0;

  private:
    game::PlainEvent event_;
};

class Hider : public PlayHarness {
  protected:
    // Builds just enough of a level by hand: the managers, the flow object and a floor. The floor
    // box is 1 high and centred at y -0.5, so its top lies at y 0, and it reaches 20 units each
    // way from the origin. No level is running yet; each test that needs one calls StartLevel
    // itself.
    void SetUp() override {
        PlayHarness::SetUp();
        GameObject* root = GameObject::Create("Managers");
        root->AddComponent<game::EventManager2>();
        flow_ = game::GameManager::Instance();
        GameObject* floor = GameObject::Create("Floor");
        floor->AddComponent<engine::BoxCollider>(Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        floor->SetLayer(game::content::Layers::Ground);
    }

    // A hider standing on the floor at `at`, with the game's controller size and speed factor 1.5.
    CountingCharacter* Spawn(Vec3 at = Vec3(0)) {
        GameObject* o = GameObject::Create("Hider");
        o->transform().SetPosition(at);
        auto* cc = o->AddComponent<engine::CharacterController>();
        cc->SetRadius(0.32f);
        cc->SetHeight(1.3f);
        // Half the height of 1.3 is 0.65, which puts the capsule's lower end at the object's
        // origin; adding the skin width lifts it by that gap, so the origin stays at floor level.
        cc->SetCenter({0, 0.65f + cc->skinWidth(), 0});
        o->AddComponent<engine::Animator>();
        auto* hider = o->AddComponent<CountingCharacter>();
        hider->m_MoveSpd = 1.5f;
        return hider;
    }

    // Sets the axes the joystick writes to. A push holds over the following frames until the next
    // call, which is why tests push once and then step many frames.
    static void Stick(float x, float y) {
        engine::Input::SetAxis("Mouse X", x);
        engine::Input::SetAxis("Mouse Y", y);
    }

    // States are shared instances, so comparing pointers is enough. The state machine is checked
    // first, and a hider without one counts as being in no state. Tests use this beside
    // m_CharState because the two can disagree after a catch.
    static bool InState(const Character& c, game::IState<Character>* s) {
        return c.m_StateMachine && c.m_StateMachine->CurrentState() == s;
    }

    game::GameManager* flow_ = nullptr;
};

TEST_F(Hider, BeforeTheLevelStartsTheJoystickMovesNothing) {
    CountingCharacter* hider = Spawn();
    // These frames let the hider settle, so that the start position does not include any movement
    // from standing on the floor.
    Frames(3);
    const Vec3 start = hider->transform().position();
    Stick(1, 0);
    Frames(30);
    EXPECT_EQ(hider->m_MoveInput, Vec3(0));
    EXPECT_FLOAT_EQ(hider->transform().position().x, start.x);
    EXPECT_EQ(hider->m_CharState, CharState::IDLE);
}

TEST_F(Hider, RunsWhilePushedAndIdlesWhenLetGo) {
    CountingCharacter* hider = Spawn();
    flow_->StartLevel();
    Frames(2);
    Stick(0, 1);
    Frames(1);
    EXPECT_EQ(hider->m_CharState, CharState::RUN);
    EXPECT_TRUE(InState(*hider, game::P_RunState::Instance()));
    EXPECT_TRUE(hider->anim_Owner->GetBool("IsRunning"));
    // Ninety frames make up the second, at 4.5 / 90 = 0.05 units each, so the tolerance of 0.15 is
    // worth three frames of running.
    Frames(90);
    // 3 × 1.5 units a second for a second, give or take the first frame.
    EXPECT_NEAR(hider->transform().position().z, 4.5f, 0.15f);
    Stick(0, 0);
    Frames(1);
    EXPECT_EQ(hider->m_CharState, CharState::IDLE);
    EXPECT_FALSE(hider->anim_Owner->GetBool("IsRunning"));
}

TEST_F(Hider, AHalfPushRunsAsFastAsAFullOne) {
    flow_->StartLevel();
    // The same run from a standstill on the ground, pushed halfway and then fully.
    const auto run = [this](float push) {
        // Each run gets a new hider at the origin, so both start from the same spot and
        // standstill. At 4.5 units a second, 45 frames cover about 2.25 units, which is why the
        // full push must pass 2.
        CountingCharacter* hider = Spawn();
        Frames(2);
        const float start = hider->transform().position().z;
        Stick(0, push);
        Frames(45);
        Stick(0, 0);
        const float distance = hider->transform().position().z - start;
        // No frame has run since the stick was let go, so m_MoveInput still holds the value of the
        // last pushed frame.
        EXPECT_FLOAT_EQ(glm::length(hider->m_MoveInput), 1.0f);
        // Removed at once, so the second hider does not start inside the first.
        engine::DestroyImmediate(&hider->gameObject());
        return distance;
    };
    const float half = run(0.5f);
    const float full = run(1.0f);
    EXPECT_GT(full, 2.0f);
    EXPECT_NEAR(half, full, 1e-3f);
}

TEST_F(Hider, InTheAirThePushIsPulledDownByATenthOfGravity) {
    // Three units above the floor, the hider is still in the air after the single frame below.
    CountingCharacter* hider = Spawn({0, 3, 0});
    flow_->StartLevel();
    Stick(1, 0);
    Frames(1);
    // With a gravity of -9.81, for example, the pull is -0.981; (1, -0.981) scaled to unit length
    // is about (0.71, -0.70), so the sideways part drops from 1 to 0.71.
    const float g = engine::Physics::gravity().y / 10.0f;
    const Vec3 expected = glm::normalize(Vec3(1, g, 0));
    EXPECT_NEAR(hider->m_MoveInput.x, expected.x, 1e-5f);
    EXPECT_NEAR(hider->m_MoveInput.y, expected.y, 1e-5f);
    EXPECT_LT(hider->m_MoveInput.x, 1.0f) << "less of the push goes sideways";
}

TEST_F(Hider, ACatchWhileStandingStillKillsTheHiderNextFrame) {
    CountingCharacter* hider = Spawn();
    flow_->StartLevel();
    Frames(2);
    // The event only sets m_DisableMove on the hider; the change of state waits for its next
    // frame, which is why the checks are split around Frames(1).
    EventManager::CallEvent(GameEvent::CHAR_SPOTTED);
    EXPECT_TRUE(hider->m_DisableMove);
    EXPECT_EQ(hider->m_CharState, CharState::IDLE) << "nothing happens before the hider's own frame";
    Frames(1);
    EXPECT_TRUE(InState(*hider, game::P_DieState::Instance()));
    EXPECT_EQ(hider->m_CharState, CharState::DIE);
    EXPECT_EQ(hider->dieEnters, 1);
}

TEST_F(Hider, ACatchWhileRunningEndsInTheDieStateReadingIdleWithTheTriggerFiredTwice) {
    CountingCharacter* hider = Spawn();
    flow_->StartLevel();
    Stick(1, 0);
    Frames(3);
    ASSERT_EQ(hider->m_CharState, CharState::RUN);
    // The catcher raises first, then clears the running flag.
    flow_->EndLevel(GameEvent::CHAR_SPOTTED);
    // Taken after the catch and before the hider's next frame, so any step made in that frame
    // would show up as a difference.
    const Vec3 at = hider->transform().position();
    Frames(1);
    EXPECT_TRUE(InState(*hider, game::P_DieState::Instance()));
    // After a catch on the run m_CharState reads IDLE although the state machine is in the die
    // state, so here only the state machine tells that the hider is dead.
    EXPECT_EQ(hider->m_CharState, CharState::IDLE);
    EXPECT_EQ(hider->dieEnters, 2);
    EXPECT_EQ(hider->m_MoveInput, Vec3(0));
    EXPECT_FLOAT_EQ(hider->transform().position().x, at.x) << "the zeroed input moves nothing";
    EXPECT_EQ(engine::Input::GetAxis("Mouse X"), 0.0f) << "the joystick's axes are reset";
    // Ten more frames show that the second entry is the last one and that the hider does not leave
    // the die state.
    Frames(10);
    EXPECT_TRUE(InState(*hider, game::P_DieState::Instance()));
    EXPECT_EQ(hider->dieEnters, 2);
}

TEST_F(Hider, TheTurnTakesTheShorterWayAndNeverOvershoots) {
    struct Row {
        // Angles are in degrees, with 0 facing +Z and 90 facing +X; dt is the length of the frame
        // in seconds.
        float angle;
        Vec3 input;
        float dt;
        float expected;
    };
    // The share turned in a frame is 8 × dt, capped at 1. From 170 to -170 the short way is +20,
    // and 0.05 s covers 0.4 of it, or 8, giving 178. With 0.2 s the share would be 1.6, so the cap
    // stops the turn at 90. The angle is not wrapped: 720 stays 720 and -90 goes on to -162.
    const Row rows[] = {
        {0, {1, 0, 0}, 0.1f, 72},                            // 90° away, 0.8 of it this frame
        {0, {1, 0, 0}, 0.2f, 90},                            // a long frame covers the rest and no more
        {170, {-0.17364818f, 0, -0.98480775f}, 0.05f, 178},  // to -170: 20° the short way, across 180
        {720, {0, 0, 1}, 0.1f, 720},    // already facing +Z two turns on: nothing left to turn
        {-90, {0, 0, -1}, 0.1f, -162},  // to 180 from -90: -90 the short way, 0.8 of it
        {45, {0, 0, 0}, 0.1f, 45},      // no input, no turn
    };
    for (const Row& r : rows) {
        CountingCharacter* hider = Spawn();
        hider->angle = r.angle;
        hider->m_MoveInput = glm::length(r.input) > 0 ? glm::normalize(r.input) : r.input;
        // The step makes r.dt the current frame time, but it also runs the hider's own frame,
        // which clears the input while no level is running. The input is therefore set again
        // before the angle is asked for.
        engine::Engine::Step(r.dt);
        hider->m_MoveInput = glm::length(r.input) > 0 ? glm::normalize(r.input) : r.input;
        EXPECT_NEAR(hider->GetRotateAngle(), r.expected, 0.05f) << "from " << r.angle;
        engine::DestroyImmediate(&hider->gameObject());
    }
}

// A trigger box at `at`: deadly ground, or the door.
GameObject* Trigger(const char* name, Vec3 at, bool door) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(at);
    // The box reaches 1 unit to each side, from the floor to 1 high, and 0.25 before and behind
    // its centre. Placed at z 2, its near face is at 1.75, well within reach of a two-second run.
    o->AddComponent<engine::BoxCollider>(Vec3(0, 0.5f, 0), Vec3(2, 1, 0.5f))->SetTrigger(true);
    if (door) {
        o->AddComponent<game::Door>();
    } else {
        // A door is known by its component, deadly ground by this tag alone.
        o->SetTag("DeadCollider");
    }
    return o;
}

TEST_F(Hider, TouchingTheDoorWinsOnceAndTheHiderStaysInItsWin) {
    EventCounter wins(GameEvent::CHAR_WIN);
    EventCounter spotted(GameEvent::CHAR_SPOTTED);
    Trigger("Door", {0, 0, 2}, true);
    CountingCharacter* hider = Spawn();
    flow_->StartLevel();
    Stick(0, 1);
    ASSERT_TRUE(StepUntil([&] { return wins.count > 0; }, 2));
    EXPECT_FALSE(flow_->LevelRunning());
    EXPECT_TRUE(hider->m_DisableMove);
    EXPECT_EQ(hider->m_CharState, CharState::WIN);
    EXPECT_TRUE(hider->anim_Owner->IsTriggerSet("Win"));
    // The stick is still pushed during these frames, so they show that neither the input nor
    // staying near the door brings a second win.
    Frames(60);
    EXPECT_EQ(wins.count, 1);
    EXPECT_EQ(spotted.count, 0);
    EXPECT_EQ(hider->winEnters, 1);
    EXPECT_EQ(hider->m_CharState, CharState::WIN) << "the win state never looks at m_DisableMove";
    EXPECT_TRUE(InState(*hider, game::P_WinState::Instance()));
}

TEST_F(Hider, DeadlyGroundLosesTheLevelWhileItRunsAndDoesNothingAfter) {
    EventCounter spotted(GameEvent::CHAR_SPOTTED);
    EventCounter wins(GameEvent::CHAR_WIN);
    Trigger("Water", {0, 0, 2}, false);
    CountingCharacter* hider = Spawn();
    flow_->StartLevel();
    Stick(0, 1);
    ASSERT_TRUE(StepUntil([&] { return spotted.count > 0; }, 2));
    EXPECT_FALSE(flow_->LevelRunning());
    Frames(2);
    // Caught while running: dead, though the state reads IDLE (see the catch while running).
    EXPECT_TRUE(InState(*hider, game::P_DieState::Instance()));
    EXPECT_EQ(hider->dieEnters, 2);
    EXPECT_EQ(spotted.count, 1);

    // With the level over, neither a door nor more water does anything.
    Trigger("Door", hider->transform().position(), true);
    Trigger("More water", hider->transform().position() + Vec3(0.5f, 0, 0), false);
    Frames(10);
    EXPECT_EQ(spotted.count, 1);
    EXPECT_EQ(wins.count, 0);
}

TEST_F(Hider, BumpsIntoObstaclesHalfASecondApartPlayOneSound) {
    game::SoundManager::Instance();
    engine::AudioCapture played;
    GameObject* box = GameObject::Create("Box");
    box->SetTag("Obstacle Dynamic");
    auto* collider = box->AddComponent<engine::BoxCollider>();
    GameObject* o = GameObject::Create("Hider");
    auto* joint = o->AddComponent<game::CharacterJoint>();
    // The collision is made by hand and passed straight to the handler, so the times between bumps
    // are exact and do not depend on physics.
    engine::Collision hit;
    hit.collider = collider;
    const auto bumps = [&played] { return played.Count("bump"); };
    joint->OnCollisionEnter(hit);
    EXPECT_EQ(bumps(), 1);
    Seconds(0.5f);
    joint->OnCollisionEnter(hit);
    EXPECT_EQ(bumps(), 1);
    // This bump comes 1.05 s after the one that sounded, though only 0.55 s after the silent one.
    Seconds(0.55f);
    joint->OnCollisionEnter(hit);
    EXPECT_EQ(bumps(), 2);
    // Anything else bumped into is silent.
    box->SetTag("Untagged");
    // Longer than the 1.05 s that was enough above, so the silence here comes from the changed tag
    // and not from the time between bumps.
    Seconds(1.1f);
    joint->OnCollisionEnter(hit);
    EXPECT_EQ(bumps(), 2);
}

}  // namespace
