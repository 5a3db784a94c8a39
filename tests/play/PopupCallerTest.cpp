// The result popups' hooks: two seconds after a level ends they open their popup, and while a popup is not in
// the game they stand in for the player's usual answer (claim after a win, retry after a loss).
#include <gtest/gtest.h>

#include "game/core/EventManager.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using game::EventManager;
using game::GameEvent;
using game::Listener;

class ResultHooks : public PlayHarness {
  protected:
    void BootToRunningLevel(int level) {
        Boot();
        game::ProfileManager::SetLevel(level);
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        if (level > 1) {
            Hud()->OnPlay();
        }
        ASSERT_TRUE(StepUntil([] { return Flow()->m_LevelStart; }, 2));
    }
    // The level's end as its owners raise it: the event first, then the flag.
    static void End(game::PlainEvent e) {
        EventManager::CallEvent(e);
        Flow()->m_LevelStart = false;
    }
};

struct Counter {
    explicit Counter(game::PlainEvent e) : event(e) {
        EventManager::AddListener(e, Listener::Of<&Counter::Hit>(this));
    }
    ~Counter() { EventManager::RemoveListener(event, Listener::Of<&Counter::Hit>(this)); }
    void Hit() { ++count; }
    game::PlainEvent event;
    int count = 0;
};

TEST_F(ResultHooks, AWinClaimsTwoSecondsLaterAndTheNextLevelOpensAtItsHomeScreen) {
    BootToRunningLevel(2);
    engine::LogCapture log;
    Counter ends(GameEvent::LEVEL_END);
    End(GameEvent::CHAR_WIN);
    Seconds(1.95f);
    EXPECT_FALSE(log.Contains("PopupWin"));
    Seconds(0.1f);
    EXPECT_TRUE(log.Contains("PopupWin is not in the game yet: claiming for the player"));
    ASSERT_TRUE(StepUntil([&] { return ends.count > 0; }, 5));
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(Hud()->txt_Level->text(), "LEVEL3");
    EXPECT_TRUE(Hud()->g_Play->activeInHierarchy());
    Seconds(2);
    EXPECT_FALSE(Flow()->m_LevelStart);
}

TEST_F(ResultHooks, ALossRetriesTheSameLevelAtOnceWithoutTheHomeScreen) {
    BootToRunningLevel(3);
    Counter starts(GameEvent::LEVEL_START);
    End(GameEvent::CHAR_SPOTTED);
    ASSERT_TRUE(StepUntil([] { return Flow()->m_LevelStart; }, 6));
    EXPECT_EQ(starts.count, 1);
    EXPECT_EQ(Hud()->txt_Level->text(), "LEVEL3");
    EXPECT_FALSE(Hud()->g_Play->activeInHierarchy());
    EXPECT_TRUE(Hud()->g_Joystick->activeInHierarchy());
    EXPECT_TRUE(game::CamController::Instance()->m_StartFollow);
    EXPECT_EQ(game::ProfileManager::GetLevel(), 3);
}

TEST_F(ResultHooks, RetryingTheFirstLevelStartsItOnceThroughItsOwnGlide) {
    BootToRunningLevel(1);
    Counter starts(GameEvent::LEVEL_START);
    End(GameEvent::CHAR_SPOTTED);
    ASSERT_TRUE(StepUntil([] { return Flow()->m_LevelStart; }, 6));
    Seconds(2);
    EXPECT_EQ(starts.count, 1);
}

}  // namespace
