// What a player must read at a glance, in a real window: the vision cones on every kind of floor (the
// contrast of their edge against the floor, measured in the picture), a bat's cone beside a wall, coins and
// keys in a running level. The pictures are kept in the build folder (tests/play/shots) to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Find.h"
#include "engine/ui/RectTransform.h"
#include "game/content/SeekerContent.h"
#include "game/content/maps/MapLoader.h"
#include "game/core/Tuning.h"
#include "game/enemy/AIConeDetection.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/SeekerTuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/MapController.h"
#include "game/level/MapKeys.h"
#include "game/player/CamController.h"
#include "game/player/Character.h"
#include "game/ui/hud/DangerHint.h"
#include "game/ui/hud/OffScreenPointer.h"
#include "game/ui/hud/PanelInGame.h"
#include "tests/level/MapFixture.h"
#include "tests/play/WindowGame.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::Picture;
using engine::Vec2;
using engine::Vec3;
using level_test::Fixture;
using level_test::Point;
using level_test::Prop;

constexpr float kDt = 1.0f / 90.0f;

// WCAG relative luminance of a colour as the screen shows it (sRGB channels 0…1).
float Luminance(const Color& c) {
    const auto lin = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float ContrastRatio(const Color& a, const Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class Readability : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        engine::Input::Clear();
        game::Enemy::s_BlindForDebug = false;
        engine::WindowOptions o;
        o.title = "Lurkabout readability tests";
        o.width = WindowSize().x;
        o.height = WindowSize().y;
        if (const char* d = std::getenv("LURKABOUT_TEST_VIDEO_DRIVER")) {
            o.videoDriver = d;
        }
        ASSERT_TRUE(window_.Open(o));
        ASSERT_TRUE(Engine::GetService<engine::Renderer>().InitGraphics());
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        game::Tuning::Load();
        game::SeekerTuning::Reload();
        engine::SettingsStore::Options options;
        options.directory = data_.path();
        engine::SettingsStore::Open(options);
        std::filesystem::create_directories(LURKABOUT_SHOTS);
    }
    // The window's size, points (the desktop's default unless a fixture plays on a phone's shape).
    virtual engine::Vec2 WindowSize() const { return {540, 960}; }

    void TearDown() override {
        if (auto* r = Engine::FindService<engine::Renderer>()) {
            r->ShutdownGraphics();
        }
        window_.Close();
        Engine::Reset();
        engine::Input::Clear();
        engine::SettingsStore::Close();
        game::Enemy::s_BlindForDebug = false;
    }

    void Frame() {
        window_.PumpEvents();
        Engine::Step(kDt);
        window_.SwapBuffers();
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += kDt) {
            Frame();
        }
    }
    template <class Done>
    bool Until(Done done, float limit) {
        for (float t = 0; t < limit; t += kDt) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    Picture Shot(const std::string& name) {
        window_.PumpEvents();
        Engine::Step(kDt);
        Picture picture;
        EXPECT_TRUE(Engine::GetService<engine::Renderer>().ReadFrame(picture));
        window_.SwapBuffers();
        EXPECT_TRUE(engine::WritePng(std::string(LURKABOUT_SHOTS) + "/" + name + ".png", picture));
        return picture;
    }
    // Boots the game with its real seekers, the profile on `level`.
    static void Boot(int level) {
        playwindow::BootGame(level);
        game::content::RegisterSeekerContent();
    }
    // Boots to `level` with `map` in its place, presses play and waits until the seekers are out.
    void PlayFixture(int level, const Fixture& map) {
        Boot(level);
        auto parsed = game::content::MapLoader::Parse(map.Text(), "Readability.tmj");
        ASSERT_TRUE(parsed) << parsed.error;
        auto data = parsed.map;
        engine::Resources::Register(game::MapResourcePath(level),
                                    engine::Template{"Map" + std::to_string(level), [data](engine::GameObject& root) {
                                                         game::content::MapLoader::Build(root, data);
                                                     }});
        ASSERT_TRUE(Until(playwindow::PlaySceneReady, 20));
        Seconds(0.3f);
        if (!playwindow::LevelRunning()) {
            game::GameManager::Instance()->GetPanelInGame()->OnPlay();
        }
        ASSERT_TRUE(Until(
            [] {
                return playwindow::LevelRunning() && !game::InGameObjectsManager::Instance()->m_Enemies.empty();
            },
            5));
    }
    static std::vector<game::Enemy*> Seekers() {
        std::vector<game::Enemy*> out;
        for (const auto& ref : game::InGameObjectsManager::Instance()->m_Enemies) {
            if (auto* e = ref ? ref->gameObject().GetComponent<game::Enemy>() : nullptr) {
                out.push_back(e);
            }
        }
        return out;
    }
    // Each seeker's fan across its kind of floor (raised, water, lava, plain): the contrast of its outline and
    // of its fill against the floor beside it, printed; pictures shots/<prefix>cone_<floor>.png. The outline
    // must stand out; `lowestFill` is the fill's lowest contrast of the four.
    void MeasureCones(const std::string& prefix, float& lowestFill);

    // Holds the play camera over a world point, at its playing offset.
    void LookAt(const Vec3& at) {
        game::CamController* cam = game::CamController::Instance();
        cam->m_StartFollow = false;
        cam->tf_Owner->transform().SetPosition(at + cam->v3_Offset);
        Seconds(0.1f);
    }

    engine::Window window_;
    testutil::TempDir data_;
};

