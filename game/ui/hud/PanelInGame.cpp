/*
 * Runs the screen's widgets around a level by switching between two layouts: SetOutGame puts up
 * the home screen, SetIngame the play screen. Play flows from OnPlay through a camera zoom to
 * JumpToPlay, which starts the level; the win, spotted and level-end events then take the widgets
 * down and bring the home layout back. m_AtHome records which layout is up, and the per-frame
 * Update reads it to keep the notice and the day's button current. Widgets are held as references
 * that may be empty, so each is resolved just before it is used.
 */
#include "game/ui/hud/PanelInGame.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/player/CamController.h"
#include "game/profile/ProfileManager.h"
#include "game/profile/WallClock.h"
#include "game/services/SoundManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ScreenLinks.h"
#include "game/ui/hud/HomeNotice.h"
#include "game/ui/pictures/GameSprites.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/tutorial/PopupTutorial.h"
#include "game/ui/tutorial/TutorialManager.h"
#include "game/ui/widgets/UIPulse.h"

namespace game {

namespace {
// The atlas is asked for the picture only when the image exists, so an empty reference costs
// nothing and does nothing.
void SetSprite(const engine::Ref<engine::Image>& image, MiscSpriteKeys key) {
    if (engine::Image* i = image.Get()) {
        i->SetSprite(SpriteManager::Instance()->Misc(key));
    }
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) {
        t->SetText(text);
    }
}

// The first level teaches the joystick and has no pause button. The day's level is never the first level,
// whatever level the profile stands at (a new player can be sent to it by a link or --daily).
bool PlayingFirstLevel() {
    return ProfileManager::GetLevel() == 1 && ProfileManager::PlayingDaily() == nullptr;
}

}  // namespace

// Lets the layouts list their widgets without a check for each: an empty reference is skipped and
// the rest are still switched.
void PanelInGame::SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(active);
    }
}

// The total is read from the map in place at the time of the call, so it is right only once the
// level's map is set; without a map it is 0.
int PanelInGame::KeysOfMap() {
    if (MapController* map = InGameObjectsManager::Instance()->m_Map.Get()) {
        return static_cast<int>(map->m_Keys.size());
    }
    return 0;
}

// Starts from the whole screen and narrows it. On a screen 1920 high, with top widgets whose lower
// edges are at 1740 and 1760 and a strip whose top is at 150, the result is (150, 1740). Hidden
// widgets are measured too, since nothing here asks whether they are active.
engine::Vec2 PanelInGame::PlayArea() const {
    engine::Vec2 area(0, static_cast<float>(engine::Screen::height()));
    for (const engine::Ref<engine::GameObject>& top : {ui_Keys, g_GoldLevel, g_Pause}) {
        if (engine::GameObject* o = top.Get()) {
            area.y = std::min(area.y, engine::RectOf(*o).ScreenRect().min.y);
        }
    }
    if (const engine::RectTransform* strip = tf_BottomStrip.Get()) {
        area.x = std::max(area.x, strip->ScreenRect().max.y);
    }
    return area;
}

engine::Button* PanelInGame::BackButton() const {
    // Tested in the hierarchy, not on the object alone: a drop-down left on under a hidden parent
    // is not on screen and must not take the key.
    if (const engine::GameObject* options = g_SettingOption.Get(); options != nullptr && options->activeInHierarchy()) {
        return btn_Setting.Get();
    }
    return btn_Pause.Get();
}

std::string PanelInGame::CaptionText() const {
    const engine::Text* t = txt_Level.Get();
    return t != nullptr ? t->text() : std::string();
}

// ---- Lifecycle

