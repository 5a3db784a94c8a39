// The HUD: its home and play layouts, the keys counter, the settings drop-down and toggles, the first
// level's hint, and real taps reaching its buttons through the screen manager's click wiring.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioCapture.h"
#include "engine/platform/SettingsStore.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "engine/platform/Haptics.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/pictures/GameSprites.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/popups/PopupPause.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using game::EventManager;
using game::EventManagerWithParam;
using game::GameEvent;
using game::PanelInGame;

// Each test boots through BootToLevel, then calls the panel's handlers directly or sends real
// taps, steps frames, and reads back what the panel shows. Time passes only through the harness's
// stepping calls, so every delay below is counted in frames of 1/90 second.
class Hud : public PlayHarness {
  protected:
    // Boot comes first because it builds the profile's managers; the level is set before any frame
    // is stepped, so the play scene comes up on it.
    void BootToLevel(int level) {
        Boot();
        game::ProfileManager::SetLevel(level);
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        // The qualifier is needed: inside this class the plain name Hud means the fixture itself
        // and hides the harness's function.
        hud_ = PlayHarness::Hud();
        ASSERT_NE(hud_, nullptr);
    }
    // An unset reference reads as hidden, and so does an active object under an inactive parent.
    static bool On(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
    // Counted from the loaded map, so the tests hold whatever number of keys the level has. It
    // needs the play scene to be up.
    int KeysOfMap() const {
        return static_cast<int>(game::InGameObjectsManager::Instance()->m_Map->m_Keys.size());
    }

    // Borrowed from the scene, not owned. It must be fetched again after a restart, which builds a
    // new panel.
    PanelInGame* hud_ = nullptr;
};

TEST_F(Hud, TheHomeScreenShowsCaptionGoldSettingsShopAndPlay) {
    BootToLevel(2);
    EXPECT_EQ(hud_->txt_Level->text(), "LEVEL2");
    EXPECT_TRUE(hud_->txt_Level->gameObject().activeInHierarchy());
    // The data folder is new for each test, so this is the gold a new player starts with.
    EXPECT_EQ(hud_->txt_TotalGold->text(), "600");
    // The list holds pointers to the panel's reference fields, so the loop reads the fields
    // themselves and copies nothing.
    for (auto* shown : {&hud_->g_Setting, &hud_->g_Gold, &hud_->g_Shop, &hud_->g_Play}) {
        EXPECT_TRUE(On(*shown));
    }
    for (auto* hidden : {&hud_->g_Pause, &hud_->g_Joystick, &hud_->ui_Keys, &hud_->g_GoldLevel,
                         &hud_->g_SettingOption, &hud_->g_TutMove}) {
        EXPECT_FALSE(On(*hidden));
    }
}

TEST_F(Hud, PlaySwitchesToThePlayLayoutWithCountersAtZero) {
    BootToLevel(2);
    // Opened first so that play has a drop-down to close; otherwise the check on it below would
    // pass without proving anything.
    hud_->OnOpenSetting();
    ASSERT_TRUE(On(hud_->g_SettingOption));
    hud_->OnPlay();
    for (auto* hidden :
         {&hud_->g_Setting, &hud_->g_Gold, &hud_->g_Shop, &hud_->g_Play, &hud_->g_SettingOption}) {
        EXPECT_FALSE(On(*hidden));
    }
    EXPECT_FALSE(hud_->txt_Level->gameObject().activeInHierarchy());
    EXPECT_TRUE(On(hud_->ui_Keys));
    EXPECT_TRUE(On(hud_->g_GoldLevel));
    EXPECT_TRUE(On(hud_->g_Pause));
    EXPECT_EQ(hud_->txt_Keys->text(), "0/" + std::to_string(KeysOfMap()));
    EXPECT_EQ(hud_->txt_GoldLevel->text(), "0");
    EXPECT_FALSE(On(hud_->g_Joystick)) << "the joystick comes with the level's start";
    Seconds(1.1f);
    EXPECT_TRUE(On(hud_->g_Joystick));
}

TEST_F(Hud, TheKeysCounterChangesHalfASecondAfterAKeyAtTheEndOfItsPulse) {
    BootToLevel(2);
    hud_->OnPlay();
    const std::string total = std::to_string(KeysOfMap());
    // The event is raised by hand, so no character has to walk to a key. The checks follow one
    // pulse: near double size at about 0.25 s, the old text still there at about 0.45 s, the new
    // text and normal size at about 0.52 s.
    EventManagerWithParam<int>::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY, 1);
    Seconds(0.25f);
    EXPECT_GT(hud_->txt_Keys->transform().localScale().x, 1.9f);
    Seconds(0.2f);
    EXPECT_EQ(hud_->txt_Keys->text(), "0/" + total);
    Seconds(0.07f);
    EXPECT_EQ(hud_->txt_Keys->text(), "1/" + total);
    EXPECT_FLOAT_EQ(hud_->txt_Keys->transform().localScale().x, 1.0f);
}