Vec2 OnScreen(const Vec3& world) {
    const Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}
// The mean colour of the 3 × 3 pixels around a world point.
Color Around(const Picture& picture, const Vec3& world) {
    const Vec2 c = OnScreen(world);
    float r = 0, g = 0, b = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Color px = picture.AtScreen(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
            r += px.r / 9;
            g += px.g / 9;
            b += px.b / 9;
        }
    }
    return {r, g, b, 1};
}

// A map with a stretch of each floor kind and a seeker looking across each, and a bat by a wall.
//   x 1…7, y 2…7: raised floor (a seeker on it, looking east along it), a ramp down at x 8
//   x 9…14, y 2…5: water; a seeker on the floor below it, looking north over it
//   x 9…14, y 9…12: lava; a seeker below it looking north
//   row 14: plain floor, a seeker looking east along it
//   a wall across x 2…6 at y 18, the bat just below it looking into it
Fixture FloorKinds() {
    Fixture f;
    f.width = 16;
    f.height = 24;
    f.ground.assign(static_cast<std::size_t>(f.width * f.height), level_test::Gid("floor"));
    f.walls.assign(static_cast<std::size_t>(f.width * f.height), 0);
    for (int x = 0; x < f.width; ++x) {
        f.SetWall(x, 0);
        f.SetWall(x, f.height - 1);
    }
    for (int y = 0; y < f.height; ++y) {
        f.SetWall(0, y);
        f.SetWall(f.width - 1, y);
    }
    for (int y = 2; y <= 7; ++y) {
        for (int x = 1; x <= 7; ++x) {
            f.SetGround(x, y, "raised");
        }
        f.SetGround(8, y, y == 4 || y == 5 ? "ramp_w" : "floor");
    }
    for (int y = 2; y <= 5; ++y) {
        for (int x = 9; x <= 14; ++x) {
            f.SetGround(x, y, "water");
        }
    }
    for (int y = 9; y <= 12; ++y) {
        for (int x = 9; x <= 14; ++x) {
            f.SetGround(x, y, "lava");
        }
    }
    for (int x = 2; x <= 6; ++x) {
        f.SetWall(x, 18);
    }
    f.objects = nlohmann::json::array();
    f.objects.push_back(Point(1, "HiderSpawn", "Hider", 8, 22));
    f.objects.push_back(Point(2, "Door", "Door", 8, 1, {Prop("facing", "string", "BackWard")}));
    f.objects.push_back(Point(3, "Key", "Key0", 13, 20, {Prop("order", "int", 0)}));
    const auto seeker = [&](int id, const char* kind, int order, int tx, int ty, float heading) {
        f.objects.push_back(Point(id, "SeekerSpawn", "Seeker" + std::to_string(order), tx, ty,
                                  {Prop("heading", "float", heading), Prop("kind", "string", kind),
                                   Prop("order", "int", order)}));
    };
    seeker(4, "Enemy3", 1, 2, 5, 90);     // raised
    seeker(5, "Enemy3", 2, 11, 7, 0);     // over water
    seeker(6, "Enemy3", 3, 11, 15, 0);    // over lava
    seeker(7, "Enemy3", 4, 2, 14, 90);    // floor
    seeker(8, "Enemy2", 5, 2, 19, 60);    // the bat by the wall
    return f;
}

