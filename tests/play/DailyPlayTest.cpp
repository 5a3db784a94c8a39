// The day's level in the normal play loop: it starts by itself under the caption "DAILY", ends in the win or
// lose popup, pays its row's gold, and never moves the level to play next or the reward bar; the ways out
// lead back to the profile's level. Only a day the list of proven days offers is played from the home
// screen, through its DAILY button.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/DailyContent.h"
#include "game/content/maps/DailyLevel.h"
#include "game/content/maps/LevelRows.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/MapController.h"
#include "game/profile/WallClock.h"
#include "game/ui/hud/PanelInGame.h"
#include "game/ui/popups/PopupLose.h"
#include "game/ui/popups/PopupWin.h"
#include "tests/play/LevelFlowHarness.h"

namespace {

using namespace playtest;
using game::CalendarDate;
using game::GameEvent;
using game::ProfileManager;

constexpr CalendarDate kDay{2027, 1, 4};

class DailyPlay : public LevelFlow {
  protected:
    void SetUp() override {
        LevelFlow::SetUp();
        game::content::ForgetDailyData();
        // Noon of the day in a zone written out, so the local date is the day wherever the tests run.
        setenv("TZ", "UTC0", 1);
        tzset();
        game::WallClock::SetSource([] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(kDay.Days() * 86400 + 12 * 3600));
        });
    }
    void TearDown() override {
        game::WallClock::SetSource({});
        LevelFlow::TearDown();
    }
    // Boots at `level` with the day's level begun, as --daily does, and waits for it to run.
    void BootIntoDaily(int level) {
        Boot();
        ProfileManager::SetLevel(level);
        ASSERT_TRUE(game::content::BeginDaily(kDay, kDay));
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 3)) << "it starts by itself";
    }
    static game::InGameObjectsManager* World() { return game::InGameObjectsManager::Instance(); }
};

TEST_F(DailyPlay, ANewPlayersDayIsNotTheFirstLevelItHasThePauseButtonAndNoJoystickLesson) {
    BootIntoDaily(1);
    EXPECT_EQ(Hud()->txt_Level->text(), "DAILY");
    EXPECT_TRUE(Hud()->g_Pause->activeInHierarchy());
    EXPECT_FALSE(Hud()->g_TutMove->activeInHierarchy());
}

TEST_F(DailyPlay, AWinPaysTheRowsGoldUnderDailyAndLeavesTheLevelAndTheRewardBarAsTheyWere) {
    BootIntoDaily(8);
    engine::LogCapture log;
    EXPECT_EQ(Hud()->txt_Level->text(), "DAILY");
    EXPECT_TRUE(World()->m_LoadedDaily);
    EXPECT_TRUE(Hud()->g_Pause->activeInHierarchy());
    const game::content::DailyLevel made =
        game::content::DailyLevel::Make(game::content::LevelRows::Load().rows, kDay, game::content::DailySeed(kDay, 0));
    EXPECT_EQ(World()->m_Map->m_LevelGold.ToString(), std::to_string(made.row.gold));
    const std::string profile = engine::SettingsStore::Get().GetString(game::ConfigKeys::SuperFetch);
    const game::BigNumber before = ProfileManager::GetGold2();

    Flow()->SetGoldLevel(game::BigNumber(5));
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->txt_Level->text(), "DAILY");
    EXPECT_FALSE(win->g_RewardBar->activeInHierarchy());
    EXPECT_TRUE(win->btn_X3Reward->gameObject().activeInHierarchy());
    EXPECT_EQ(win->txt_GoldLevel->text(), std::string("+").append(std::to_string(5 + made.row.gold)));
    EXPECT_EQ(ProfileManager::GetGold2().ToString(), (before + game::BigNumber(5 + made.row.gold)).ToString());
    EXPECT_TRUE(log.Contains("PopupWin: DAILY, gold +" + std::to_string(5 + made.row.gold)));
    EXPECT_FALSE(log.Contains("bar "));
    Seconds(1.5f);
    EXPECT_EQ(win->img_RewardBar->fillAmount(), 0.0f);
    EXPECT_EQ(ProfileManager::GetLevel(), 8);
    EXPECT_TRUE(ProfileManager::Daily().WonOn(kDay));
    EXPECT_EQ(ProfileManager::Daily().streak(), 1);
    // The stored profile changed only in its gold.
    std::string expected = profile;
    const std::string goldThen = "\"ic_Gold\":\"" + before.ToString() + "\"";
    expected.replace(expected.find(goldThen), goldThen.size(),
                     "\"ic_Gold\":\"" + ProfileManager::GetGold2().ToString() + "\"");
    EXPECT_EQ(engine::SettingsStore::Get().GetString(game::ConfigKeys::SuperFetch), expected);

    Counter ends(GameEvent::LEVEL_END);
    Tap(win->btn_Claim.Get());
    ASSERT_TRUE(StepUntil([&] { return ends.count > 0; }, 5));
    EXPECT_EQ(Hud()->txt_Level->text(), "LEVEL8");
    EXPECT_TRUE(Hud()->g_Play->activeInHierarchy());
    EXPECT_EQ(ProfileManager::PlayingDaily(), nullptr);
    EXPECT_FALSE(World()->m_LoadedDaily);
    Seconds(2);
    EXPECT_FALSE(Flow()->LevelRunning());
}