void PanelInGame::FillScreenLinks() {
    // The links find the HUD at each call instead of capturing one, because the HUD is recreated
    // with every scene load and a stored pointer would outlive it. With no HUD in the scene they
    // return null or do nothing.
    ScreenLinks::HudKeyButton = [](bool back) -> engine::Button* {
        const PanelInGame* hud = engine::FindObjectOfType<PanelInGame>();
        return hud == nullptr ? nullptr : back ? hud->BackButton() : hud->PrimaryButton();
    };
    ScreenLinks::HudShopButton = []() -> engine::RectTransform* {
        const PanelInGame* hud = engine::FindObjectOfType<PanelInGame>();
        engine::GameObject* shop = hud != nullptr ? hud->g_Shop.Get() : nullptr;
        return shop != nullptr ? &engine::RectOf(*shop) : nullptr;
    };
    ScreenLinks::ShowHudJoystick = [](bool shown) {
        if (const PanelInGame* hud = engine::FindObjectOfType<PanelInGame>()) {
            SetActive(hud->g_Joystick, shown);
        }
    };
    ScreenLinks::SetHudPlayLayout = [] {
        if (PanelInGame* hud = engine::FindObjectOfType<PanelInGame>()) {
            hud->SetIngame();
        }
    };
}

// Fills the links, looks the two movement axes up once for Update to poll each frame, and binds
// each button to its method.
void PanelInGame::Awake() {
    FillScreenLinks();
    m_AxisX = engine::Input::Axis("Mouse X");
    m_AxisY = engine::Input::Axis("Mouse Y");
    SetActive(g_TutMove, PlayingFirstLevel());
    const engine::Ref<PanelInGame> self(this);
    // The outer lambda borrows `self` because it is used only inside Awake; the click handler
    // copies it, since it runs long afterwards, and resolves it again so that a click does nothing
    // once the HUD is gone.
    const auto wire = [&self](const engine::Ref<engine::Button>& button, void (PanelInGame::*action)()) {
        GUIManager::AddClickEvent(button.Get(), [self, action] {
            if (PanelInGame* hud = self.Get()) {
                (hud->*action)();
            }
        });
    };
    wire(btn_Play, &PanelInGame::OnPlay);
    wire(btn_Pause, &PanelInGame::OnPause);
    wire(btn_Outfit, &PanelInGame::OnOpenOutfit);
    wire(btn_Daily, &PanelInGame::OnDaily);
    wire(btn_Setting, &PanelInGame::OnOpenSetting);
    wire(btn_Sound, &PanelInGame::OnSetSound);
    wire(btn_Music, &PanelInGame::OnSetMusic);
    wire(btn_Vibrate, &PanelInGame::OnSetVibrate);
}

// Each enable starts from the home layout, whatever was up before, and only then subscribes;
// OnDisable is the counterpart that unsubscribes.
void PanelInGame::OnEnable() {
    SetOutGame();
    StartListenToEvent();
}

void PanelInGame::OnDisable() {
    StopListenToEvent();
}

void PanelInGame::OnDestroy() {
    StopListenToEvent();
}

void PanelInGame::RefreshNotice() {
    const std::string_view text = HomeNotice::Current();
    // Compares the address and length of the text, not its characters, which is cheap enough for
    // every frame. The version covers what that would miss: new text of the same length written at
    // the same address.
    if (text.data() != m_NoticeText.data() || text.size() != m_NoticeText.size() ||
        HomeNotice::Version() != m_NoticeVersion) {
        // Only a view is kept, not a copy, so the characters stay in storage owned elsewhere.
        m_NoticeText = text;
        m_NoticeVersion = HomeNotice::Version();
        if (engine::Text* label = txt_Notice.Get()) {
            label->SetText(text);
        }
    }
    engine::GameObject* notice = g_Notice.Get();
    // Both conditions matter: a notice that is still current disappears when play starts and
    // returns with the home layout.
    const bool show = m_AtHome && !m_NoticeText.empty();
    if (notice != nullptr && notice->activeSelf() != show) {
        notice->SetActive(show);
    }
}