// A phone's shape: 390 × 844, most phones sold today.
class PhoneReadability : public Readability {
  protected:
    engine::Vec2 WindowSize() const override { return {390, 844}; }
};

TEST_F(Readability, ConeEdgesStandOutOnEveryKindOfFloor) {
    float lowest = 0;
    MeasureCones("", lowest);
}

TEST_F(PhoneReadability, AtPhoneSizeTheFansReadAsSurfacesOnEveryKindOfFloor) {
    float lowest = 0;
    MeasureCones("phone_", lowest);
    EXPECT_GE(lowest, 1.8f) << "the fill stands out from every floor, not only its outline";
}

void Readability::MeasureCones(const std::string& prefix, float& lowestFill) {
    lowestFill = 1e9f;
    game::Enemy::s_BlindForDebug = true;  // still cones, neutral colour
    PlayFixture(2, FloorKinds());
    std::vector<game::Enemy*> seekers = Seekers();
    ASSERT_EQ(seekers.size(), 5u);
    struct Kind {
        const char* name;
        int order;  // spawn order of the seeker that looks across it
    };
    const float width = seekers[0]->m_FOV->m_fEdgeWidth;
    ASSERT_GT(width, 0.0f) << "the template draws an edge";
    for (const Kind k : {Kind{"raised", 0}, Kind{"water", 1}, Kind{"lava", 2}, Kind{"floor", 3}}) {
        game::Enemy* e = seekers[static_cast<std::size_t>(k.order)];
        const game::AIConeDetection& cone = *e->m_FOV;
        LookAt(e->transform().position() + Vec3(1.5f, 0, -1.0f));
        const Picture picture = Shot(prefix + "cone_" + k.name);
        // The middle ray: from the seeker out to where its sight ends.
        const int mid = cone.m_iConeVisibilityPrecision / 2;
        const Vec3 nearP = cone.m_vVertices[static_cast<std::size_t>(2 * mid)];
        const Vec3 farP = cone.m_vVertices[static_cast<std::size_t>(2 * mid + 1)];
        const Vec3 u = glm::normalize(farP - nearP);
        const Color edge = Around(picture, farP - u * (width * 0.5f));
        // The fill three quarters out, where it lies on its kind of floor, against that floor itself in the
        // same frame with the fan taken away.
        const Vec3 inside = nearP + (farP - nearP) * 0.75f + Vec3(0.13f, 0, 0.13f);
        const Color fill = Around(picture, inside);
        cone.m_goVisibilityCone->SetActive(false);
        const Color bare = Around(Shot(prefix + "cone_" + k.name + "_bare"), inside);
        cone.m_goVisibilityCone->SetActive(true);
        Vec3 beyond = farP + u * 0.35f;
        beyond.y = k.order == 0 ? 1.0f : k.order == 3 ? 0.0f : -0.3f;  // the surface past the edge
        const Color floor = Around(picture, beyond);
        const float edgeRatio = ContrastRatio(edge, floor);
        const float fillRatio = ContrastRatio(fill, bare);
        std::printf("%scone on %s: edge %.2f:1, fill %.2f:1 (edge %.3f %.3f %.3f, fill %.3f %.3f %.3f, "
                    "floor %.3f %.3f %.3f)\n",
                    prefix.c_str(), k.name, edgeRatio, fillRatio, edge.r, edge.g, edge.b, fill.r, fill.g, fill.b, bare.r,
                    bare.g, bare.b);
        EXPECT_GE(edgeRatio, 3.0f) << k.name;
        lowestFill = std::min(lowestFill, fillRatio);
    }
}