TEST_F(Hud, TheSettingsButtonShowsAndHidesTheDropDownAndTheShopHidesIt) {
    BootToLevel(2);
    hud_->OnOpenSetting();
    EXPECT_TRUE(On(hud_->g_SettingOption));
    hud_->OnOpenSetting();
    EXPECT_FALSE(On(hud_->g_SettingOption));
    // The third call opens the drop-down again, so that the shop has something to hide.
    hud_->OnOpenSetting();
    hud_->OnOpenOutfit();
    EXPECT_FALSE(On(hud_->g_SettingOption));
}

TEST_F(Hud, WithNoStoredStateTheFirstTapOnSoundTurnsItOffAndShowsItOff) {
    BootToLevel(2);
    // The test is about the default, so a stored value here would make the first tap mean
    // something else.
    ASSERT_FALSE(engine::SettingsStore::Get().HasKey("Sound"));
    hud_->OnOpenSetting();
    EXPECT_EQ(hud_->img_Sound->sprite(), game::GameSprites::Get(game::GameSprite::Speaker));
    hud_->OnSetSound();
    EXPECT_EQ(hud_->img_Sound->sprite(), game::GameSprites::Get(game::GameSprite::SpeakerOff));
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Sound", -1), 0);
    EXPECT_EQ(game::SoundManager::Instance()->EffectsVolume(), 0.0f);
    hud_->OnSetSound();
    EXPECT_EQ(hud_->img_Sound->sprite(), game::GameSprites::Get(game::GameSprite::Speaker));
    // Switching back on returns the effects to their own level of 0.3, not to full volume.
    EXPECT_EQ(game::SoundManager::Instance()->EffectsVolume(), 0.3f);

    hud_->OnSetMusic();
    EXPECT_EQ(hud_->img_Music->sprite(), game::GameSprites::Get(game::GameSprite::NoteOff));
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Music", -1), 0);
}