void PanelInGame::Update() {
    RefreshNotice();
    // A phone turned sideways in the middle of a level: the page covers it with its "turn your phone
    // upright" screen, and the level waits under the pause popup until the player comes back to it.
    if (engine::Screen::uprightAsked() && FlowLinks::LevelRunning() && engine::Time::timeScale() > 0) {
        engine::Log("PanelInGame: the phone is held sideways; the level is paused");
        // OnPause sets the time scale to 0, which makes the condition above false on the next
        // frame, so the popup is opened once and not again on every frame the phone stays
        // sideways.
        OnPause();
    }
    // m_DailyFor is empty until the first refresh, and an empty optional differs from any date, so
    // that case refreshes too. RefreshDaily stores the date, so this holds once per change of day.
    if (m_AtHome && m_DailyFor != CalendarDate::Local(WallClock::Now())) {
        RefreshDaily();
    }
    if (!PlayingFirstLevel()) {
        return;
    }
    engine::GameObject* hint = g_TutMove.Get();
    if (hint == nullptr || !hint->activeInHierarchy()) {
        return;
    }
    // The first movement on either axis hides the hint. Only Awake turns it on in this class, so
    // it stays away for the rest of this HUD's life.
    if (engine::Input::GetAxis(m_AxisX) != 0.0f || engine::Input::GetAxis(m_AxisY) != 0.0f) {
        hint->SetActive(false);
    }
}

// Each listener added here needs a removal in StopListenToEvent with the same event, method and
// parameter type; add or change them in pairs. Winning and being spotted share one handler because
// both only hide the play widgets.
void PanelInGame::StartListenToEvent() {
    EventManager::AddListener(GameEvent::CHAR_WIN, Listener::Of<&PanelInGame::OnCharEnded>(this));
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&PanelInGame::OnCharEnded>(this));
    EventManager::AddListener(GameEvent::LEVEL_END, Listener::Of<&PanelInGame::SetOutGame>(this));
    EventManager::AddListener(GameEvent::UPDATE_GOLD_TEXT, Listener::Of<&PanelInGame::OnUpdateGold>(this));
    EventManagerWithParam<int>::AddListener(GameEvent::CHAR_CLAIM_KEYKEY,
                                            ListenerWith<int>::Of<&PanelInGame::UpdateCurrentKey>(this));
    EventManagerWithParam<bool>::AddListener(GameEvent::LEVEL_PAUSE,
                                             ListenerWith<bool>::Of<&PanelInGame::PauseLevel>(this));
}

void PanelInGame::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&PanelInGame::OnCharEnded>(this));
    EventManager::RemoveListener(GameEvent::CHAR_SPOTTED, Listener::Of<&PanelInGame::OnCharEnded>(this));
    EventManager::RemoveListener(GameEvent::LEVEL_END, Listener::Of<&PanelInGame::SetOutGame>(this));
    EventManager::RemoveListener(GameEvent::UPDATE_GOLD_TEXT, Listener::Of<&PanelInGame::OnUpdateGold>(this));
    EventManagerWithParam<int>::RemoveListener(GameEvent::CHAR_CLAIM_KEYKEY,
                                               ListenerWith<int>::Of<&PanelInGame::UpdateCurrentKey>(this));
    EventManagerWithParam<bool>::RemoveListener(GameEvent::LEVEL_PAUSE,
                                                ListenerWith<bool>::Of<&PanelInGame::PauseLevel>(this));
}

// ---- Layouts

void PanelInGame::SetOutGame() {
    // Set before RefreshNotice, which reads it to decide whether the notice shows.
    m_AtHome = true;
    RefreshNotice();
    SetActive(g_Setting, true);
    SetActive(g_Gold, true);
    SetActive(g_Shop, true);
    RefreshDaily();
    SetActive(g_Play, true);
    SetActive(g_Pause, false);
    SetActive(g_Joystick, false);
    SetActive(ui_Keys, false);
    SetText(txt_TotalGold, ProfileManager::GetGold());
    SetActive(g_GoldLevel, false);
    if (engine::Text* caption = txt_Level.Get()) {
        caption->gameObject().SetActive(true);
    }
}

// The joystick is not switched on here: the camera still has to glide in, and JumpToPlay shows it
// when the level starts. Clearing m_AtHome also stops Update from refreshing the day's button,
// which would show it again over the level.
void PanelInGame::SetIngame() {
    m_AtHome = false;
    RefreshNotice();
    SetActive(g_Setting, false);
    SetActive(g_Gold, false);
    SetActive(g_Shop, false);
    SetActive(g_Daily, false);
    SetActive(g_Play, false);
    SetActive(g_Pause, !PlayingFirstLevel());
    SetActive(ui_Keys, true);
    // A map with three keys starts at "0/3"; UpdateCurrentKey later writes the same form.
    SetText(txt_Keys, "0/" + std::to_string(KeysOfMap()));
    if (engine::Text* caption = txt_Level.Get()) {
        caption->gameObject().SetActive(false);
    }
    SetActive(g_GoldLevel, true);
    SetText(txt_GoldLevel, "0");
    SetActive(g_SettingOption, false);
}