TEST_F(Readability, ABatsConeBesideAWallLiesOnTheFloorOnTheSeekersSide) {
    game::Enemy::s_BlindForDebug = true;
    PlayFixture(2, FloorKinds());
    std::vector<game::Enemy*> seekers = Seekers();
    ASSERT_EQ(seekers.size(), 5u);
    game::Enemy* bat = seekers[4];
    LookAt(bat->transform().position() + Vec3(1.5f, 0, -1.5f));
    Shot("bat_by_wall");
    // Every point of the fan lies on the floor the bat stands on, and on its side of the wall (whose face
    // is the line z = −19).
    for (const Vec3& v : bat->m_FOV->m_vVertices) {
        EXPECT_NEAR(v.y, bat->transform().position().y, 0.1f);
        EXPECT_LE(v.z, -19.0f + 0.01f) << "not past the wall's face";
    }
}

TEST_F(Readability, CoinsMidLevel) {
    Boot(5);
    ASSERT_TRUE(Until(playwindow::PlaySceneReady, 20));
    game::Enemy::s_BlindForDebug = true;
    game::GameManager::Instance()->GetPanelInGame()->OnPlay();
    ASSERT_TRUE(Until(playwindow::LevelRunning, 3));
    Seconds(0.4f);
    Shot("coins_level5");
}

TEST_F(Readability, LevelOneAtItsStart) {
    Boot(1);
    ASSERT_TRUE(Until(playwindow::PlaySceneReady, 20));
    ASSERT_TRUE(Until(playwindow::LevelRunning, 3));
    Seconds(0.2f);
    const Picture picture = Shot("level1_start");
    // The level's only key lies behind a wall from the camera: its gold still shows where it is.
    const game::MapController& map = *game::InGameObjectsManager::Instance()->m_Map;
    ASSERT_EQ(map.m_Keys.size(), 1u);
    const Vec3 key = map.m_Keys[0]->transform().position();
    int gold = 0;
    for (const Vec3 d : {Vec3(0), Vec3(0.1f, 0, 0), Vec3(-0.1f, 0, 0), Vec3(0, 0.1f, 0), Vec3(0, -0.1f, 0)}) {
        const Color c = Around(picture, key + d);
        gold += c.r > c.b + 0.2f && c.g > c.b ? 1 : 0;
    }
    EXPECT_GE(gold, 3) << "the key reads gold through the wall in front of it";
}

// The rows of `picture` between the free rows' ends, in the middle of the screen, that show bare ground.
int BareRows(const Picture& picture, engine::Vec2 area) {
    int open = 0;
    for (float y = area.x + 4; y < area.y - 4; y += 8) {
        const Color c = picture.AtScreen(picture.width / 2, static_cast<int>(y));
        open += std::abs(c.r - 0.55f) < 0.06f && std::abs(c.g - 0.8f) < 0.06f && c.b < 0.65f ? 1 : 0;
    }
    return open;
}

TEST_F(Readability, ALargeMapInPlayIsFramedBetweenTheHudAndTheBottomStrip) {
    Boot(50);
    ASSERT_TRUE(Until(playwindow::PlaySceneReady, 20));
    game::Enemy::s_BlindForDebug = true;
    game::GameManager::Instance()->GetPanelInGame()->OnPlay();
    ASSERT_TRUE(Until(playwindow::LevelRunning, 3));
    Seconds(0.3f);
    const Picture start = Shot("large_map_start");
    // The rows between the bottom strip and the top row show the map, not the ground around it.
    const engine::Vec2 area = game::GameManager::Instance()->GetPanelInGame()->PlayArea();
    EXPECT_EQ(BareRows(start, area), 0) << "rows of bare ground below or above the map inside the free rows";
    // Half way up the map, the camera following.
    const game::MapController& map = *game::InGameObjectsManager::Instance()->m_Map;
    auto* hider = engine::RefCast<game::Character>(game::InGameObjectsManager::Instance()->m_Char).Get();
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavMesh::SamplePosition(Vec3(map.m_BoundsMax.x / 2, 0, map.m_BoundsMin.y / 2), hit, 3.0f,
                                                engine::NavMesh::AllAreas));
    hider->transform().SetPosition(hit.position);
    Seconds(1.5f);
    const Picture middle = Shot("large_map_middle");
    EXPECT_EQ(BareRows(middle, area), 0);
    const Vec3 seen = engine::Camera::main()->WorldToScreenPoint(hider->transform().position());
    EXPECT_GT(seen.y, area.x + (area.y - area.x) * 0.25f) << "the hider well inside the free rows";
    EXPECT_LT(seen.y, area.y - (area.y - area.x) * 0.25f);
}

