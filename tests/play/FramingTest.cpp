// Every level's start as phones of every shape frame it: the playing view at each size keeps at least the
// board's width that 540 × 960 shows at the hider's depth, and whatever 540 × 960 shows in the rows the HUD
// leaves free (keys, the door, seekers, sentries and guards) is in those rows at every other size too.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/runtime/Find.h"
#include "game/enemy/AIDynamicPatrolling.h"
#include "game/enemy/AIStaticPatrolling.h"
#include "game/level/MapController.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using engine::Vec3;

struct Size {
    int width;
    int height;
    engine::Screen::Insets insets;
    const char* name;
};

// The reference first; then phones from 20:9 to 9:16, a tablet at 3:4, and a phone with a notch and a home
// indicator (its insets as a browser reports them at one pixel a point).
const Size kReference{540, 960, {}, "540x960"};
const Size kSizes[] = {
    {360, 800, {}, "360x800"},
    {390, 844, {}, "390x844"},
    {412, 915, {}, "412x915"},
    {768, 1024, {}, "768x1024"},
    {390, 844, {47, 0, 34, 0}, "390x844 notched"},
};

struct Thing {
    std::string name;
    Vec3 at;
};

// What the start of a level shows that the player must find: its keys, its door, where its seekers come in,
// its sentries and guards.
std::vector<Thing> Things() {
    std::vector<Thing> out;
    const game::MapController& map = *game::InGameObjectsManager::Instance()->m_Map;
    for (std::size_t i = 0; i < map.m_Keys.size(); ++i) {
        out.push_back({"key " + std::to_string(i), map.m_Keys[i]->transform().position()});
    }
    if (map.m_Door) {
        out.push_back({"door", map.m_Door->transform().position()});
    }
    for (std::size_t i = 1; i < map.m_SpawnPoints.size(); ++i) {
        out.push_back({"seeker " + std::to_string(i), map.m_SpawnPoints[i]->transform().position()});
    }
    for (const auto* s : engine::FindObjectsOfType<game::AIStaticPatrolling>(true)) {
        out.push_back({"sentry", s->transform().position()});
    }
    for (const auto* g : engine::FindObjectsOfType<game::AIDynamicPatrolling>(true)) {
        out.push_back({"guard", g->transform().position()});
    }
    return out;
}

struct View {
    float width = 0;  // world units across the screen at the hider's depth
    float zoom = 1;
    std::vector<bool> shown;  // per thing: in the free rows, inside the screen's sides
};

// The playing view of the level's start at a size: the rig where it stands once the glide ends.
View Look(const Size& size, const Vec3& hider, const std::vector<Thing>& things) {
    engine::Screen::Set(size.width, size.height);
    engine::Screen::SetSafeInsets(size.insets);
    game::CamController* cam = game::CamController::Instance();
    cam->transform().SetPosition(cam->PlayViewPosition(hider));
    const engine::Camera& camera = *cam->GetComponent<engine::Camera>();
    const engine::Vec2 area = game::GameManager::Instance()->GetPanelInGame()->PlayArea();
    View v;
    v.zoom = cam->PlayZoom();
    const float depth = camera.WorldToScreenPoint(hider).z;
    v.width = 2.0f * depth / camera.projectionMatrix()[0][0];
    const auto inside = [&](const Vec3& world) {
        const Vec3 p = camera.WorldToScreenPoint(world);
        return p.z > 0 && p.x >= 0 && p.x <= static_cast<float>(size.width) && p.y >= area.x && p.y <= area.y;
    };
    EXPECT_TRUE(inside(hider)) << size.name << ": the hider in the free rows";
    for (const Thing& t : things) {
        v.shown.push_back(inside(t.at));
    }
    return v;
}

class Framing : public PlayHarness, public ::testing::WithParamInterface<int> {
  protected:
    void TearDown() override {
        engine::Screen::SetSafeInsets({});
        PlayHarness::TearDown();
    }
};

TEST_P(Framing, EveryPhoneShapeShowsTheBoardsWidthAndWhatTheReferenceShows) {
    const int level = GetParam();
    Boot();
    game::ProfileManager::SetLevel(level);
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    Hud()->SetIngame();  // the top row of a running level
    const Vec3 hider = Hider()->transform().position();
    const std::vector<Thing> things = Things();
    const View reference = Look(kReference, hider, things);
    std::string line = "level " + std::to_string(level) + ": " + kReference.name + " " +
                       std::to_string(reference.width).substr(0, 5) + " wide";
    for (const Size& size : kSizes) {
        const View v = Look(size, hider, things);
        line += std::string(", ") + size.name + " " + std::to_string(v.width).substr(0, 5) + " k" + std::to_string(v.zoom).substr(0, 4);
        EXPECT_GE(v.width, reference.width - 1e-3f)
            << size.name << " shows less of the board's width than " << kReference.name;
        for (std::size_t i = 0; i < things.size(); ++i) {
            if (reference.shown[i]) {
                EXPECT_TRUE(v.shown[i]) << things[i].name << " at " << things[i].at.x << ", " << things[i].at.z
                                        << " shows at " << kReference.name << " but is out of view or under the HUD at "
                                        << size.name;
            }
        }
    }
    std::printf("%s\n", line.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Framing, ::testing::Range(1, 51),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
