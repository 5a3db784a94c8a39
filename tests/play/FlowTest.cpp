// The game flow: start-up behind the 51-step bar, the scene change with its steps and waits, the level's
// gold, the pause and the sound toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/services/SoundManager.h"
#include "game/ui/PanelLoading.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using game::BigNumber;
using game::EventManager;
using game::EventManagerWithParam;
using game::GameEvent;
using game::GUIManager;

// Drives the whole game frame by frame through PlayHarness; the tests start either at Boot, to
// watch start-up itself, or at BootToLevel, when a loaded map is needed.
class GameFlow : public PlayHarness {
  protected:
    // Boots and waits for the first map, on `level`.
    void BootToLevel(int level) {
        Boot();
        // Set after Boot, which readies the profile, and before the play scene is there, so that
        // the first map loaded is this level's.
        game::ProfileManager::SetLevel(level);
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    }
    static game::PanelLoading* Loading() { return GUIManager::Instance()->GetPanelLoading(); }
    static bool LoadingShown() { return GUIManager::Instance()->GetGOPanelLoading()->activeSelf(); }
};

// The fills the bar took, one entry per change of value, until `done`.
std::vector<float> BarFills(const std::function<bool()>& done, float limit) {
    // One sample is taken after each step. The first is kept whatever its value, zero included;
    // later ones are kept only when they differ from the one before, so a bar standing still adds
    // nothing. `limit` is in seconds of stepped time and ends the loop if `done` never holds.
    std::vector<float> fills;
    for (float t = 0; t < limit && !done(); t += kFrame) {
        engine::Engine::Step(kFrame);
        const float f = GUIManager::Instance()->GetPanelLoading()->fill();
        if (fills.empty() || fills.back() != f) {
            fills.push_back(f);
        }
    }
    return fills;
}

// Fifty steps of 0.02 come to about 1, and the fifty-first takes the bar to about 1.02, which is
// why the last fill is expected above 1.
TEST_F(GameFlow, StartUpBarTakesItsFiftyOneStepsBeforeInitSceneActivates) {
    // Capturing begins before Boot, because the line looked for below is written during start-up.
    engine::LogCapture log;
    Boot();
    const std::vector<float> fills =
        BarFills([] { return engine::SceneManager::ActiveSceneName() == game::content::kInitScene; }, 5);
    ASSERT_EQ(fills.size(), 51u);
    // The expected value grows by the same repeated float addition as the bar. The comparison is
    // exact, and i * 0.02f could round differently.
    float expected = 0.02f;
    for (std::size_t i = 0; i < fills.size(); ++i) {
        EXPECT_EQ(fills[i], expected) << "step " << i;
        expected += 0.02f;
    }
    EXPECT_GT(fills.back(), 1.0f);
    EXPECT_NEAR(fills.back(), 1.02f, 1e-5f);
    EXPECT_TRUE(log.Contains("Start Load"));
    // The first activation hands over to the game flow, which changes to the play scene without the bar.
    EXPECT_TRUE(Flow()->IsChanging);
    EXPECT_EQ(Flow()->m_NextScene, "PlayScene");
}

TEST_F(GameFlow, FirstChangeToThePlaySceneShowsTheLoadingPanelButNeverMovesTheBar) {
    Boot();
    ASSERT_TRUE(StepUntil([] { return Flow()->IsChanging; }, 5));
    // The bar keeps whatever start-up left in it, so the test compares with that value and not
    // with zero.
    const float atStart = Loading()->fill();
    bool shown = false;
    // A hand-written loop, because the bar and the panel must be looked at in every frame on the
    // way. The time check at its end stops a load that never finishes.
    while (!PlaySceneReady()) {
        Frames(1);
        shown = shown || LoadingShown();
        ASSERT_EQ(Loading()->fill(), atStart);
        ASSERT_LT(engine::Time::time(), 20.0f);
    }
    EXPECT_TRUE(shown);
    EXPECT_FALSE(LoadingShown()) << "hidden once the map is loaded";
}