// Level 25 on a phone, the hider across the map from its key: the arrow at the edge of the play area points
// the way, drawn in the key's gold.
TEST_F(PhoneReadability, OnLevel25TheArrowPointsTheWayToTheKeyOutOfView) {
    Boot(25);
    ASSERT_TRUE(Until(playwindow::PlaySceneReady, 20));
    game::Enemy::s_BlindForDebug = true;
    game::GameManager::Instance()->GetPanelInGame()->OnPlay();
    ASSERT_TRUE(Until(playwindow::LevelRunning, 3));
    const game::MapController& map = *game::InGameObjectsManager::Instance()->m_Map;
    const Vec3 key = map.m_Keys[0]->transform().position();
    auto* hider = engine::RefCast<game::Character>(game::InGameObjectsManager::Instance()->m_Char).Get();
    // The walkable corner of the map farthest from the key.
    Vec3 away = key;
    for (const float x : {map.m_BoundsMin.x + 2, map.m_BoundsMax.x - 2}) {
        for (const float z : {map.m_BoundsMin.y + 2, map.m_BoundsMax.y - 2}) {
            engine::NavMeshHit hit;
            if (engine::NavMesh::SamplePosition(Vec3(x, 0, z), hit, 3.0f, engine::NavMesh::AllAreas) &&
                glm::length(hit.position - key) > glm::length(away - key)) {
                away = hit.position;
            }
        }
    }
    ASSERT_GT(glm::length(away - key), 8.0f);
    hider->transform().SetPosition(away);
    Seconds(1.5f);
    const auto* pointer = engine::FindObjectOfType<game::OffScreenPointer>();
    ASSERT_NE(pointer, nullptr);
    const Picture shot = Shot("pointer_level25");
    ASSERT_TRUE(pointer->Shown());
    const Vec2 at = pointer->Where();
    const Color c = shot.AtScreen(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(c.r > 0.85f && c.g > 0.6f && c.b < 0.45f) << "the arrow in the key's gold: " << c.r << " " << c.g << " " << c.b;
}

TEST_F(Readability, TheFirstHintOfEachNewDanger) {
    // Which level brings which danger, from the maps; a player who has met every other danger already.
    const std::vector<std::string> dangers{"Enemy1", "water", "lava", "hole", "ball", "box"};
    for (const std::string& danger : dangers) {
        int first = 0;
        for (int level = 1; level <= game::content::MapLoader::kLevelCount && first == 0; ++level) {
            const auto map = game::content::MapLoader::LoadLevel(level);
            const std::vector<std::string> d = map ? map.map->Dangers() : std::vector<std::string>{};
            first = std::find(d.begin(), d.end(), danger) != d.end() ? level : 0;
        }
        ASSERT_GT(first, 0) << danger;
        SCOPED_TRACE(danger + " on level " + std::to_string(first));
        TearDown();
        SetUp();
        Boot(first);
        for (const auto& h : game::Tuning::Section("hints")["offered"]) {
            engine::SettingsStore::Get().SetInt(h["key"].get<std::string>(), h["danger"] == danger ? 0 : 1);
        }
        ASSERT_TRUE(Until(playwindow::PlaySceneReady, 20));
        Seconds(1.2f);
        auto* hint = engine::FindObjectOfType<game::DangerHint>();
        ASSERT_NE(hint, nullptr);
        const Picture picture = Shot("hint_" + danger);
        EXPECT_TRUE(hint->txt_Hint->gameObject().activeInHierarchy());
        std::printf("hint of %s on level %d: \"%s\"\n", danger.c_str(), first, hint->txt_Hint->text().c_str());
        // Yellow letters where the line is.
        const engine::UIRect line = engine::RectOf(hint->txt_Hint->gameObject()).ScreenRect();
        int yellow = 0;
        for (float x = line.min.x; x < line.max.x; x += 3) {
            const Color c = picture.AtScreen(static_cast<int>(x), static_cast<int>(line.center().y));
            yellow += c.r > 0.9f && c.g > 0.75f && c.b < 0.6f ? 1 : 0;
        }
        EXPECT_GT(yellow, 10);
    }
}

}  // namespace