// Leaves m_AtHome false, so neither the notice nor the day's button comes up between the end of
// play and the level-end event that calls SetOutGame.
void PanelInGame::SetUIWhenCharWinOrLose() {
    SetActive(g_Pause, false);
    SetActive(ui_Keys, false);
    SetActive(g_GoldLevel, false);
    SetActive(g_Joystick, false);
}

void PanelInGame::OnUpdateGold() {
    SetText(txt_TotalGold, ProfileManager::GetGold());
}

void PanelInGame::UpdateCurrentKey(int _value) {
    engine::Text* label = txt_Keys.Get();
    if (label == nullptr) {
        return;
    }
    // The total is taken now and carried into the callback, so the label shows the count of the
    // map the key was claimed on even though the text is written later. The label travels as a
    // reference and is checked again, as it may be gone by then.
    const int total = KeysOfMap();
    UIPulse::Play(*label, UIPulse::TextMoment::SecondStepCompletes,
                  [label = engine::Ref<engine::Text>(label), _value, total] {
                      if (engine::Text* t = label.Get()) {
                          t->SetText(std::to_string(_value) + "/" + std::to_string(total));
                      }
                  });
}

// ---- Buttons

void PanelInGame::OnPlay() {
    // SetIngame makes the pause button visible before the level runs, so it is made unpressable
    // for the length of the camera glide; the callback below restores it just before the level
    // starts.
    if (engine::Button* pause = btn_Pause.Get()) {
        pause->SetInteractable(false);
    }
    SetIngame();
    if (CamController* cam = CamController::Instance()) {
        // The glide ends some time later, so the callback holds a reference and gives up if the
        // HUD has been destroyed meanwhile.
        cam->ZoomInChar([hud = engine::Ref<PanelInGame>(this)] {
            PanelInGame* self = hud.Get();
            if (self == nullptr) {
                return;
            }
            if (engine::Button* pause = self->btn_Pause.Get()) {
                pause->SetInteractable(true);
            }
            self->JumpToPlay();
        });
    }
}

void PanelInGame::JumpToPlay() {
    SetActive(g_Joystick, true);
    FlowLinks::StartLevel();
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayMusic();
    }
}

// Stopping time is part of the contract with Update, which takes a time scale of 0 to mean the
// level is already paused. The joystick comes back through PauseLevel(false).
void PanelInGame::OnPause() {
    PopupCaller::OpenPausePopup();
    engine::Time::SetTimeScale(0);
    SetActive(g_Joystick, false);
}

void PanelInGame::OnOpenOutfit() {
    SetActive(g_SettingOption, false);
    PopupCaller::OpenOutfitPopup(false);
    CheckTutorial();
}

void PanelInGame::OnDaily() {
    SetActive(g_SettingOption, false);
    // Calling an empty std::function throws, so an unset hook is tested first and the press then
    // only closes the drop-down.
    if (m_PlayDaily) {
        m_PlayDaily();
    }
}