TEST_F(DailyPlay, RetryPlaysTheDaysLevelAgainOnceAndHomeGoesBackToTheProfilesLevel) {
    BootIntoDaily(3);
    Counter starts(GameEvent::LEVEL_START);
    game::PopupLose* lose = Lose();
    ASSERT_NE(lose, nullptr);
    Tap(lose->btn_Retry.Get());
    ASSERT_TRUE(StepUntil([] { return PlaySceneReady() && Flow()->LevelRunning(); }, 8));
    Seconds(2);
    EXPECT_EQ(starts.count, 1) << "started once, through its own glide";
    EXPECT_EQ(Hud()->txt_Level->text(), "DAILY");
    EXPECT_EQ(static_cast<int>(World()->m_Enemies.size()), static_cast<int>(World()->m_Map->m_SpawnPoints.size()) - 1);

    lose = Lose();
    ASSERT_NE(lose, nullptr);
    Tap(lose->btn_Home.Get());
    ASSERT_TRUE(StepUntil(PlaySceneReady, 5));
    Seconds(2);
    EXPECT_EQ(Hud()->txt_Level->text(), "LEVEL3");
    EXPECT_FALSE(Flow()->LevelRunning());
    EXPECT_EQ(ProfileManager::PlayingDaily(), nullptr);
    EXPECT_FALSE(ProfileManager::Daily().WonOn(kDay));
    EXPECT_EQ(ProfileManager::GetLevel(), 3);
}

TEST_F(DailyPlay, SeekersOfTheDaysLevelFollowItsTiersRulesWhateverTheProfilesLevel) {
    BootIntoDaily(1);
    // On a fresh profile (level 1) the day's level is played by its row's level, not the first level's.
    ASSERT_NE(ProfileManager::PlayingDaily(), nullptr);
    EXPECT_GE(game::LevelLinks::RulesLevel(), game::content::kDailyFirstTier);
    EXPECT_EQ(game::LevelLinks::RulesLevel(), ProfileManager::PlayingDaily()->rulesLevel);
    EXPECT_EQ(game::LevelLinks::Level(), 1);
}

TEST_F(DailyPlay, TheHomeScreenPlaysTodaysLevelOnlyWhenTheListOffersIt) {
    Boot();
    ProfileManager::SetLevel(4);
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    Seconds(1);
    ASSERT_EQ(game::content::OfferedDay(kDay), kDay);
    ASSERT_TRUE(game::content::PlayTodaysDaily());
    ASSERT_TRUE(StepUntil([] { return PlaySceneReady() && Flow()->LevelRunning(); }, 10));
    EXPECT_EQ(Hud()->txt_Level->text(), "DAILY");
    EXPECT_EQ(ProfileManager::PlayingDaily()->day, kDay);

    // A day before the list offers nothing, and nothing changes.
    game::WallClock::SetSource([] {
        return std::chrono::system_clock::time_point(std::chrono::seconds((kDay.Days() - 3) * 86400 + 12 * 3600));
    });
    EXPECT_EQ(game::content::OfferedDay(kDay.Plus(-3)), std::nullopt);
    ProfileManager::EndDaily();
    EXPECT_FALSE(game::content::PlayTodaysDaily());
    EXPECT_EQ(ProfileManager::PlayingDaily(), nullptr);
    EXPECT_FALSE(Flow()->IsChanging);
}

