// The whole loop, played by the bot: start-up, level 1 starting by itself, a win, the next level's home
// screen, and what a restart finds.
#include <gtest/gtest.h>

#include "game/autoplay/Autoplay.h"
#include "game/level/PrefabManager.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;

class Autoplay : public PlayHarness {};

TEST_F(Autoplay, FreshStartPlaysLevelOneByItselfAndTheBotWinsIt) {
    engine::LogCapture log(true);
    Boot();
    game::autoplay::Configure(0, 0, 1);
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    EXPECT_TRUE(log.Contains("Create Or Load Data"));
    EXPECT_TRUE(log.Contains("Load Data"));
    EXPECT_TRUE(log.Contains("Start Load"));
    EXPECT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5)) << "level 1 starts without a tap";
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Autoplay: level 1 LEVEL1 WIN"); }, 90));
    EXPECT_TRUE(log.Contains(" game seconds, gold ")) << "the time it took is game time, and says so";
    const game::autoplay::LevelResult won =
        engine::Engine::GetService<game::autoplay::AutoplayBot>().results().back();
    const game::BigNumber levelGold = game::InGameObjectsManager::Instance()->m_Map->m_LevelGold;
    const std::string gold = (game::BigNumber(600) + levelGold + won.gold).ToString();
    EXPECT_EQ(game::ProfileManager::GetLevel(), 2);
    EXPECT_EQ(game::ProfileManager::GetGold(), gold);

    // The next start, without the bot: level 2's home screen with that gold.
    Restart();
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    Seconds(2);
    EXPECT_FALSE(Flow()->LevelRunning()) << "level 2 waits for the play button";
    EXPECT_EQ(Hud()->txt_Level->text(), "LEVEL2");
    EXPECT_EQ(Hud()->txt_TotalGold->text(), gold);
    EXPECT_TRUE(Hud()->g_Play->activeInHierarchy());
}

}  // namespace

namespace {

using namespace playtest;

TEST_F(Autoplay, WinsAllFiftyLevelsInTurnWithoutSeekersAndStops) {
    // No seekers: their templates stay empty, so the maps' seeker spawn points make nothing.
    for (int n = 1; n <= game::PrefabManager::kEnemyPrefabCount; ++n) {
        engine::Resources::Register(game::PrefabManager::EnemyPrefabPath(n),
                                    engine::Template{"Enemy" + std::to_string(n), nullptr});
    }
    engine::LogCapture log;
    Boot();
    game::autoplay::Configure(1, 50, 1);
    ASSERT_TRUE(StepUntil(game::autoplay::Finished, 50 * 120.0f));
    EXPECT_EQ(game::autoplay::ExitCode(), 0);
    EXPECT_EQ(log.Count(" WIN "), 50);
    EXPECT_EQ(log.Count(" LOSE "), 0);
    EXPECT_TRUE(log.Contains("Autoplay: 50 of 50 levels won"));
    EXPECT_TRUE(engine::Engine::QuitRequested());
    EXPECT_EQ(game::ProfileManager::GetLevel(), 50) << "the profile stops at the last level";
}

}  // namespace
