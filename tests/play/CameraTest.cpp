// The follow camera: the home view after a map load, the one-second glide that starts the level when it
// ends, and the per-frame follow.
#include <gtest/gtest.h>

#include "game/core/EventManager.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using engine::Vec3;
using game::CamController;
using game::EventManager;
using game::GameEvent;
using game::Listener;

class Camera : public PlayHarness {
  protected:
    void BootToLevel(int level) {
        Boot();
        game::ProfileManager::SetLevel(level);
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    }
    static CamController* Cam() { return CamController::Instance(); }
    static Vec3 Rig() { return Cam()->transform().position(); }
};

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(Camera, AfterAMapLoadTheRigRestsOnTheHomeViewEightLowerFiveFurther) {
    BootToLevel(2);
    Seconds(1.1f);
    const Vec3 hider = Hider()->transform().position();
    ExpectNear(Rig(), hider + Cam()->v3_Offset + Vec3(0, -8, 5));
    EXPECT_FALSE(Cam()->m_StartFollow);
}

// Records the frame LEVEL_START is raised in.
struct StartWatch {
    StartWatch() { EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&StartWatch::Hit>(this)); }
    ~StartWatch() {
        EventManager::RemoveListener(GameEvent::LEVEL_START, Listener::Of<&StartWatch::Hit>(this));
    }
    void Hit() { at = engine::Time::timeAsDouble(); }
    double at = -1;
};

TEST_F(Camera, PressingPlayStartsTheLevelExactlyWhenTheOneSecondGlideEnds) {
    BootToLevel(2);
    Seconds(1.1f);
    StartWatch watch;
    game::PanelInGame* hud = Hud();
    const Vec3 hider = Hider()->transform().position();
    const double pressed = engine::Time::timeAsDouble();
    hud->OnPlay();
    EXPECT_TRUE(hud->g_Pause->activeSelf()) << "visible on a level above 1";
    bool pauseWasUsable = false;
    while (watch.at < 0 && engine::Time::timeAsDouble() - pressed < 2) {
        pauseWasUsable = pauseWasUsable || hud->btn_Pause->interactable();
        EXPECT_FALSE(Flow()->m_LevelStart);
        Frames(1);
    }
    EXPECT_FALSE(pauseWasUsable) << "the pause button cannot be tapped during the glide";
    // The glide is timed from the frame after the press: it ends a second after that frame began.
    EXPECT_NEAR(watch.at - pressed, 1.0, kFrame + 1e-4);
    EXPECT_GE(watch.at - pressed, 1.0 - 1e-4);
    EXPECT_TRUE(Flow()->m_LevelStart);
    EXPECT_TRUE(Cam()->m_StartFollow);
    EXPECT_TRUE(hud->btn_Pause->interactable());
    EXPECT_TRUE(hud->g_Joystick->activeSelf());
    ExpectNear(Rig(), hider + Cam()->v3_Offset);
}

TEST_F(Camera, FollowCoversItsFractionOfTheWayEachFrame) {
    struct Row {
        float smooth;
        Vec3 expected;
    };
    const Vec3 target{10, 0, 0};
    const Vec3 owner{0, 0, 0};
    const Vec3 offset{0, 2, 0};
    const Row rows[] = {
        {0.25f, {2.5f, 0.5f, 0}}, {1, {10, 2, 0}}, {3, {10, 2, 0}}, {0, {0, 0, 0}}, {-1, {0, 0, 0}}};
    for (const Row& r : rows) {
        ExpectNear(CamController::Follow(target, owner, offset, r.smooth), r.expected);
    }
}

TEST_F(Camera, ASmoothingAboveOneSnapsToTheHiderZeroNeverMovesAndAGoneHiderStopsTheFollow) {
    BootToLevel(2);
    Seconds(1.1f);
    CamController* cam = Cam();
    cam->m_StartFollow = true;
    cam->m_SmoothSpd = 5;
    game::Character* hider = Hider();
    hider->transform().Translate({3, 0, 2});
    Frames(1);
    ExpectNear(Rig(), hider->transform().position() + cam->v3_Offset);

    cam->m_SmoothSpd = 0;
    const Vec3 still = Rig();
    hider->transform().Translate({-4, 0, 1});
    Frames(5);
    ExpectNear(Rig(), still);

    cam->m_SmoothSpd = 0.5f;
    engine::DestroyImmediate(&hider->gameObject());
    Frames(3);
    ExpectNear(Rig(), still);
}

}  // namespace
