// What the game writes to the disk while it is played, and what the home screen says when the disk does not
// keep the player's progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/platform/SettingsStore.h"
#include "game/core/ConfigKeys.h"
#include "game/enemy/Enemy.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using engine::SettingsStore;

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Persistence : public PlayHarness {
  protected:
    // The store's one-second delay runs on the frames' own time here, so a second of frames is a second.
    void SetUp() override {
        PlayHarness::SetUp();
        OpenStoreOnGameTime();
    }
    void OpenStoreOnGameTime() {
        engine::SettingsStore::Options options;
        options.directory = dataDir_.path();
        options.clock = [] { return engine::Time::unscaledTimeAsDouble(); };
        engine::SettingsStore::Open(options);
    }
    void TearDown() override {
        game::Enemy::s_BlindForDebug = false;
        PlayHarness::TearDown();
    }
    void BootToLevel(int level) {
        Boot();
        game::ProfileManager::SetLevel(level);
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        // Whatever the start-up changed (a new player, the first daily countdown) is on disk by now.
        Seconds(2);
    }
    static SettingsStore& Store() { return *SettingsStore::Current(); }
    static void Quit() {
        engine::Engine::SendQuit();
        engine::Engine::Reset();
        engine::Input::Clear();
        engine::Time::SetTimeScale(1);
        engine::SettingsStore::Close();
    }
    std::string SettingsFile() const { return dataDir_.path() + "/settings.json"; }
    static bool NoticeShown() {
        game::PanelInGame* hud = Hud();
        return hud != nullptr && hud->g_Notice && hud->g_Notice->activeInHierarchy();
    }
    static std::string NoticeText() {
        game::PanelInGame* hud = Hud();
        return hud != nullptr && hud->txt_Notice ? hud->txt_Notice->text() : std::string();
    }
};

// The daily countdown ticks every frame, and a phone must not rewrite its files every second for it. The
// parameter: on the home screen (false) or in a running level (true).
class SteadyPlay : public Persistence, public ::testing::WithParamInterface<bool> {};

TEST_P(SteadyPlay, WithNoProgressWritesNothingToTheDisk) {
    game::Enemy::s_BlindForDebug = true;
    BootToLevel(2);
    if (GetParam()) {
        Hud()->OnPlay();
        ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5));
        Seconds(1);
    }
    const auto before = Store().DiskWriteCount();
    const double start = engine::Time::unscaledTimeAsDouble();
    Seconds(60);
    ASSERT_NEAR(engine::Time::unscaledTimeAsDouble() - start, 60, 0.1);
    const auto writesPerMinute = Store().DiskWriteCount() - before;
    std::cout << "store writes in a minute of steady play " << (GetParam() ? "in a level" : "at home") << ": "
              << writesPerMinute << "\n";
    EXPECT_EQ(writesPerMinute, 0u);
}

INSTANTIATE_TEST_SUITE_P(HomeAndLevel, SteadyPlay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "InALevel" : "AtHome");
                         });

TEST_F(Persistence, AGoldChangeIsOnDiskWithinASecondAndTheCountdownOnPauseFocusLossAndQuit) {
    BootToLevel(2);
    game::ProfileManager::AddGold(game::BigNumber(77));
    Seconds(1.0f);
    EXPECT_NE(FileText(SettingsFile()).find("677"), std::string::npos) << FileText(SettingsFile());

    const std::string key(game::ConfigKeys::m_DailyNotiCdTime);
    auto storedCountdown = [&] {
        return nlohmann::json::parse(FileText(SettingsFile()))["strings"][key].get<std::string>();
    };
    for (int i = 0; i < 3; ++i) {
        const std::string before = storedCountdown();
        Seconds(5);
        EXPECT_EQ(storedCountdown(), before) << "counting alone saves nothing";
        if (i == 0) {
            engine::Engine::SendPause(true);
            engine::Engine::SendPause(false);
        } else if (i == 1) {
            engine::Engine::SendFocus(false);
            engine::Engine::SendFocus(true);
        } else {
            engine::Engine::SendQuit();
        }
        EXPECT_LT(std::stod(storedCountdown()), std::stod(before) - 4) << "case " << i;
    }
}

TEST_F(Persistence, AFailingSaveIsToldOnTheHomeScreenUntilASaveSucceeds) {
    BootToLevel(2);
    EXPECT_FALSE(NoticeShown());
    // The disk goes away under the game: its folder becomes a file.
    std::filesystem::remove_all(dataDir_.path());
    { std::ofstream blocker(dataDir_.path()); }
    game::ProfileManager::AddGold(game::BigNumber(5));
    Seconds(1.5f);
    EXPECT_EQ(Store().State(), SettingsStore::DiskState::kSaveFailing);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(NoticeText(), "PROGRESS CANNOT BE SAVED - TRYING AGAIN");
    // Play hides the home screen and the notice with it; it is back at home while the saves still fail.
    Hud()->SetIngame();
    EXPECT_FALSE(NoticeShown());
    Hud()->SetOutGame();
    EXPECT_TRUE(NoticeShown());

    std::filesystem::remove(dataDir_.path());
    Seconds(70);
    EXPECT_EQ(Store().State(), SettingsStore::DiskState::kOnDisk);
    EXPECT_NE(FileText(SettingsFile()).find("605"), std::string::npos);
    EXPECT_FALSE(NoticeShown());
}

TEST_F(Persistence, ASettingsFileThatCannotBeReadIsLeftAloneAndTheHomeScreenSaysSo) {
    engine::SettingsStore::Close();
    std::filesystem::create_directories(SettingsFile() + "/in-the-way");
    OpenStoreOnGameTime();
    BootToLevel(2);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(NoticeText(), "SAVED PROGRESS UNREADABLE - NOT SAVING");
    game::ProfileManager::AddGold(game::BigNumber(5));
    Seconds(2);
    engine::Engine::SendQuit();
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir_.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing moved aside or written beside it";
}

// A saved game that cannot be read is kept aside and a new one begins: the home screen says so, for that run,
// whether it was the settings file or the profile in it. The next run, on the new game, says nothing.
TEST_F(Persistence, ASavedGameThatCannotBeReadIsKeptAsideAndTheHomeScreenSaysSo) {
    const std::string settings = R"({"ints":{},"strings":{"SuperFetch":"{\"ic_Gold\":\"-5\"}"}})";
    for (const std::string& damaged : {std::string("not a settings file{"), settings}) {
        SCOPED_TRACE(damaged);
        engine::SettingsStore::Close();
        std::filesystem::remove_all(dataDir_.path());
        std::filesystem::create_directories(dataDir_.path());
        std::ofstream(SettingsFile()) << damaged;
        OpenStoreOnGameTime();
        BootToLevel(2);
        EXPECT_TRUE(NoticeShown());
        EXPECT_EQ(NoticeText(), "Your saved game could not be read; a copy was kept");
        Hud()->SetIngame();
        EXPECT_FALSE(NoticeShown());
        Hud()->SetOutGame();
        EXPECT_TRUE(NoticeShown());
        Quit();
        OpenStoreOnGameTime();
        BootToLevel(2);
        EXPECT_FALSE(NoticeShown()) << NoticeText();
        Quit();
    }
}

}  // namespace