// The third toggle: stored as "Vibrate", on when absent, shown by its own icon; a key, a catch and a win buzz
// the phone while it is on, and nothing does while it is off.
TEST_F(Hud, TheVibrationToggleIsStoredAndDecidesWhetherTheMomentsBuzz) {
    BootToLevel(2);
    ASSERT_FALSE(engine::SettingsStore::Get().HasKey("Vibrate"));
    engine::Haptics::ClearRequests();
    // Taken from the running game, so it is used only before the restart; the last check asks for
    // the instance again.
    const game::VibrationManager& buzz = *game::VibrationManager::Instance();
    // The order of these three events matters: the expected list below compares the lengths in the
    // order they were asked for.
    EventManagerWithParam<int>::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY, 1);
    EventManager::CallEvent(GameEvent::CHAR_SPOTTED);
    EventManager::CallEvent(GameEvent::CHAR_WIN);
    EXPECT_EQ(engine::Haptics::Requests(), (std::vector<int>{buzz.m_KeyMs, buzz.m_CatchMs, buzz.m_WinMs}))
        << "on when nothing is stored";
    EXPECT_LT(buzz.m_KeyMs, buzz.m_CatchMs) << "a key is a tick, a catch a jolt";
    hud_->OnOpenSetting();
    ASSERT_TRUE(On(hud_->btn_Vibrate->gameObject()));
    EXPECT_EQ(hud_->img_Vibrate->sprite(), game::GameSprites::Get(game::GameSprite::Vibrate));
    // Laid out as the other two: the same size, in one column under them, as far apart.
    const engine::UIRect sound = engine::RectOf(hud_->btn_Sound->gameObject()).ScreenRect();
    const engine::UIRect music = engine::RectOf(hud_->btn_Music->gameObject()).ScreenRect();
    const engine::UIRect vibrate = engine::RectOf(hud_->btn_Vibrate->gameObject()).ScreenRect();
    EXPECT_NEAR(vibrate.width(), sound.width(), 0.01f);
    EXPECT_NEAR(vibrate.center().x, music.center().x, 0.01f);
    // Equal steps down the column: centres at 300, 200 and 100 would give 100 on both sides.
    EXPECT_NEAR(sound.center().y - music.center().y, music.center().y - vibrate.center().y, 0.01f);
    // Screen y grows upwards, so the lower button's top edge must stay below the upper button's
    // bottom edge.
    EXPECT_GT(music.min.y, vibrate.max.y);
    const engine::UIRect panel = engine::RectOf(*hud_->g_SettingOption).ScreenRect();
    EXPECT_GE(vibrate.min.y, panel.min.y) << "inside the drop-down";

    // Cleared before the tap, so the empty list below also shows that switching off does not buzz.
    engine::Haptics::ClearRequests();
    Tap(hud_->btn_Vibrate.Get());
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Vibrate", -1), 0);
    EXPECT_EQ(hud_->img_Vibrate->sprite(), game::GameSprites::Get(game::GameSprite::VibrateOff));
    EventManagerWithParam<int>::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY, 1);
    EventManager::CallEvent(GameEvent::CHAR_SPOTTED);
    EXPECT_TRUE(engine::Haptics::Requests().empty()) << "off: nothing buzzes";
    // Kept across a restart, and shown when the drop-down opens again.
    Restart();
    // Restart only loads the first scene; the play scene and its panel need frames to come up.
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    hud_ = PlayHarness::Hud();
    // Opening comes before the tap as well, because the button sits in the drop-down and a finger
    // cannot reach it while that is hidden.
    hud_->OnOpenSetting();
    EXPECT_EQ(hud_->img_Vibrate->sprite(), game::GameSprites::Get(game::GameSprite::VibrateOff));
    Tap(hud_->btn_Vibrate.Get());
    EXPECT_EQ(engine::SettingsStore::Get().GetInt("Vibrate", -1), 1);
    EXPECT_EQ(hud_->img_Vibrate->sprite(), game::GameSprites::Get(game::GameSprite::Vibrate));
    EventManager::CallEvent(GameEvent::CHAR_WIN);
    // The list must hold the win alone, so switching back on must not buzz either.
    EXPECT_EQ(engine::Haptics::Requests(), (std::vector<int>{game::VibrationManager::Instance()->m_WinMs}));
}

// The page asks for the phone upright (held sideways on a touch screen): a running level pauses under the
// pause popup, once; the home screen has nothing to pause.
TEST_F(Hud, APhoneTurnedSidewaysPausesTheRunningLevel) {
    // A failed ASSERT leaves the test early; the destructor clears the request on that path too,
    // so it cannot carry over into the next test.
    struct Upright {
        ~Upright() { engine::Screen::SetUprightAsked(false); }
    } restore;
    BootToLevel(2);
    engine::Screen::SetUprightAsked(true);
    Frames(2);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "nothing runs at home";
    EXPECT_EQ(engine::FindObjectOfType<game::PopupPause>(), nullptr) << "no pause popup";
    // Withdrawn before play, so that the request made in the running level is a fresh change.
    engine::Screen::SetUprightAsked(false);
    hud_->OnPlay();
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 3));
    engine::Screen::SetUprightAsked(true);
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_NE(engine::FindObjectOfType<game::PopupPause>(), nullptr) << "the pause popup";
    EXPECT_FALSE(On(hud_->g_Joystick));
    // Upright again: the pause popup waits for the player's resume.
    engine::Screen::SetUprightAsked(false);
    Frames(5);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(Hud, OnLevelOneTheHintShowsUntilTheFirstPushAndThePauseButtonStaysHidden) {
    BootToLevel(1);
    // Level one starts without OnPlay being called, unlike the other levels in these tests.
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 3));
    EXPECT_TRUE(On(hud_->g_TutMove));
    EXPECT_FALSE(On(hud_->g_Pause));
    // The joystick publishes its axes every frame; with no finger on it the keys drive them.
    engine::Input::SetKey(engine::Key::W, true);
    Frames(1);
    EXPECT_FALSE(On(hud_->g_TutMove));
    engine::Input::SetKey(engine::Key::W, false);
    // With the key released, a second of idle frames shows that the hint does not come back.
    Seconds(1);
    EXPECT_FALSE(On(hud_->g_TutMove));
    EXPECT_FALSE(On(hud_->g_Pause));
}