TEST_F(DailyPlay, TheHomeScreensDailyButtonPlaysTodaysLevelAndShowsTheTickAndTheDaysWonInARow) {
    // Today's level (2027-01-04) is built on level 10's row; the next day's on level 17's.
    Boot();
    ProfileManager::SetLevel(12);
    // The shop lesson, which the gold won would start at the home screen, was taken long ago.
    engine::SettingsStore::Get().SetInt(game::ConfigKeys::SHOP_BUYBYGOLD, 1);
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    Seconds(1);
    game::PanelInGame* hud = Hud();
    ASSERT_TRUE(hud->g_Daily->activeInHierarchy());
    EXPECT_EQ(hud->txt_Daily->text(), "DAILY");
    EXPECT_FALSE(hud->g_DailyTick->activeInHierarchy());
    EXPECT_FALSE(hud->g_DailyStreak->activeInHierarchy());
    ASSERT_TRUE(Tappable(hud->btn_Daily.Get()));
    // The shop's mirror on the other side, on the same row: as clear of the banner strip as the shop, and of
    // the play button between them.
    const engine::UIRect daily = engine::RectOf(*hud->g_Daily).ScreenRect();
    const engine::UIRect shop = engine::RectOf(*hud->g_Shop).ScreenRect();
    const engine::UIRect play = engine::RectOf(*hud->g_Play).ScreenRect();
    EXPECT_FLOAT_EQ(daily.min.y, shop.min.y);
    EXPECT_FLOAT_EQ(daily.max.y, shop.max.y);
    EXPECT_NEAR(static_cast<float>(engine::Screen::width()) - daily.max.x, shop.min.x, 0.5f);
    EXPECT_TRUE(daily.min.x > play.max.x || daily.min.y > play.max.y);  // screen y runs up

    Tap(hud->btn_Daily.Get());
    ASSERT_TRUE(StepUntil([] { return PlaySceneReady() && Flow()->LevelRunning(); }, 10));
    hud = Hud();
    EXPECT_EQ(hud->txt_Level->text(), "DAILY");
    EXPECT_FALSE(hud->g_Daily->activeInHierarchy()) << "the home buttons go in play";
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    Counter ends(GameEvent::LEVEL_END);
    Tap(win->btn_Claim.Get());
    ASSERT_TRUE(StepUntil([&] { return ends.count > 0 && PlaySceneReady(); }, 8));
    Seconds(1);
    hud = Hud();
    EXPECT_EQ(hud->txt_Level->text(), "LEVEL12");
    ASSERT_TRUE(hud->g_Daily->activeInHierarchy());
    EXPECT_TRUE(hud->g_DailyTick->activeInHierarchy()) << "won today";
    ASSERT_TRUE(hud->g_DailyStreak->activeInHierarchy());
    EXPECT_EQ(hud->txt_DailyStreak->text(), "1 DAY");
    EXPECT_TRUE(Tappable(hud->btn_Daily.Get())) << "today's level may be played again";

    // Midnight passes on the home screen: the next day's level is built on a level the player has not reached
    // yet, so it is locked and says which level opens it.
    const auto at = [](CalendarDate day) {
        game::WallClock::SetSource([day] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(day.Days() * 86400 + 12 * 3600));
        });
    };
    at(kDay.Plus(1));
    Seconds(0.5f);
    EXPECT_EQ(hud->txt_Daily->text(), "LEVEL 17");
    EXPECT_FALSE(hud->g_DailyTick->activeInHierarchy());
    EXPECT_FALSE(hud->g_DailyStreak->activeInHierarchy());
    EXPECT_FALSE(Tappable(hud->btn_Daily.Get()));
    Tap(hud->btn_Daily.Get());
    Seconds(0.5f);
    EXPECT_EQ(ProfileManager::PlayingDaily(), nullptr);

    // Once there, the day is open; yesterday's win still counts towards today's.
    ProfileManager::SetLevel(17);
    hud->SetOutGame();
    Seconds(0.1f);  // taps go by the screen as last drawn
    EXPECT_EQ(hud->txt_Daily->text(), "DAILY");
    EXPECT_TRUE(Tappable(hud->btn_Daily.Get()));
    EXPECT_FALSE(hud->g_DailyTick->activeInHierarchy());
    EXPECT_EQ(hud->txt_DailyStreak->text(), "1 DAY");
    EXPECT_TRUE(hud->g_DailyStreak->activeInHierarchy());

    // A day missed ends the run of days; a day before the list has no level, and no button.
    ProfileManager::SetLevel(40);
    at(kDay.Plus(2));
    Seconds(0.5f);
    EXPECT_EQ(hud->txt_Daily->text(), "DAILY");
    EXPECT_FALSE(hud->g_DailyStreak->activeInHierarchy());
    at(kDay.Plus(-1));
    Seconds(0.5f);
    EXPECT_FALSE(hud->g_Daily->activeInHierarchy());
}

TEST_F(DailyPlay, ALevelTheGeneratorNoLongerMakesIsNotOffered) {
    // A list that names another map for the day than the generator makes: proven was another level.
    TempDir assets;
    std::filesystem::copy(LURKABOUT_TEST_ASSETS, assets.path() + "/assets", std::filesystem::copy_options::recursive);
    const std::string file = assets.path() + "/assets/data/daily.json";
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("\"mapHash\": \"") + 12;
    text.replace(at, 16, "0000000000000000");
    std::ofstream(file, std::ios::trunc) << text;
    engine::Resources::SetAssetRoot(assets.path() + "/assets");
    engine::LogCapture log;
    EXPECT_EQ(game::content::OfferedDay(kDay), std::nullopt);
    EXPECT_TRUE(log.Contains("is not the one proven"));
}

}  // namespace
