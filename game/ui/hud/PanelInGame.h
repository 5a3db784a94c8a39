#pragma once
// The heads-up display of the play scene, which is also the home screen. Before a level starts it shows the
// home layout (level caption, the player's gold, settings, shop, the day's level and play); while the level runs, the play
// layout (joystick, keys counter, the level's gold, pause). It switches on its own buttons and on the level's
// events, opens the pause popup and the shop, toggles sound, music and vibration, and shows a movement hint
// on the first level. One per play scene, recreated with every scene load.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Component.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CalendarDate.h"
#include "game/ui/pictures/SpriteManager.h"

namespace game {


class PanelInGame : public engine::Component {
  public:
    // Texts.
    engine::Ref<engine::Text> txt_Level;      // written by the level loader
    engine::Ref<engine::Text> txt_TotalGold;  // the player's gold
    engine::Ref<engine::Text> txt_GoldLevel;  // gold collected in the running level
    engine::Ref<engine::Text> txt_Keys;       // "collected/total"
    engine::Ref<engine::Text> txt_Notice;     // home screen: progress not being saved (HomeNotice)
    // Toggle icons.
    engine::Ref<engine::Image> img_Sound;
    engine::Ref<engine::Image> img_Music;
    engine::Ref<engine::Image> img_Vibrate;
    // Buttons.
    engine::Ref<engine::Button> btn_Play;
    engine::Ref<engine::Button> btn_Pause;
    engine::Ref<engine::Button> btn_Outfit;
    engine::Ref<engine::Button> btn_Setting;
    engine::Ref<engine::Button> btn_Sound;
    engine::Ref<engine::Button> btn_Music;
    engine::Ref<engine::Button> btn_Vibrate;
    // The day's level: its button beside the shop, the tick on it once today's is won, and the days won in a
    // row.
    engine::Ref<engine::Button> btn_Daily;
    engine::Ref<engine::Image> img_Daily;
    engine::Ref<engine::Text> txt_Daily;
    engine::Ref<engine::GameObject> g_DailyTick;
    engine::Ref<engine::GameObject> g_DailyStreak;
    engine::Ref<engine::Text> txt_DailyStreak;
    // Groups the layouts switch.
    engine::Ref<engine::GameObject> g_Setting;
    engine::Ref<engine::GameObject> g_SettingOption;
    engine::Ref<engine::GameObject> g_Gold;
    engine::Ref<engine::GameObject> g_Shop;
    engine::Ref<engine::GameObject> g_Play;
    engine::Ref<engine::GameObject> g_Pause;
    engine::Ref<engine::GameObject> g_Joystick;
    engine::Ref<engine::GameObject> ui_Keys;
    engine::Ref<engine::GameObject> g_GoldLevel;
    engine::Ref<engine::GameObject> g_TutMove;
    engine::Ref<engine::GameObject> g_Notice;
    engine::Ref<engine::GameObject> g_Daily;
    // The content container, home parent of g_Shop.
    engine::Ref<engine::RectTransform> tf_Content;
    // The strip along the bottom kept for the banner (nothing of the HUD's own is drawn there).
    engine::Ref<engine::RectTransform> tf_BottomStrip;

    // What the day's level's button asks of the content that makes the level (which lies above the HUD): the
    // tier (the level whose row it is built on) of the level offered on a day, nothing when none is; and
    // playing today's, false when it cannot be played.
    std::function<std::optional<int>(CalendarDate today)> m_DailyTier;
    std::function<bool()> m_PlayDaily;

    // Home layout.
    void SetOutGame();
    // Play layout, counters reset.
    void SetIngame();
    // Hides the play widgets once the level is won or lost.
    void SetUIWhenCharWinOrLose();
    void OnUpdateGold();
    // Pulses the keys counter, then shows `_value` keys collected (half a second later).
    void UpdateCurrentKey(int _value);
    // Play button: play layout, the camera glides in, then JumpToPlay.
    void OnPlay();
    // Starts the level.
    void JumpToPlay();
    void OnPause();
    void OnOpenOutfit();
    void OnDaily();
    // The day's level's button as today stands: hidden when no level is offered today; locked (the lock and
    // "LEVEL N" on it, not pressable) until the player has reached the level whose row it is built on;
    // else "DAILY", with the tick once today's is won and the days won in a row while they still count.
    void RefreshDaily();
    void CheckTutorial();
    // Shows or hides the settings drop-down.
    void OnOpenSetting();
    void OnSetSound();
    void OnSetMusic();
    // The vibration toggle, beside sound and music: stored as "Vibrate", on when absent.
    void OnSetVibrate();
    void SetSoundImage();
    void SetMusicImage();
    void SetVibrateImage();
    // Joystick off while paused.
    void PauseLevel(bool _pause);

    // The rows of the screen (pixels from the bottom) that play leaves free for the map: x the top of the
    // bottom strip, y the bottom of the top row (keys, level gold, pause). The joystick comes up wherever a
    // thumb lands and is drawn over the map. The whole screen when the HUD lacks them.
    engine::Vec2 PlayArea() const;

    // What the keys press on the HUD when no popup is over it (GUIManager): Enter and Space the play button
    // of the home screen; Escape the settings button while its drop-down is open (closing it), else the
    // pause button of a running level. Each only while it is shown: the first level has no pause button,
    // so Escape does not pause it either.
    engine::Button* PrimaryButton() const { return btn_Play.Get(); }
    engine::Button* BackButton() const;

    // The caption as shown ("LEVEL2", "BONUS"), empty without a label.
    std::string CaptionText() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void StartListenToEvent();
    void StopListenToEvent();

  private:
    // What the screens under the HUD reach of it (ScreenLinks).
    static void FillScreenLinks();
    void OnCharEnded() { SetUIWhenCharWinOrLose(); }
    static void SetActive(const engine::Ref<engine::GameObject>& object, bool active);
    static int KeysOfMap();
    // Shows the home notice when there is one and the home layout is up; rewrites the text only when it
    // changes, so a steady frame costs nothing.
    void RefreshNotice();

    // The day the button was last set for: at home it is set again when the date changes.
    std::optional<CalendarDate> m_DailyFor;

    std::string_view m_NoticeText;
    std::uint32_t m_NoticeVersion = 0;
    bool m_AtHome = false;

    engine::AxisId m_AxisX;
    engine::AxisId m_AxisY;
};

}  // namespace game
