// The follow camera: the home view after a map load, the one-second glide that starts the level when it
// ends, and the per-frame follow.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/core/EventManager.h"
#include "game/level/MapController.h"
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
        EXPECT_FALSE(Flow()->LevelRunning());
        Frames(1);
    }
    EXPECT_FALSE(pauseWasUsable) << "the pause button cannot be tapped during the glide";
    // The glide is timed from the frame after the press: it ends a second after that frame began.
    EXPECT_NEAR(watch.at - pressed, 1.0, kFrame + 1e-4);
    EXPECT_GE(watch.at - pressed, 1.0 - 1e-4);
    EXPECT_TRUE(Flow()->LevelRunning());
    EXPECT_TRUE(Cam()->m_StartFollow);
    EXPECT_TRUE(hud->btn_Pause->interactable());
    EXPECT_TRUE(hud->g_Joystick->activeSelf());
    ExpectNear(Rig(), Cam()->PlayViewPosition(hider));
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
    ExpectNear(Rig(), cam->PlayViewPosition(hider->transform().position()));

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

// A world point as the play camera shows it from where the rig would stand (screen pixels).
Vec3 SeenFrom(const Vec3& rig, const Vec3& world) {
    CamController* cam = CamController::Instance();
    const Vec3 was = cam->transform().position();
    cam->transform().SetPosition(rig);
    const Vec3 p = cam->GetComponent<engine::Camera>()->WorldToScreenPoint(world);
    cam->transform().SetPosition(was);
    return p;
}

TEST_F(Camera, ThePlayViewFramesTheMapBetweenTheHudsTopRowAndTheBottomStrip) {
    BootToLevel(50);
    const engine::Vec2 area = Hud()->PlayArea();
    ASSERT_NEAR(area.x, Hud()->tf_BottomStrip->ScreenRect().max.y, 1e-3f) << "the map reaches down to the strip";
    ASSERT_GT(area.x, 1.0f);
    ASSERT_LT(area.y, engine::Screen::height() - 1.0f);
    ASSERT_GT(area.y - area.x, engine::Screen::height() * 0.7f) << "top row and strip leave most of the screen";
    game::MapController& map = *game::InGameObjectsManager::Instance()->m_Map;
    // As if the largest map ran on three times as deep: far more than the free rows show.
    map.m_BoundsMin.y -= 64;
    const float middle = (area.x + area.y) / 2;
    // Far from the map's edges the hider sits in the middle of the free rows, and in the middle sideways.
    const Vec3 inside(map.m_BoundsMax.x / 2, 0, (map.m_BoundsMin.y + map.m_BoundsMax.y) / 2);
    const Vec3 seen = SeenFrom(Cam()->PlayViewPosition(inside), inside);
    EXPECT_NEAR(seen.y, middle, 2.0f);
    EXPECT_NEAR(seen.x, engine::Screen::width() / 2.0f, 2.0f);
    // Near either end the map's edge sits on the last free row: no empty ground between the map and the strip
    // while the map runs on under the top row, nor the other way round.
    for (const Vec3 at : {Vec3(map.m_BoundsMax.x / 2, 0, map.m_BoundsMin.y + 1.5f),
                          Vec3(map.m_BoundsMax.x / 2, 0, map.m_BoundsMax.y - 1.5f)}) {
        const Vec3 rig = Cam()->PlayViewPosition(at);
        const Vec3 nearEdge = SeenFrom(rig, Vec3(at.x, 0, map.m_BoundsMin.y));
        const Vec3 farEdge = SeenFrom(rig, Vec3(at.x, 0, map.m_BoundsMax.y));
        // (An edge far behind the camera is below the screen.)
        EXPECT_TRUE(nearEdge.z < 0 || nearEdge.y <= area.x + 1.0f) << "the near edge at or below the free rows";
        EXPECT_GE(farEdge.y, area.y - 1.0f) << "the far edge at or above them";
        const Vec3 hider = SeenFrom(rig, at);
        EXPECT_GT(hider.y, area.x);
        EXPECT_LT(hider.y, area.y) << "the hider stays in the free rows";
    }
}

// The world units the playing view shows across the screen on the row where the floor point `at` lies.
float WidthOnRowOf(const Vec3& rig, const Vec3& at) {
    const Vec3 p = SeenFrom(rig, at);
    CamController* cam = CamController::Instance();
    const Vec3 was = cam->transform().position();
    cam->transform().SetPosition(rig);
    const engine::Camera& camera = *cam->GetComponent<engine::Camera>();
    const auto floorAt = [&](float x) {
        const engine::Ray ray = camera.ScreenPointToRay({x, p.y});
        return ray.origin + ray.direction * ((at.y - ray.origin.y) / ray.direction.y);
    };
    const float width = floorAt(static_cast<float>(engine::Screen::width())).x - floorAt(0).x;
    cam->transform().SetPosition(was);
    return width;
}

struct ZoomRow {
    int level;
    bool limited;  // too wide to show whole within the limit
};

class CameraZoom : public Camera, public ::testing::WithParamInterface<ZoomRow> {};

TEST_P(CameraZoom, ALevelsViewDrawsBackUntilItsNearestRowShowsTheWholeWidthAndNoFurtherThanItsLimit) {
    const ZoomRow r = GetParam();
    BootToLevel(r.level);
    Hud()->SetIngame();
    CamController* cam = Cam();
    const game::MapController& map = *game::InGameObjectsManager::Instance()->m_Map;
    const float needed = map.m_BoundsMax.x - map.m_BoundsMin.x + cam->m_WidthMargin;
    const float k = cam->PlayZoom();
    const Vec3 hider = Hider()->transform().position();
    const Vec3 rig = cam->PlayViewPosition(hider);
    EXPECT_NEAR(rig.y - hider.y, cam->v3_Offset.y * k, 1e-3f);
    if (r.limited) {
        EXPECT_FLOAT_EQ(k, cam->m_MaxZoomOut);
        return;
    }
    EXPECT_GT(k, 1.0f) << "the tuned view alone cuts the sides";
    EXPECT_LT(k, cam->m_MaxZoomOut);
    // The whole map fits the free rows: its near edge is the nearest row of it, and shows its width, with no
    // more than a hair to spare.
    const float width = WidthOnRowOf(rig, Vec3(hider.x, hider.y, map.m_BoundsMin.y));
    EXPECT_GE(width, needed - 1e-2f);
    EXPECT_LT(width, needed * 1.01f) << "drawn back further than needed";
}

INSTANTIATE_TEST_SUITE_P(Levels, CameraZoom, ::testing::Values(ZoomRow{1, false}, ZoomRow{2, false}, ZoomRow{50, true}));

TEST_F(Camera, AMapSmallerThanTheFreeRowsSitsInTheirMiddle) {
    BootToLevel(2);
    const engine::Vec2 area = Hud()->PlayArea();
    game::MapController& map = *game::InGameObjectsManager::Instance()->m_Map;
    // As if the map were four tiles deep around the hider.
    const Vec3 hider = Hider()->transform().position();
    map.m_BoundsMin.y = hider.z - 2;
    map.m_BoundsMax.y = hider.z + 2;
    const Vec3 rig = Cam()->PlayViewPosition(hider);
    const float nearEdge = SeenFrom(rig, Vec3(hider.x, 0, map.m_BoundsMin.y)).y;
    const float farEdge = SeenFrom(rig, Vec3(hider.x, 0, map.m_BoundsMax.y)).y;
    EXPECT_GT(nearEdge, area.x) << "the whole map inside the free rows";
    EXPECT_LT(farEdge, area.y);
}

}  // namespace