TEST_F(GameFlow, SceneChangeWithTheBarRunsItsStepsInOrder) {
    BootToLevel(2);
    // What the callback finds at the moment it is called. Reading the same things after the frame
    // would not show that the panel was already hidden and the hider already there.
    struct Seen {
        bool called = false;
        bool panelHidden = false;
        bool hiderThere = false;
        double at = 0;
    } seen;
    const double start = engine::Time::timeAsDouble();
    Flow()->ChangeToPlayScene(true, [&seen] {
        seen.called = true;
        seen.panelHidden = !GUIManager::Instance()->GetGOPanelLoading()->activeSelf();
        seen.hiderThere = Hider() != nullptr;
        seen.at = engine::Time::timeAsDouble();
    });
    EXPECT_TRUE(Flow()->IsChanging);
    EXPECT_TRUE(LoadingShown()) << "step 1 shows the panel at once";
    EXPECT_EQ(Loading()->fill(), 0.0f) << "shown empty, not full from the last load";
    EXPECT_EQ(Loading()->img_LoadingBar->fillAmount(), 0.0f);

    // Ten fills, one per frame, 0.1 … 1.0000001 in single precision.
    std::vector<float> fills;
    std::vector<int> frames;
    // Runs until the callback is heard or five seconds have passed; the assertion after the loop
    // tells the two apart.
    while (!seen.called && engine::Time::timeAsDouble() - start < 5) {
        Frames(1);
        const float f = Loading()->fill();
        if (fills.empty() || fills.back() != f) {
            fills.push_back(f);
            frames.push_back(engine::Time::frameCount());
        }
    }
    ASSERT_TRUE(seen.called);
    // The first entry is the empty bar it was shown with.
    ASSERT_EQ(fills.size(), 11u);
    EXPECT_EQ(fills[0], 0.0f);
    float progress = 0;
    for (std::size_t i = 1; i < fills.size(); ++i) {
        progress += 0.1f;
        EXPECT_EQ(fills[i], progress) << "fill " << i;
        // The first real fill is left out: between it and the empty bar lies the opening wait of
        // 0.1 s, so those two are not on neighbouring frames. From the second fill on, each must
        // come exactly one frame after the last.
        if (i > 1) {
            EXPECT_EQ(frames[i], frames[i - 1] + 1) << "one fill per frame";
        }
    }
    EXPECT_EQ(fills.back(), 1.0000001f);
    EXPECT_TRUE(seen.panelHidden);
    EXPECT_TRUE(seen.hiderThere);
    // 0.1 s, ten frames of bar, 0.1 s, 0.3 s and 0.02 s of waits at the least.
    EXPECT_GE(seen.at - start, 0.1 + 10 * kFrame + 0.1 + 0.3 + 0.02 - 1e-6);
    EXPECT_FALSE(Flow()->IsChanging);
}

TEST_F(GameFlow, TheChangeIsOpenForANewRequestFromActivationOn) {
    BootToLevel(2);
    Flow()->ChangeToPlayScene(true);
    // The change goes from the play scene to the play scene, so the name would look the same
    // before and after; only the handle tells the new scene from the old.
    const int handle = engine::SceneManager::ActiveSceneHandle();
    ASSERT_TRUE(StepUntil([&] { return !Flow()->IsChanging; }, 5));
    // Activation is allowed in the same step as the flag is cleared; the scene itself changes next frame.
    EXPECT_EQ(engine::SceneManager::ActiveSceneHandle(), handle);
    Frames(1);
    EXPECT_NE(engine::SceneManager::ActiveSceneHandle(), handle);
}

TEST_F(GameFlow, ASecondChangeAskedForInTheSameFrameIsDropped) {
    BootToLevel(2);
    int first = 0;
    int second = 0;
    Flow()->ChangeScene(true, "PlayScene", [&first] { ++first; });
    // The first request has already set IsChanging, so this one must leave m_NextScene alone and
    // its callback must never run.
    Flow()->ChangeScene(false, "InitScene", [&second] { ++second; });
    EXPECT_EQ(Flow()->m_NextScene, "PlayScene");
    ASSERT_TRUE(StepUntil([&] { return first > 0; }, 5));
    // A further second gives a request that was merely put off, not dropped, the time to show
    // itself.
    Seconds(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "PlayScene");
}

TEST_F(GameFlow, AWinCreditsTheLevelsGoldAndTheMapsRewardOnceALossNothing) {
    BootToLevel(2);
    // Reward and balance are read before any event, as the win changes the balance. With 5 and 10
    // picked up the count is 15, and the win must add 15 plus the reward to it.
    const BigNumber reward = game::InGameObjectsManager::Instance()->m_Map->m_LevelGold;
    const BigNumber before = game::ProfileManager::GetGold2();
    EventManager::CallEvent(GameEvent::LEVEL_START);
    EventManagerWithParam<BigNumber>::CallEvent(GameEvent::CLAIM_GOLD_IN_GAME, BigNumber(5));
    EventManagerWithParam<BigNumber>::CallEvent(GameEvent::CLAIM_GOLD_IN_GAME, BigNumber(10));
    EXPECT_EQ(Flow()->m_GoldLevel.ToString(), "15");

    // The loss comes first on purpose: it leaves the count of 15 standing, so the win that follows
    // still has the full amount to credit.
    EventManager::CallEvent(GameEvent::CHAR_SPOTTED);
    EXPECT_EQ(game::ProfileManager::GetGold2().ToString(), before.ToString()) << "a loss credits nothing";

    EventManager::CallEvent(GameEvent::CHAR_WIN);
    EXPECT_EQ(game::ProfileManager::GetGold2().ToString(), (before + BigNumber(15) + reward).ToString());
    EXPECT_EQ(Flow()->m_GoldLevel.ToString(), (BigNumber(15) + reward).ToString());

    // A retry's LEVEL_START starts the count again.
    EventManager::CallEvent(GameEvent::LEVEL_START);
    EXPECT_EQ(Flow()->m_GoldLevel.ToString(), "0");
}