// With a tier of 5 and a player at level 3 the button shows the lock and "LEVEL 5", cannot be
// pressed, and has neither tick nor streak. At level 5 it shows "DAILY"; a streak of 1 reads "1
// DAY" and of 2 "2 DAYS".
void PanelInGame::RefreshDaily() {
    const CalendarDate today = CalendarDate::Local(WallClock::Now());
    // Stored before the early return below, so a day that offers no level also counts as handled
    // and Update does not ask again every frame.
    m_DailyFor = today;
    const std::optional<int> tier = m_DailyTier ? m_DailyTier(today) : std::nullopt;
    SetActive(g_Daily, tier.has_value());
    if (!tier) {
        return;
    }
    const bool reached = ProfileManager::GetLevel() >= *tier;
    const DailyProgress& days = ProfileManager::Daily();
    // Forced to 0 while locked, which keeps the streak badge hidden by the same test that hides it
    // for a player with no wins in a row.
    const int streak = reached ? days.StreakOn(today) : 0;
    if (engine::Button* button = btn_Daily.Get()) {
        button->SetInteractable(reached);
    }
    if (engine::Image* icon = img_Daily.Get()) {
        icon->SetSprite(GameSprites::Get(reached ? GameSprite::Calendar : GameSprite::Lock));
    }
    SetText(txt_Daily, reached ? std::string("DAILY") : "LEVEL " + std::to_string(*tier));
    SetActive(g_DailyTick, reached && days.WonOn(today));
    SetActive(g_DailyStreak, streak > 0);
    SetText(txt_DailyStreak, std::to_string(streak) + (streak == 1 ? " DAY" : " DAYS"));
}

// Called after the outfit popup has been opened; the tutorial popup is fetched only when the
// gold-purchase lesson is due.
void PanelInGame::CheckTutorial() {
    if (!TutorialManager::CheckTutorial(TutorialType::SHOP_BUYBYGOLD)) {
        return;
    }
    if (PopupTutorial* tutorial = PopupCaller::GetTutorialPopup()) {
        tutorial->SetupTutShopByBuyGold_UnClickShopIcon();
    }
}

// A toggle, which is why BackButton can return this same button to close the drop-down. The three
// icons are redrawn from the stored states on each press, so they are right whenever it opens.
void PanelInGame::OnOpenSetting() {
    engine::GameObject* options = g_SettingOption.Get();
    if (options != nullptr) {
        options->SetActive(!options->activeInHierarchy());
    }
    SetSoundImage();
    SetMusicImage();
    SetVibrateImage();
}

void PanelInGame::SetSoundImage() {
    // Only the value 1 counts as on; anything else shows the off icon, and the same holds for
    // music and vibration.
    SetSprite(img_Sound, FlowLinks::SoundState() == 1 ? MiscSpriteKeys::SOUND_ON : MiscSpriteKeys::SOUND_OFF);
}

void PanelInGame::SetMusicImage() {
    SetSprite(img_Music, FlowLinks::MusicState() == 1 ? MiscSpriteKeys::MUSIC_ON : MiscSpriteKeys::MUSIC_OFF);
}

void PanelInGame::SetVibrateImage() {
    SetSprite(img_Vibrate,
              FlowLinks::VibrateState() == 1 ? MiscSpriteKeys::VIBRATE_ON : MiscSpriteKeys::VIBRATE_OFF);
}

// Flips between 1 and 0, and any state other than 1 becomes 1. The icon is set directly from the
// branch taken, so it needs no second read of the stored state.
void PanelInGame::OnSetSound() {
    if (FlowLinks::SoundState() == 1) {
        SetSprite(img_Sound, MiscSpriteKeys::SOUND_OFF);
        FlowLinks::StoreSoundState(0);
    } else {
        SetSprite(img_Sound, MiscSpriteKeys::SOUND_ON);
        FlowLinks::StoreSoundState(1);
    }
}

void PanelInGame::OnSetMusic() {
    if (FlowLinks::MusicState() == 1) {
        SetSprite(img_Music, MiscSpriteKeys::MUSIC_OFF);
        FlowLinks::StoreMusicState(0);
    } else {
        SetSprite(img_Music, MiscSpriteKeys::MUSIC_ON);
        FlowLinks::StoreMusicState(1);
    }
}

void PanelInGame::OnSetVibrate() {
    // Read once before storing, so the icon and the stored value are both derived from the same
    // old state.
    const bool on = FlowLinks::VibrateState() == 1;
    SetSprite(img_Vibrate, on ? MiscSpriteKeys::VIBRATE_OFF : MiscSpriteKeys::VIBRATE_ON);
    FlowLinks::StoreVibrateState(on ? 0 : 1);
}

// The flag is inverted: true hides the joystick and false, on resuming, brings it back.
void PanelInGame::PauseLevel(bool _pause) {
    SetActive(g_Joystick, !_pause);
}

}  // namespace game
