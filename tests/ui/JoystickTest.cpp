// The floating joystick: appears under the finger inside its zone, dead zone, clamping, keys, resets.
#include <cmath>
#include <initializer_list>

#include "UiFixture.h"

namespace uitest {
namespace {

constexpr float kRadius = 160;

class JoystickTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("HUD", 0);
        // The zone is the lower half of the screen (y 0..960 on the 1080 x 1920 screen).
        zone = CreateUIObject("g_Joystick", &canvas->transform());
        RectOf(*zone).SetAnchors({0, 0}, {1, 0.5f});
        RectOf(*zone).SetSizeDelta({0, 0});
        RectOf(*zone).SetAnchoredPosition({0, 0});
        stick = CreateJoystick("Joystick", &zone->transform(), kRadius);
        x = Input::Axis("Mouse X");
        y = Input::Axis("Mouse Y");
    }
    Vec2 Axes() const { return {Input::GetAxis(x), Input::GetAxis(y)}; }
    bool Shown() const { return stick->background()->gameObject().activeInHierarchy(); }

    Canvas* canvas = nullptr;
    GameObject* zone = nullptr;
    Joystick* stick = nullptr;
    AxisId x, y;
};

TEST_F(JoystickTest, AppearsWhereTheFingerLandsAndHidesWhenItLifts) {
    Frame();
    EXPECT_FALSE(Shown());
    Down({300, 400});
    EXPECT_TRUE(stick->isHeld());
    EXPECT_TRUE(Shown());
    const Vec3 at = stick->background()->transform().position();
    EXPECT_NEAR(at.x, 300, 1e-3f);
    EXPECT_NEAR(at.y, 400, 1e-3f);
    Up({300, 400});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_FALSE(Shown());
    // The other thumb's side of the screen works the same.
    Down({900, 150});
    const Vec3 at2 = stick->background()->transform().position();
    EXPECT_NEAR(at2.x, 900, 1e-3f);
    EXPECT_NEAR(at2.y, 150, 1e-3f);
}

struct PushRow {
    Vec2 offset;  // from where the finger landed, pixels (= canvas units here)
    Vec2 expect;
};

class JoystickPushTest : public JoystickTest, public ::testing::WithParamInterface<PushRow> {};

TEST_P(JoystickPushTest, AxesFollowTheKnobWithDeadZoneAndClamp) {
    const PushRow row = GetParam();
    const Vec2 origin{500, 480};
    Down(origin);
    Move(origin + row.offset);
    EXPECT_NEAR(Axes().x, row.expect.x, 1e-4f) << row.offset.x << "," << row.offset.y;
    EXPECT_NEAR(Axes().y, row.expect.y, 1e-4f) << row.offset.x << "," << row.offset.y;
    EXPECT_NEAR(stick->value().x, row.expect.x, 1e-4f);
    // The knob follows the finger but never leaves the ring.
    const Vec3 knob = stick->knob()->transform().localPosition();
    EXPECT_LE(glm::length(Vec2(knob.x, knob.y)), kRadius + 1e-3f);
    const float push = std::min(glm::length(row.offset), kRadius);
    EXPECT_NEAR(glm::length(Vec2(knob.x, knob.y)), push, 1e-3f);
}

const float kHalf = (0.5f - 0.1f) / 0.9f;  // half-way out, after the 10 % dead zone
const float kDiag = 0.70710678f;

INSTANTIATE_TEST_SUITE_P(
    Pushes, JoystickPushTest,
    ::testing::Values(PushRow{{0, 0}, {0, 0}}, PushRow{{10, 0}, {0, 0}},  // inside the dead zone (16 units)
                      PushRow{{-11, 11}, {0, 0}}, PushRow{{80, 0}, {kHalf, 0}},
                      PushRow{{0, -80}, {0, -kHalf}}, PushRow{{160, 0}, {1, 0}},
                      PushRow{{-320, 0}, {-1, 0}},  // beyond the ring: clamped
                      PushRow{{0, 160}, {0, 1}},    // up the screen is forward
                      PushRow{{-113.137085f, 113.137085f}, {-kDiag, kDiag}},
                      PushRow{{300, 400}, {0.6f, 0.8f}}));  // far out: unit length, direction kept

