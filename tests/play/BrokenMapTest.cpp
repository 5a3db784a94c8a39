// A level whose map is missing or broken (a careless modder, a damaged install): the error is logged, the
// home screen says so in one line and shows the level before it, which can be played, and the player's
// level stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/runtime/Log.h"
#include "game/content/maps/MapLoader.h"
#include "game/ui/hud/HomeNotice.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
namespace fs = std::filesystem;

// One way to spoil a map file. The name becomes the test's suffix, and apply gets the path of the
// copied map; being a plain function pointer, it takes only lambdas that capture nothing.
struct Damage {
    const char* name;
    void (*apply)(const fs::path& map);
};

class BrokenMap : public PlayHarness, public ::testing::WithParamInterface<Damage> {
  protected:
    // The damage must hit a private copy, so the assets are copied and the asset root moved there.
    // The cache is cleared last, or a map kept from an earlier test could stand in for the damaged
    // file.
    void SetUp() override {
        PlayHarness::SetUp();
        fs::copy(LURKABOUT_TEST_ASSETS, assets_.path() + "/assets", fs::copy_options::recursive);
        engine::Resources::SetAssetRoot(assets_.path() + "/assets");
        game::content::MapLoader::ClearCache();
    }
    void TearDown() override {
        // Cleared again so that nothing loaded from this copy reaches the next test.
        game::content::MapLoader::ClearCache();
        PlayHarness::TearDown();
    }
    fs::path MapFile(int level) const {
        return assets_.path() + "/assets/maps/Map" + std::to_string(level) + ".tmj";
    }
    static bool On(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

    TempDir assets_;
    engine::LogCapture log_;
};

TEST_P(BrokenMap, IsLoggedToldOnTheHomeScreenAndTheLevelBeforeItIsPlayable) {
    // The file is spoilt before the boot, so no load in this test can meet the whole map.
    GetParam().apply(MapFile(3));
    Boot();
    game::ProfileManager::SetLevel(3);
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20)) << "no hider: the home screen cannot be played";
    Seconds(1);

    EXPECT_TRUE(log_.Contains("Map3.tmj")) << "the loader's error names the file";
    EXPECT_EQ(log_.Count("LoadMap: showing level 2 instead of level 3"), 1);
    game::PanelInGame* hud = Hud();
    EXPECT_EQ(hud->CaptionText(), "LEVEL2");
    EXPECT_TRUE(On(hud->g_Play));
    EXPECT_TRUE(On(hud->g_Notice));
    EXPECT_EQ(hud->txt_Notice->text(), "LEVEL 3 COULD NOT BE LOADED");
    EXPECT_EQ(game::ProfileManager::GetLevel(), 3) << "the player's progress is not moved back";
    EXPECT_TRUE(game::InGameObjectsManager::Instance()->m_Map->m_Door);

    // The level shown plays: play starts it.
    hud->OnPlay();
    EXPECT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5));
    EXPECT_FALSE(On(hud->g_Notice));
}

// Three kinds of failure: no file; JSON that breaks off, as a 1000-byte map keeps only its first
// 500 bytes; and JSON that parses but has a number where the layers belong.
INSTANTIATE_TEST_SUITE_P(
    Damages, BrokenMap,
    ::testing::Values(
        Damage{"Missing", [](const fs::path& map) { fs::remove(map); }},
        Damage{"CutShort", [](const fs::path& map) { fs::resize_file(map, fs::file_size(map) / 2); }},
        Damage{"NotAMap",
               [](const fs::path& map) { std::ofstream(map, std::ios::trunc) << R"({"layers":7})"; }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// A plain TEST_F on a parameterised fixture runs once and has no parameter, so GetParam() must not
// be called here.
TEST_F(BrokenMap, WithTheFirstLevelBrokenTooTheGameStaysUpAndSaysSo) {
    fs::remove(MapFile(1));
    Boot();
    ASSERT_TRUE(StepUntil([] { return Hud() != nullptr && !Flow()->IsChanging; }, 20));
    Seconds(2);
    EXPECT_EQ(log_.Count("LoadMap: no level up to 1 can be played"), 1);
    EXPECT_EQ(game::HomeNotice::Current(), "LEVEL 1 COULD NOT BE LOADED");
}

}  // namespace