TEST_F(Hud, WinningOrBeingCaughtHidesThePlayWidgets) {
    for (game::PlainEvent end :
         std::initializer_list<game::PlainEvent>{GameEvent::CHAR_WIN, GameEvent::CHAR_SPOTTED}) {
        BootToLevel(2);
        hud_->OnPlay();
        Seconds(1.1f);
        ASSERT_TRUE(On(hud_->g_Joystick));
        // Only the event is raised, without ending the level through its manager, so the widgets
        // must hide in answer to the event alone.
        EventManager::CallEvent(end);
        for (auto* hidden : {&hud_->g_Pause, &hud_->ui_Keys, &hud_->g_GoldLevel, &hud_->g_Joystick}) {
            EXPECT_FALSE(On(*hidden));
        }
        // The second ending needs a fresh engine, so the harness is taken down and set up by hand.
        // The data folder stays the same, and BootToLevel sets the level and fetches the panel
        // again. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(Hud, TappingPlayClicksThenGlidesInAndStartsTheLevel) {
    BootToLevel(2);
    Seconds(0.5f);
    // Created after the boot and just before the tap, so the count covers the tap's own click.
    engine::AudioCapture played;
    Tap(hud_->btn_Play.Get());
    EXPECT_EQ(played.Count("click"), 1);
    EXPECT_FALSE(On(hud_->g_Play));
    // The tap takes two frames: the button is gone by then, but the level waits for the glide to
    // finish.
    EXPECT_FALSE(Flow()->LevelRunning());
    EXPECT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 1.1f));
}

TEST_F(Hud, PausingStopsTimeHidesTheJoystickAndResumingBringsItBack) {
    BootToLevel(2);
    hud_->OnPlay();
    Seconds(1.1f);
    hud_->OnPause();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(On(hud_->g_Joystick));
    // Frames go on being stepped while the time scale is zero, so this is a second of real frames
    // with game time standing still.
    Seconds(1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the pause lasts until the player chooses";
    game::PopupPause* popup = game::PopupCaller::GetPopupPause();
    ASSERT_NE(popup, nullptr);
    // The tap has to work with time stopped, or the player could never leave the pause.
    Tap(popup->btn_Resume.Get());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(On(hud_->g_Joystick));
}

TEST_F(Hud, ACounterPillWidensForALongValueAndKeepsItClearOfItsIcon) {
    BootToLevel(2);
    engine::RectTransform& pill = engine::RectOf(*hud_->g_Gold);
    // Measured while the starting gold is shown, before a long value can stretch the pill.
    const float laidOut = pill.size().x;
    const float leftEdge = pill.ScreenRect().min.x;
    const engine::UIRect icon = engine::RectOf(pill.transform().Find("Icon")->gameObject()).ScreenRect();
    struct Case {
        const char* text;
        bool wider;
    };
    // The short value comes last on purpose: after two wide ones it shows that the pill shrinks
    // back to its laid-out width.
    for (const Case c : {Case{"600", false}, Case{"31.491K", true}, Case{"999.999aa", true}, Case{"0", false}}) {
        hud_->txt_TotalGold->SetText(c.text);
        // The new text needs a frame before the pill's size is read.
        Frames(1);
        // One unit of slack keeps rounding from counting as wider.
        EXPECT_EQ(pill.size().x > laidOut + 1, c.wider) << c.text;
        EXPECT_NEAR(pill.ScreenRect().min.x, leftEdge, 0.5f) << c.text << ": pinned by its left edge";
        // The letters as drawn: the label's middle, half the text's own width each side.
        const engine::UIRect label = engine::RectOf(hud_->txt_TotalGold->gameObject()).ScreenRect();
        // Screen pixels per layout unit, since the preferred size is in layout units and the edges
        // are in pixels. A label 100 units wide drawn over 50 pixels gives 0.5, so a text of 80
        // units reaches 80 * 0.5 * 0.5 = 20 pixels to each side of the middle.
        const float scale = label.width() / engine::RectOf(hud_->txt_TotalGold->gameObject()).size().x;
        const float half = hud_->txt_TotalGold->PreferredSize().x * scale * 0.5f;
        EXPECT_GT(label.center().x - half, icon.max.x) << c.text << ": clear of the coin";
        EXPECT_LT(label.center().x + half, pill.ScreenRect().max.x) << c.text << ": inside the pill";
    }
}

}  // namespace