// A quick flick: the finger comes down and moves before the frame reads it (the platform then reports one
// touch that begins where the finger now is). The ring sits where the finger came down and the axes already
// show the move, in that very frame.
TEST_F(JoystickTest, AFingerThatMovesInTheFrameItLandsSteersAtOnceFromWhereItLanded) {
    Frame();
    Input::BeginFrame();
    Input::PushTouch({0, {300, 400}, TouchPhase::Began});
    Input::PushTouch({0, {400, 400}, TouchPhase::Began});
    Frame();
    ASSERT_TRUE(stick->isHeld());
    const Vec3 at = stick->background()->transform().position();
    EXPECT_NEAR(at.x, 300, 1e-3f);
    EXPECT_NEAR(at.y, 400, 1e-3f);
    EXPECT_NEAR(Axes().x, (100 / kRadius - 0.1f) / 0.9f, 1e-4f);
    EXPECT_EQ(Axes().y, 0);
    EXPECT_EQ(Input::touches().front().downPosition, Vec2(300, 400));
    // The next frame's moves start from there too.
    Move({300, 560});
    EXPECT_NEAR(Axes().y, 1, 1e-5f);
    EXPECT_NEAR(Axes().x, 0, 1e-5f);
    // A finger that lifts and comes down again lands afresh.
    Up({300, 560});
    Down({700, 300});
    EXPECT_EQ(Input::touches().front().downPosition, Vec2(700, 300));
    EXPECT_EQ(Axes(), Vec2(0, 0));
}

TEST_F(JoystickTest, OnlyTouchesThatBeginInsideTheZoneSteer) {
    Down({500, 1400});  // upper half: outside the zone
    EXPECT_FALSE(stick->isHeld());
    Move({500, 500});  // dragging into the zone does not pick it up
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(Axes(), Vec2(0, 0));
    Up({500, 500});

    // A touch that began inside keeps steering when it wanders out of the zone.
    Down({500, 500});
    Move({500, 1500});
    EXPECT_TRUE(stick->isHeld());
    EXPECT_NEAR(Axes().y, 1, 1e-5f);
    Up({500, 1500});

    // A button over the zone takes its taps.
    int pauses = 0;
    MakeButton("Pause", &canvas->transform(), {100, 100}, {120, 120}, &pauses);
    Down({100, 100});
    EXPECT_FALSE(stick->isHeld());
    Up({100, 100});
    EXPECT_EQ(pauses, 1);
}

TEST_F(JoystickTest, KeysDriveTheAxesWhenNoFingerIsOnTheJoystick) {
    struct Row {
        std::vector<Key> keys;
        Vec2 expect;
    };
    const Row rows[] = {
        {{Key::D}, {1, 0}},
        {{Key::Left}, {-1, 0}},
        {{Key::W}, {0, 1}},
        {{Key::Down}, {0, -1}},
        {{Key::W, Key::D}, {kDiag, kDiag}},
        {{Key::A, Key::D}, {0, 0}},
        {{Key::Up, Key::S, Key::Right}, {1, 0}},
        {{}, {0, 0}},
    };
    for (const Row& r : rows) {
        for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
            Input::SetKey(static_cast<Key>(k), false);
        }
        for (Key k : r.keys) {
            Input::SetKey(k, true);
        }
        Idle();
        EXPECT_NEAR(Axes().x, r.expect.x, 1e-5f) << r.keys.size();
        EXPECT_NEAR(Axes().y, r.expect.y, 1e-5f) << r.keys.size();
    }
    // A finger on the joystick overrides the keys.
    Input::SetKey(Key::D, true);
    Down({500, 500});
    Move({500, 340});
    EXPECT_NEAR(Axes().x, 0, 1e-5f);
    EXPECT_NEAR(Axes().y, -1, 1e-5f);
}

