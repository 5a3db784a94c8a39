// The arrow to the next goal: hidden while the key (or the door) is in view, at the play area's edge and
// pointing at it while it is not, on the door once the keys are taken, and never at home, paused or once
// the level is over.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/runtime/Find.h"
#include "game/core/EventManager.h"
#include "game/level/MapController.h"
#include "game/ui/hud/OffScreenPointer.h"
#include "game/ui/popups/PopupPause.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using engine::Vec2;
using engine::Vec3;
using game::OffScreenPointer;

class Pointer : public PlayHarness {
  protected:
    void PlayLevel(int level) {
        Boot();
        game::ProfileManager::SetLevel(level);
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        Hud()->OnPlay();
        ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 3));
        pointer_ = engine::FindObjectOfType<OffScreenPointer>();
        ASSERT_NE(pointer_, nullptr);
    }
    static game::MapController& Map() { return *game::InGameObjectsManager::Instance()->m_Map; }
    // The hider put at a point, and the camera given time to follow.
    static void StandAt(const Vec3& at) {
        Hider()->transform().SetPosition(at);
        Seconds(1.5f);
    }
    static Vec2 OnScreen(const Vec3& world) {
        const Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // The arrow points from where it stands towards `goal` on the screen, within a few degrees.
    void ExpectPointsAt(const Vec3& goal) const {
        const Vec2 from = pointer_->Where();
        const Vec2 to = OnScreen(goal) - from;
        const Vec3 up = pointer_->tf_Arrow->transform().TransformDirection({0, 1, 0});
        const float cosine = (to.x * up.x + to.y * up.y) / std::sqrt((to.x * to.x + to.y * to.y) * (up.x * up.x + up.y * up.y));
        EXPECT_GT(cosine, std::cos(8.0f * 3.14159265f / 180)) << "the arrow's tip turned towards its goal";
        // Inside the play area, clear of the HUD's rows and the screen's sides.
        const Vec2 area = Hud()->PlayArea();
        EXPECT_GT(from.x, 0.0f);
        EXPECT_LT(from.x, static_cast<float>(engine::Screen::width()));
        EXPECT_GT(from.y, area.x);
        EXPECT_LT(from.y, area.y);
    }
    OffScreenPointer* pointer_ = nullptr;
};

TEST_F(Pointer, OnLevel25TheArrowPointsTheWayToTheKeyWhileItIsOutOfViewAndThenToTheDoor) {
    PlayLevel(25);
    game::MapController& map = Map();
    const Vec3 key = map.m_Keys[0]->transform().position();
    ASSERT_EQ(OffScreenPointer::Target(), &map.m_Keys[0]->transform());
    // Beside the key: no arrow.
    StandAt(key + Vec3(0.8f, 0, -0.8f));
    EXPECT_FALSE(pointer_->Shown()) << "the key is in view";
    // The far side of the map from the key, each corner in turn: the arrow comes up and points at it.
    const Vec2 lo = map.m_BoundsMin + Vec2(1.5f), hi = map.m_BoundsMax - Vec2(1.5f);
    for (const Vec2 corner : {Vec2(key.x < (lo.x + hi.x) / 2 ? hi.x : lo.x, key.z < (lo.y + hi.y) / 2 ? hi.y : lo.y),
                              Vec2(key.x < (lo.x + hi.x) / 2 ? hi.x : lo.x, key.z)}) {
        SCOPED_TRACE("the hider at " + std::to_string(corner.x) + ", " + std::to_string(corner.y));
        StandAt(Vec3(corner.x, key.y, corner.y));
        ASSERT_TRUE(pointer_->Shown());
        ExpectPointsAt(key);
        EXPECT_EQ(pointer_->img_Arrow->color(), pointer_->m_KeyColor);
    }
    // Every key taken: the door shows, and the arrow turns to it (in the door's colour) while it is away.
    for (const auto& k : map.m_Keys) {
        k->SetActive(false);
    }
    map.SpawnKey(static_cast<int>(map.m_Keys.size()));
    ASSERT_EQ(OffScreenPointer::Target(), &map.m_Door->transform());
    const Vec3 door = map.m_Door->transform().position();
    const Vec3 away(door.x < (lo.x + hi.x) / 2 ? hi.x : lo.x, door.y, door.z < (lo.y + hi.y) / 2 ? hi.y : lo.y);
    StandAt(away);
    ASSERT_TRUE(pointer_->Shown());
    ExpectPointsAt(door);
    EXPECT_EQ(pointer_->img_Arrow->color(), pointer_->m_DoorColor);

    // Paused: no arrow; resumed: back.
    Hud()->OnPause();
    Frames(2);
    EXPECT_FALSE(pointer_->Shown());
    auto* pause = engine::FindObjectOfType<game::PopupPause>();
    ASSERT_NE(pause, nullptr);
    Seconds(0.5f, kFrame);
    pause->OnResume();
    ASSERT_TRUE(StepUntil([] { return engine::Time::timeScale() == 1; }, 2));
    Frames(2);
    EXPECT_TRUE(pointer_->Shown());
    // The level over: no arrow.
    Flow()->EndLevel(game::GameEvent::CHAR_WIN);
    Frames(2);
    EXPECT_FALSE(pointer_->Shown());
}

TEST_F(Pointer, TheHomeScreenShowsNoArrow) {
    Boot();
    game::ProfileManager::SetLevel(25);
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    Seconds(1.2f);
    const auto* pointer = engine::FindObjectOfType<OffScreenPointer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_FALSE(pointer->Shown());
}

}  // namespace