// Who hears a level's start or end, and whether the level ran as they heard it.
std::vector<bool> g_heardRunning;
// A plain function, since the listener is made from its address at compile time; that is why the
// results go to a variable outside the test.
void HeardLevelEvent() {
    g_heardRunning.push_back(game::GameManager::Instance()->LevelRunning());
}

TEST_F(GameFlow, PlayIsHeardStartingBeforeItRunsAndEveryEndWhileTheLevelStillRuns) {
    BootToLevel(2);
    // The order matters: the loop below takes entries 1 to 3 as the endings, and entry 0 is the
    // start that StartLevel sends.
    const game::PlainEvent events[] = {GameEvent::LEVEL_START, GameEvent::CHAR_SPOTTED, GameEvent::CHAR_WIN,
                                       GameEvent::LEVEL_END};
    for (game::PlainEvent e : events) {
        EventManager::AddListener(e, game::Listener::Of<&HeardLevelEvent>());
    }
    for (game::PlainEvent ending : {events[1], events[2], events[3]}) {
        g_heardRunning.clear();
        Flow()->StartLevel();
        EXPECT_TRUE(Flow()->LevelRunning());
        Flow()->EndLevel(ending);
        EXPECT_FALSE(Flow()->LevelRunning());
        // Exactly two entries: false from LEVEL_START, heard before the level counts as running,
        // and true from the ending. A third would mean that EndLevel had sent another of the four
        // events as well.
        EXPECT_EQ(g_heardRunning, (std::vector<bool>{false, true})) << "heard starting, then ending while it ran";
    }
    // The cheat panel's jump takes the level away without a word.
    g_heardRunning.clear();
    Flow()->StartLevel();
    Flow()->AbandonLevel();
    EXPECT_FALSE(Flow()->LevelRunning());
    // The single false is from StartLevel; AbandonLevel added nothing.
    EXPECT_EQ(g_heardRunning, std::vector<bool>{false});
    for (game::PlainEvent e : events) {
        EventManager::RemoveListener(e, game::Listener::Of<&HeardLevelEvent>());
    }
}

TEST_F(GameFlow, PickedGoldPulsesTheCounterAndShowsTheNewAmountAsItShrinks) {
    BootToLevel(2);
    game::PanelInGame* hud = Hud();
    hud->OnPlay();
    engine::Text* label = hud->txt_GoldLevel.Get();
    EventManagerWithParam<BigNumber>::CallEvent(GameEvent::CLAIM_GOLD_IN_GAME, BigNumber(10));
    // The pulse in numbers: at 0.2 s the label is over one and a half times its size and still
    // shows the old 0, by 0.3 s it shows 10, and by 0.6 s it is back at scale 1.
    Seconds(0.2f);
    EXPECT_EQ(label->text(), "0");
    EXPECT_GT(label->transform().localScale().x, 1.5f);
    Seconds(0.1f);
    EXPECT_EQ(label->text(), "10");
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 1.0f);
}

TEST_F(GameFlow, PauseStopsTimeAndResumeStartsItAgain) {
    BootToLevel(2);
    // No frame is run between the event and the checks, so the flag and the time scale must both
    // change within the call.
    EventManagerWithParam<bool>::CallEvent(GameEvent::LEVEL_PAUSE, true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Flow()->m_LevelPause);
    EventManagerWithParam<bool>::CallEvent(GameEvent::LEVEL_PAUSE, false);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Flow()->m_LevelPause);
}

TEST_F(GameFlow, SoundAndMusicAreOnUntilTurnedOffAndEachChangeIsAnnounced) {
    Boot();
    EXPECT_EQ(game::GameManager::GetSoundState(), 1);
    EXPECT_EQ(game::GameManager::GetMusicState(), 1);
    Flow()->SetSoundState(0);
    Flow()->SetMusicState(0);
    // The fallback of -1 is neither on nor off, so a key that was never written cannot pass for a
    // stored 0.
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Sound", -1), 0);
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Music", -1), 0);
    EXPECT_EQ(game::SoundManager::Instance()->EffectsVolume(), 0.0f);
    EXPECT_EQ(game::SoundManager::Instance()->MusicVolume(), 0.0f);
    Flow()->SetMusicState(1);
    // Music turned on again returns to its own level of 0.6, not to full volume.
    EXPECT_EQ(game::SoundManager::Instance()->MusicVolume(), 0.6f);
}

TEST_F(GameFlow, TheDailyReminderIsScheduledOnAFreshStartAndTheTargetRateIsAskedFor) {
    engine::LogCapture log;
    Boot();
    Frames(2);
    EXPECT_EQ(engine::Time::targetFrameRate(), 90);
    // Exactly one: a reminder scheduled again in the frames after start-up would raise the count.
    EXPECT_EQ(log.Count("Let's do KIVO escape together!!!"), 1);
}

}  // namespace