TEST_F(JoystickTest, SwitchingTheObjectOffLetsGoAndZeroesTheAxes) {
    Down({500, 500});
    Move({660, 500});
    ASSERT_NEAR(Axes().x, 1, 1e-5f);
    zone->SetActive(false);  // the HUD hides g_Joystick (pause, win, catch)
    EXPECT_EQ(Axes(), Vec2(0, 0));
    Input::SetKey(Key::W, true);
    Move({700, 500});
    EXPECT_EQ(Axes(), Vec2(0, 0));  // nothing publishes while it is off, keys included

    // Back on with the same finger still down: that finger does not steer; a new touch does.
    Input::SetKey(Key::W, false);
    zone->SetActive(true);
    Move({720, 500});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(Axes(), Vec2(0, 0));
    Up({720, 500});
    Down({300, 300});
    Move({300, 460});
    EXPECT_NEAR(Axes().y, 1, 1e-5f);
}

TEST_F(JoystickTest, ResetZeroesTheAxesUntilTheNextTouch) {
    Down({500, 500});
    Move({500, 660});
    ASSERT_NEAR(Axes().y, 1, 1e-5f);
    stick->ResetInput();
    EXPECT_EQ(Axes(), Vec2(0, 0));
    Move({500, 700});
    EXPECT_EQ(Axes(), Vec2(0, 0));
    EXPECT_FALSE(Shown());
}

// Game components read the axes in Update: they must see the touch of the same frame.
TEST_F(JoystickTest, AxesArePublishedBeforeTheComponentsUpdate) {
    struct Reader : Component {
        AxisId axis = Input::Axis("Mouse X");
        float seen = -5;
        void Update() override { seen = Input::GetAxis(axis); }
    };
    auto* reader = GameObject::Create("Player")->AddComponent<Reader>();
    Down({500, 500});
    Input::BeginFrame();
    Input::PushTouch({0, {660, 500}, TouchPhase::Moved});
    Frame();
    EXPECT_NEAR(reader->seen, 1, 1e-5f);
}

TEST_F(JoystickTest, TravelIsNeverShorterThanHalfAFinger) {
    Screen::Set(1080, 1920, 3.0f);  // 48 dp = 144 pixels: at least 72 of travel
    stick->radius = 10;
    EXPECT_NEAR(stick->EffectiveRadius(), 72, 1e-4f);
    Down({500, 500});
    Move({536, 500});
    EXPECT_NEAR(Axes().x, (0.5f - 0.1f) / 0.9f, 1e-4f);
}

TEST_F(JoystickTest, ASecondFingerInTheZoneIsIgnored) {
    Input::BeginFrame();
    Input::PushTouch({1, {300, 300}, TouchPhase::Began});
    Frame();
    Input::BeginFrame();
    Input::PushTouch({2, {800, 300}, TouchPhase::Began});
    Frame();
    Input::BeginFrame();
    Input::PushTouch({2, {800, 600}, TouchPhase::Moved});
    Frame();
    EXPECT_EQ(Axes(), Vec2(0, 0));
    Input::BeginFrame();
    Input::PushTouch({2, {800, 600}, TouchPhase::Ended});
    Input::PushTouch({1, {460, 300}, TouchPhase::Moved});
    Frame();
    EXPECT_NEAR(Axes().x, 1, 1e-5f);
    EXPECT_TRUE(stick->isHeld());
}

// One thumb on the joystick and another on a button at the top of the screen (the HUD's pause): each finger
// keeps to what it landed on, whatever the other does and whichever lifts first.
class TwoThumbsTest : public JoystickTest {
  protected:
    void SetUp() override {
        JoystickTest::SetUp();
        pause = MakeButton("Pause", &canvas->transform(), {980, 1800}, {130, 130}, &clicks);
    }
    // Touches of one frame, pushed together as the platform does.
    void Fingers(std::initializer_list<engine::Touch> touches) {
        Input::BeginFrame();
        for (const engine::Touch& t : touches) {
            Input::PushTouch(t);
        }
        Frame();
    }
    Button* pause = nullptr;
    int clicks = 0;
};

