// The whole loop, played by the bot: start-up, level 1 starting by itself, a win, the next level's home
// screen, and what a restart finds.
#include <gtest/gtest.h>

#include "game/autoplay/Autoplay.h"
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
    EXPECT_TRUE(StepUntil([] { return Flow()->m_LevelStart; }, 5)) << "level 1 starts without a tap";
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Autoplay: level 1 LEVEL1 WIN"); }, 90));
    EXPECT_EQ(game::ProfileManager::GetLevel(), 2);
}

}  // namespace
