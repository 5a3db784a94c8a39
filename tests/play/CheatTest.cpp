// The testers' cheat panel on a real home screen: a jump reloads the level from scratch without a scene
// change, gold is set (also lowered), and every input that is not a level or a gold amount leaves the map,
// the hider, the profile and the gold exactly as they were, with a notice on the panel.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/flow/CheatGame.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/KeyKey.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using game::CheatGame;
using game::ProfileManager;

class CheatTest : public PlayHarness {
  protected:
    CheatGame* BootToHome(int level) {
        Boot();
        ProfileManager::SetLevel(level);
        EXPECT_TRUE(StepUntil(PlaySceneReady, 20));
        Seconds(1.2f);
        return engine::FindObjectOfType<CheatGame>();
    }
    static game::InGameObjectsManager& World() { return *game::InGameObjectsManager::Instance(); }
};

TEST_F(CheatTest, FiveQuickTapsOnTheVersionOpenThePanelAndSlowTapsDoNot) {
    CheatGame* cheats = BootToHome(2);
    ASSERT_NE(cheats, nullptr);
    EXPECT_FALSE(cheats->g_CheatPanel->activeSelf());
    for (int i = 0; i < 4; ++i) {
        cheats->OnSecretTap();
        Seconds(0.6f);
    }
    cheats->OnSecretTap();
    EXPECT_FALSE(cheats->g_CheatPanel->activeSelf()) << "five taps over 2.4 s";
    for (int i = 0; i < 5; ++i) {
        cheats->OnSecretTap();
        Seconds(0.2f);
    }
    EXPECT_TRUE(cheats->g_CheatPanel->activeSelf());
}

TEST_F(CheatTest, JumpingToTheLevelInPlayReloadsItFromScratchWithoutASceneChange) {
    CheatGame* cheats = BootToHome(3);
    engine::LogCapture log;
    const engine::GameObject* hiderBefore = &World().m_Char->gameObject();
    const engine::GameObject* mapBefore = &World().m_Map->gameObject();
    const std::string caption = Hud()->txt_Level->text();
    const auto mapType = Flow()->m_MapType;
    cheats->m_Level->SetText("3");
    cheats->JumpLevel();
    Frames(2);
    EXPECT_FALSE(log.Contains("Start Load")) << "no scene change";
    ASSERT_TRUE(World().m_Char);
    EXPECT_NE(&World().m_Char->gameObject(), hiderBefore) << "a new hider";
    EXPECT_NE(&World().m_Map->gameObject(), mapBefore) << "a new map";
    EXPECT_EQ(game::KeyKey::m_KeyNo, 0) << "keys from the first";
    EXPECT_EQ(ProfileManager::GetLevel(), 3);
    EXPECT_FALSE(Flow()->LevelRunning());
    EXPECT_EQ(Hud()->txt_Level->text(), caption) << "the caption is the last scene change's";
    EXPECT_EQ(Flow()->m_MapType, mapType);
}

TEST_F(CheatTest, GoldIsSetEvenBelowWhatThePlayerHas) {
    CheatGame* cheats = BootToHome(2);
    cheats->m_Gold->SetText("150");
    cheats->AddGold();
    EXPECT_EQ(ProfileManager::GetGold(), "150");
    EXPECT_EQ(Hud()->txt_TotalGold->text(), "150");
    cheats->m_Gold->SetText("2.5K");
    cheats->AddGold();
    EXPECT_EQ(ProfileManager::GetGold(), "2.5K");
}

TEST_F(CheatTest, AnythingButALevelOrAGoldAmountChangesNothingAndSaysSo) {
    CheatGame* cheats = BootToHome(4);
    const engine::GameObject* hider = &World().m_Char->gameObject();
    const engine::GameObject* map = &World().m_Map->gameObject();
    const std::string gold = ProfileManager::GetGold();
    // The reading is strict on its own, whatever the field lets through (a pasted text, another field).
    cheats->m_Level->contentType = engine::InputField::ContentType::Standard;
    cheats->m_Level->characterLimit = 0;
    for (const char* text : {"7abc", "", "99999999999", "0", "51", "-3", "+7", " 7"}) {
        cheats->m_Level->SetText(text);
        cheats->JumpLevel();
        Frames(1);
        EXPECT_EQ(&World().m_Char->gameObject(), hider) << '"' << text << '"';
        EXPECT_EQ(&World().m_Map->gameObject(), map) << '"' << text << '"';
        EXPECT_EQ(ProfileManager::GetLevel(), 4) << '"' << text << '"';
        EXPECT_FALSE(cheats->txt_Notice->text().empty()) << '"' << text << '"';
    }
    for (const char* text : {"abc", "", "-5", "1e308K", "12..5", "5X"}) {
        cheats->m_Gold->SetText(text);
        cheats->AddGold();
        EXPECT_EQ(ProfileManager::GetGold(), gold) << '"' << text << '"';
        EXPECT_FALSE(cheats->txt_Notice->text().empty()) << '"' << text << '"';
    }
}

TEST(CheatRead, LevelsAreReadStrictly) {
    const std::pair<const char*, int> cases[] = {
        {"1", 1}, {"50", 50}, {"07", 7}, {"0", 0}, {"51", 0}, {"7abc", 0}, {"", 0}, {"99999999999", 0}, {"-1", 0},
    };
    for (const auto& [text, level] : cases) {
        const std::optional<int> read = CheatGame::ReadLevel(text);
        EXPECT_EQ(read.value_or(0), level) << '"' << text << '"';
    }
}

}  // namespace