TEST_F(TwoThumbsTest, ASecondFingerTapsTheButtonAtOnceAndTheJoystickKeepsItsFinger) {
    for (const bool joystickLiftsFirst : {false, true}) {
        SCOPED_TRACE(joystickLiftsFirst ? "the joystick's finger lifts first" : "the button's finger lifts first");
        clicks = 0;
        Fingers({{1, {300, 300}, TouchPhase::Began}});
        Fingers({{1, {460, 300}, TouchPhase::Moved}});
        ASSERT_NEAR(Axes().x, 1, 1e-5f);
        Fingers({{2, {980, 1800}, TouchPhase::Began}});
        EXPECT_NEAR(Axes().x, 1, 1e-5f) << "the joystick still reads its own finger";
        EXPECT_TRUE(stick->isHeld());
        if (joystickLiftsFirst) {
            Fingers({{1, {460, 300}, TouchPhase::Ended}, {2, {980, 1800}, TouchPhase::Stationary}});
            EXPECT_FALSE(stick->isHeld());
            EXPECT_EQ(Axes(), Vec2(0, 0));
            EXPECT_EQ(clicks, 0) << "the button waits for its own finger";
            Fingers({{2, {980, 1800}, TouchPhase::Ended}});
            EXPECT_EQ(clicks, 1);
        } else {
            Fingers({{2, {980, 1800}, TouchPhase::Ended}, {1, {460, 320}, TouchPhase::Moved}});
            EXPECT_EQ(clicks, 1) << "the tap clicks in the frame the finger lifts";
            EXPECT_TRUE(stick->isHeld());
            EXPECT_GT(Axes().x, 0.95f);
            EXPECT_GT(Axes().y, 0.1f) << "and the joystick goes on following its finger";
            Fingers({{1, {460, 320}, TouchPhase::Ended}});
            EXPECT_EQ(Axes(), Vec2(0, 0));
        }
        EXPECT_EQ(clicks, 1) << "one tap, one click";
    }
}

TEST_F(TwoThumbsTest, AThirdFingerNeitherStealsTheJoystickNorPressesForAnother) {
    Fingers({{1, {300, 300}, TouchPhase::Began}});
    Fingers({{2, {980, 1800}, TouchPhase::Began}});
    // A third finger in the joystick's zone, and moving: the joystick keeps the first.
    Fingers({{3, {700, 500}, TouchPhase::Began}});
    Fingers({{3, {700, 800}, TouchPhase::Moved}, {1, {300, 140}, TouchPhase::Moved}});
    EXPECT_NEAR(Axes().y, -1, 1e-5f);
    EXPECT_NEAR(Axes().x, 0, 1e-5f);
    // The third lifting on the button the second holds does not click it: the second's own lift does.
    Fingers({{3, {980, 1800}, TouchPhase::Ended}});
    EXPECT_EQ(clicks, 0);
    Fingers({{2, {980, 1800}, TouchPhase::Ended}});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(stick->isHeld());
    Fingers({{1, {300, 140}, TouchPhase::Ended}});
    EXPECT_FALSE(stick->isHeld());
}

TEST_F(TwoThumbsTest, AFingerLiftingOutsideTheScreenLetsGoAndClicksNothing) {
    // The joystick's finger slides off the screen's edge and lifts there: the hider stops.
    Fingers({{1, {300, 300}, TouchPhase::Began}});
    Fingers({{1, {-40, 300}, TouchPhase::Moved}});
    EXPECT_NEAR(Axes().x, -1, 1e-5f);
    Fingers({{1, {-40, 300}, TouchPhase::Ended}});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(Axes(), Vec2(0, 0));
    // The button's finger slides off the top and lifts there: no click, and the button takes the next tap.
    Fingers({{2, {980, 1800}, TouchPhase::Began}});
    Fingers({{2, {980, 1990}, TouchPhase::Moved}});
    Fingers({{2, {980, 1990}, TouchPhase::Ended}});
    EXPECT_EQ(clicks, 0);
    Tap({980, 1800}, 4);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace uitest
