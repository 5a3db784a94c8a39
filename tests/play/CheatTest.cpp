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
#include "tests/play/LevelFlowHarness.h"

namespace {

using namespace playtest;
using game::CheatGame;
using game::ProfileManager;

class CheatTest : public LevelFlow {
  protected:
    // The flag is static and outlives a test, so it is set here before any boot and put back in
    // TearDown; otherwise later tests would start with the cheat panel.
    void SetUp() override {
        LevelFlow::SetUp();
        CheatGame::s_ForTesters = true;
    }
    void TearDown() override {
        CheatGame::s_ForTesters = false;
        LevelFlow::TearDown();
    }
    // Returns the panel's component, or null if there is none. The wait is checked with EXPECT
    // because ASSERT needs a function that returns nothing, so a boot that fails still goes on to
    // the lines below.
    CheatGame* BootToHome(int level) {
        Boot();
        ProfileManager::SetLevel(level);
        EXPECT_TRUE(StepUntil(PlaySceneReady, 20));
        Seconds(1.2f);
        return engine::FindObjectOfType<CheatGame>();
    }
    static game::InGameObjectsManager& World() { return *game::InGameObjectsManager::Instance(); }
    // Null when the HUD has no child of that name, and also when the child has no button.
    static engine::Button* VersionLabel() {
        engine::Transform* version = Hud()->transform().Find("Version");
        return version != nullptr ? version->gameObject().GetComponent<engine::Button>() : nullptr;
    }
    static bool PanelOpen(const CheatGame* cheats) { return cheats->g_CheatPanel->activeInHierarchy(); }
    // The key down for one frame, as a keyboard gives it.
    static void PressKey(engine::Key key) {
        // Each step gets its own input frame: the key goes down in the first and up in the second,
        // so one call is one press and the key is not left held.
        engine::Input::BeginFrame();
        engine::Input::SetKey(key, true);
        engine::Engine::Step(kFrame);
        engine::Input::BeginFrame();
        engine::Input::SetKey(key, false);
        engine::Engine::Step(kFrame);
    }
    // Taps the field, types `text` and presses Enter.
    static void Type(engine::InputField* field, const std::string& text) {
        Tap(field->gameObject());
        engine::Input::BeginFrame();
        engine::Input::PushText(text);
        for (char c : text) {
            if (c == ' ') {
                // A keyboard reports a space both as text and as a key, so both are given. Without
                // the key, no test could notice a typed space pressing a button behind the panel.
                engine::Input::SetKey(engine::Key::Space, true);
            }
        }
        engine::Engine::Step(kFrame);
        engine::Input::SetKey(engine::Key::Space, false);
        PressKey(engine::Key::Enter);
    }
};

TEST_F(CheatTest, OnlyAGameForTestersHasThePanelAndFiveQuickTapsOnTheVersionToggleIt) {
    for (const bool forTesters : {false, true}) {
        SCOPED_TRACE(forTesters ? "started with --cheats" : "a player's game");
        // The framework has already run SetUp once and will run TearDown once more at the end, so
        // tearing down first keeps the pairs matched and gives each pass a fresh game.
        TearDown();
        SetUp();
        // Has to come after SetUp, which turns the flag on, and before the boot, as the panel is
        // expected open on the first home screen.
        CheatGame::s_ForTesters = forTesters;
        CheatGame* cheats = BootToHome(2);
        ASSERT_NE(cheats, nullptr);
        ASSERT_NE(VersionLabel(), nullptr);
        EXPECT_EQ(PanelOpen(cheats), forTesters) << "open from the first home screen for testers";
        if (forTesters) {
            PressKey(engine::Key::Escape);
            EXPECT_FALSE(PanelOpen(cheats)) << "Escape closes it";
        }
        // With 0.6 s between them, the first and the fifth tap are 2.4 s apart, too slow to count.
        // The quick round below leaves 0.2 s, about 0.8 s in all.
        for (int i = 0; i < 4; ++i) {
            Tap(VersionLabel());
            Seconds(0.6f);
        }
        Tap(VersionLabel());
        EXPECT_FALSE(PanelOpen(cheats)) << "five taps over 2.4 s";
        for (int i = 0; i < 5; ++i) {
            Tap(VersionLabel());
            Seconds(0.2f);
        }
        EXPECT_EQ(PanelOpen(cheats), forTesters) << "five quick taps";
        EXPECT_FALSE(Flow()->LevelRunning());
    }
}

TEST_F(CheatTest, AFocusedFieldHasTheKeyboardAndEnterAppliesItsButton) {
    CheatGame* cheats = BootToHome(3);
    ASSERT_TRUE(PanelOpen(cheats));
    Counter starts(game::GameEvent::LEVEL_START);
    Type(cheats->m_Gold.Get(), "1234");
    EXPECT_EQ(ProfileManager::GetGold(), "1.234K") << "Enter in the gold field sets the gold";
    EXPECT_FALSE(cheats->m_Gold->isFocused());
    Type(cheats->m_Gold.Get(), "5 00");
    // Long enough for the one-second glide to finish, so a play button pressed by mistake would
    // have raised LEVEL_START by now.
    Frames(120);
    EXPECT_EQ(starts.count, 0) << "neither the typed space nor Enter pressed play behind the panel";
    EXPECT_TRUE(Hud()->g_Play->activeInHierarchy());
    EXPECT_TRUE(PanelOpen(cheats));
    Type(cheats->m_Level.Get(), "5");
    Frames(2);
    EXPECT_EQ(ProfileManager::GetLevel(), 5) << "Enter in the level field jumps";
    EXPECT_EQ(starts.count, 0);
}

TEST_F(CheatTest, HoldingAKeyWhileTypingMovesNothingBehindThePanel) {
    CheatGame* cheats = BootToHome(2);
    // OpenCheatPanel toggles: the panel is already open for testers, so this call closes it, and
    // the same call further down opens it again.
    cheats->OpenCheatPanel();
    ASSERT_FALSE(PanelOpen(cheats));
    Tap(Hud()->btn_Play.Get());
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 2));
    // W runs the hider while nothing has the keyboard.
    engine::Vec3 before = Hider()->transform().position();
    // The control run: it proves that W does move the hider in this level, without which the
    // stillness checked later would prove nothing.
    engine::Input::SetKey(engine::Key::W, true);
    Seconds(0.5f);
    engine::Input::SetKey(engine::Key::W, false);
    Frames(2);
    ASSERT_GT(glm::length(Hider()->transform().position() - before), 0.5f);
    cheats->OpenCheatPanel();
    Tap(cheats->m_Level->gameObject());
    ASSERT_TRUE(cheats->m_Level->isFocused());
    before = Hider()->transform().position();
    engine::Input::SetKey(engine::Key::W, true);
    Seconds(1);
    engine::Input::SetKey(engine::Key::W, false);
    EXPECT_LT(glm::length(Hider()->transform().position() - before), 0.01f);
    // Two presses are needed because the focused field takes the first. The time scale is checked
    // at the end since Escape must not reach the level running underneath.
    PressKey(engine::Key::Escape);
    EXPECT_FALSE(cheats->m_Level->isFocused()) << "Escape ends the edit first";
    EXPECT_TRUE(PanelOpen(cheats));
    PressKey(engine::Key::Escape);
    EXPECT_FALSE(PanelOpen(cheats)) << "and then closes the panel";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "without pausing the level under it";
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(CheatTest, JumpingToTheLevelInPlayReloadsItFromScratchWithoutASceneChange) {
    CheatGame* cheats = BootToHome(3);
    engine::LogCapture log;
    // The old hider and map are kept only as addresses to compare with; the jump replaces both
    // objects, so these pointers must not be followed afterwards.
    const engine::GameObject* hiderBefore = &World().m_Char->gameObject();
    const engine::GameObject* mapBefore = &World().m_Map->gameObject();
    const std::string caption = Hud()->txt_Level->text();
    const auto mapType = Flow()->m_MapType;
    // The level asked for is the one already loaded, so new objects can only come from a real
    // reload and not from a change of level.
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
    // The amount is read in the same short form it is shown in, so a suffix is accepted and 2.5K
    // comes back as 2.5K.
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
    // Besides plain nonsense these are near misses: 0 and 51 lie just outside the levels 1 to 50,
    // 99999999999 does not fit a 32-bit int, and a sign or a leading space is refused even though
    // the digit after it is a valid level.
    for (const char* text : {"7abc", "", "99999999999", "0", "51", "-3", "+7", " 7"}) {
        cheats->m_Level->SetText(text);
        cheats->JumpLevel();
        Frames(1);
        EXPECT_EQ(&World().m_Char->gameObject(), hider) << '"' << text << '"';
        EXPECT_EQ(&World().m_Map->gameObject(), map) << '"' << text << '"';
        EXPECT_EQ(ProfileManager::GetLevel(), 4) << '"' << text << '"';
        EXPECT_FALSE(cheats->txt_Notice->text().empty()) << '"' << text << '"';
    }
    // 1e308 still fits a double, but a thousand times that does not, so the K makes it overflow.
    // 5X has a good number with a suffix that is not accepted.
    for (const char* text : {"abc", "", "-5", "1e308K", "12..5", "5X"}) {
        cheats->m_Gold->SetText(text);
        cheats->AddGold();
        EXPECT_EQ(ProfileManager::GetGold(), gold) << '"' << text << '"';
        EXPECT_FALSE(cheats->txt_Notice->text().empty()) << '"' << text << '"';
    }
}

// Needs no fixture, as the reading is a static function that works without a booted game. A
// refused text gives an empty optional, which the table writes as 0; a leading zero is allowed, so
// 07 reads as 7.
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
