/*
 * Runs the game's flow from one scene change to the next. A change is a coroutine: it covers the
 * screen, loads the scene, has the level world build the map, then reconnects the camera and the
 * HUD before it uncovers the screen. Other code reaches this state through function links
 * installed in Awake, and through events listened to while the component is enabled. The running
 * flag, the level's gold and the HUD reference are shared by all these paths, so the order in
 * which events are raised and flags are set matters.
 */
#include "game/flow/GameManager.h"

#include <utility>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/core/EventManager2.h"
#include "game/core/EventManagerWithParam.h"
#include "game/core/Yielders.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/SimplePool.h"
#include "game/player/CamController.h"
#include "game/player/Character.h"
#include "game/profile/ProfileManager.h"
#include "game/services/NotificationManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PanelLoading.h"
#include "game/ui/hud/HomeNotice.h"
#include "game/ui/hud/PanelInGame.h"
#include "game/ui/widgets/UIPulse.h"

namespace game {

namespace {
// The level world asks the rest of the game through these: the profile's level and character, the camera for
// a new hider, the HUD for the caption, the sound for pick-ups.
void InstallLevelLinks() {
    // The links look up their managers when called, not when installed, so they follow whichever
    // camera, HUD or sound manager exists at that moment.
    LevelLinks::GetLevel = [] { return ProfileManager::GetLevel(); };
    LevelLinks::SetLevel = [](int level) { ProfileManager::SetLevel(level); };
    LevelLinks::GetSelectedCharacter = [] { return ProfileManager::GetSelectedCharacter(); };
    LevelLinks::GetDailyRules = [] {
        const ProfileManager::DailyPlay* daily = ProfileManager::PlayingDaily();
        // 0 stands for "no daily level is being played".
        return daily != nullptr ? daily->rulesLevel : 0;
    };
    LevelLinks::StopDaily = [] { ProfileManager::EndDaily(); };
    LevelLinks::OnCharSpawned = [](engine::GameObject& hider) {
        if (CamController* cam = CamController::Instance()) {
            cam->m_Char = hider.GetComponent<Character>();
            cam->ZoomOutChar();
        }
    };
    LevelLinks::OnMapCaption = [](const std::string& caption, MapType type) {
        GameManager* flow = GameManager::Instance();
        // A scene change calls LoadMap before FindPanelInGame, so a caption that arrives during
        // the load may find no HUD held yet; it is looked up here instead.
        if (!flow->m_PanelInGame) {
            flow->FindPanelInGame();
        }
        if (PanelInGame* hud = flow->GetPanelInGame()) {
            if (engine::Text* label = hud->txt_Level.Get()) {
                label->SetText(caption);
            }
        }
        // Stored even when there is no HUD or label to show the caption.
        flow->m_MapType = type;
    };
    LevelLinks::OnMapLoaded = [](int requested, int shown) {
        HomeNotice::SetMapNotice(HomeNotice::ForMap(requested, shown));
    };
    LevelLinks::PlaySoundGetGold = [](const engine::Vec3& position) {
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlaySoundGetGold(position);
        }
    };
}

// The hider, the seekers and the screens ask the flow through these.
void InstallFlowLinks() {
    FlowLinks::IsLevelRunning = [] { return GameManager::Instance()->LevelRunning(); };
    FlowLinks::IsLevelPaused = [] { return GameManager::Instance()->m_LevelPause; };
    FlowLinks::StartLevelInFlow = [] { GameManager::Instance()->StartLevel(); };
    FlowLinks::EndLevelInFlow = [](PlainEvent ending) { GameManager::Instance()->EndLevel(ending); };
    FlowLinks::ChangeToPlayScene = [](bool loading, std::function<void()> then) {
        GameManager::Instance()->ChangeToPlayScene(loading, std::move(then));
    };
    // Gold and lose streak are handed out by reference: a caller that assigns to the result
    // changes the manager's own value.
    FlowLinks::GoldLevel = []() -> BigNumber& { return GameManager::Instance()->m_GoldLevel; };
    FlowLinks::LoseStreak = []() -> std::int32_t& { return GameManager::Instance()->m_LoseStreak; };
    FlowLinks::StayHomeOnNextLoad = [] { GameManager::Instance()->m_HomeOnLoad = true; };
    FlowLinks::GetSoundState = [] { return GameManager::GetSoundState(); };
    FlowLinks::GetMusicState = [] { return GameManager::GetMusicState(); };
    FlowLinks::SetSoundState = [](int state) { GameManager::Instance()->SetSoundState(state); };
    FlowLinks::SetMusicState = [](int state) { GameManager::Instance()->SetMusicState(state); };
    FlowLinks::GetVibrateState = [] { return GameManager::GetVibrateState(); };
    FlowLinks::SetVibrateState = [](int state) { GameManager::Instance()->SetVibrateState(state); };
}
}  // namespace

void GameManager::ChangeToPlayScene(bool _loading, Callback callback) {
    // The wrapper tolerates a missing callback, so ChangeScene may call it blindly.
    ChangeScene(_loading, kPlayScene, [callback = std::move(callback)] {
        if (callback) {
            callback();
        }
    });
}

void GameManager::ChangeScene(bool _loading, std::string_view name, Callback callback) {
    // A dropped request is not queued, and its callback never runs.
    if (IsChanging) {
        return;
    }
    m_NextScene = std::string(name);
    // Set before the coroutine starts, so a second request in the same frame is already refused.
    IsChanging = true;
    if (GUIManager* gui = GUIManager::Instance()) {
        gui->ClearAllOpenedPopupList();
    }
    StartCoroutine(OnChangingScene(_loading, std::move(callback)));
}

engine::Routine GameManager::OnChangingScene(bool _loading, Callback callback) {
    GUIManager* gui = GUIManager::Instance();
    // 1. The loading screen covers the change.
    if (gui != nullptr) {
        if (engine::GameObject* panel = gui->GetGOPanelLoading()) {
            panel->SetActive(true);
        }
    }
    co_await Yielders::Get(0.1f);

    // 2. Load with activation held back.
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(m_NextScene);
    if (op == nullptr) {
        engine::LogError("GameManager: cannot load scene " + m_NextScene);
        // Without this reset every later change would be dropped as if this one were still
        // running. The callback is not called on this path.
        IsChanging = false;
        co_return;
    }
    op->allowSceneActivation = false;
    float progress = 0;

    // 3. The bar runs in ten steps of a frame each; a change without the bar leaves its fill as it is.
    if (_loading) {
        // The exit depends on float rounding: ten additions of 0.1f give about 1.0000001, just
        // above 1, so the loop ends after the tenth step. An exact sum of 1.0 would pass the test
        // and run an eleventh. The last fill passed on is therefore slightly over 1.
        while (progress <= 1.0f) {
            progress += kBarStep;
            // Looked up again after each wait, so that no pointer is kept across a suspension.
            gui = GUIManager::Instance();
            if (PanelLoading* panel = gui != nullptr ? gui->GetPanelLoading() : nullptr) {
                panel->SetFill(progress);
            }
            co_await engine::WaitForSeconds(engine::Time::deltaTime());
        }
    }

    // 4. Until the scene is loaded and waits for activation.
    while (op->progress() < 0.9f) {
        co_await Yielders::EndOfFrame();
    }

    // 5. The old scene's pooled copies go with it.
    SimplePool::Release();
    co_await Yielders::Get(0.1f);

    // 6. Activate; from here on a new change may be asked for.
    op->allowSceneActivation = true;
    IsChanging = false;
    co_await Yielders::Get(0.3f);
    co_await Yielders::EndOfFrame();

    // 7. The new scene's level.
    InGameObjectsManager* level = InGameObjectsManager::Instance();
    // The map comes first: the camera below takes its hider from the level world, which must have
    // loaded the map by then.
    level->LoadMap();
    if (CamController* cam = CamController::Instance()) {
        cam->m_Char = engine::RefCast<Character>(level->m_Char);
    }
    // Replaces the reference to the previous scene's HUD. The log line and the automatic start
    // below both read it.
    FindPanelInGame();
    gui = GUIManager::Instance();
    if (gui != nullptr) {
        gui->FindPanelLoadingAds();
        if (engine::GameObject* panel = gui->GetGOPanelLoading()) {
            panel->SetActive(false);
        }
    }
    if (PanelInGame* hud = m_PanelInGame.Get()) {
        engine::Log("Play scene ready: " + hud->CaptionText() + ", gold " + ProfileManager::GetGold());
    }

    // 8. The first level starts without the home screen, unless the player asked for it; so does the day's
    // level, which the player chose to play.
    const bool home = std::exchange(m_HomeOnLoad, false);
    if (StartsByItself() && !home) {
        if (PanelInGame* hud = m_PanelInGame.Get()) {
            hud->OnPlay();
        }
    }

    // 9.
    co_await Yielders::Get(0.02f);
    // Called last, after OnPlay where that applies. An empty std::function would throw here, which
    // is why ChangeToPlayScene wraps its callback.
    callback();
}

bool GameManager::StartsByItself() {
    return ProfileManager::GetLevel() == 1 || ProfileManager::PlayingDaily() != nullptr;
}

void GameManager::StartLevel() {
    // ResetGoldLevel listens to this event, so the last level's gold is cleared before the new
    // level counts as running. Listeners that ask LevelRunning during the event still get false.
    EventManager::CallEvent(GameEvent::LEVEL_START);
    m_LevelStart = true;
}

void GameManager::EndLevel(PlainEvent ending) {
    // With CHAR_WIN this call also credits the gold through SaveGoldLevel. Ending the same level
    // twice with a win would credit it twice, so callers must check LevelRunning beforehand.
    EventManager::CallEvent(ending);
    m_LevelStart = false;
}

void GameManager::AbandonLevel() {
    m_LevelStart = false;
}

void GameManager::PauseLevel(bool _pause) {
    engine::Time::SetTimeScale(_pause ? 0.0f : 1.0f);
    m_LevelPause = _pause;
    // Saved at both ends of the pause, so the paused time is not taken off the countdown after a restart.
    m_DailyNoti.Save();
}

void GameManager::ResetGoldLevel() {
    m_GoldLevel = BigNumber();
}

void GameManager::SetGoldLevel(const BigNumber& _value) {
    // Adds to the sum despite the method's name, and does so before the HUD is looked at: gold
    // counts even when there is no label to show it.
    m_GoldLevel = m_GoldLevel + _value;
    PanelInGame* hud = m_PanelInGame.Get();
    engine::Text* label = hud != nullptr ? hud->txt_GoldLevel.Get() : nullptr;
    if (label == nullptr) {
        return;
    }
    // The new amount appears as the counter starts to shrink back; a quick second pick-up starts a second
    // pulse over the first, and the newest one writes the text.
    UIPulse::Play(*label, UIPulse::TextMoment::SecondStepStarts, [this, hud = engine::Ref<PanelInGame>(hud)] {
        if (PanelInGame* h = hud.Get()) {
            if (engine::Text* t = h->txt_GoldLevel.Get()) {
                t->SetText(m_GoldLevel.ToString());
            }
        }
    });
}

void GameManager::SaveGoldLevel() {
    if (MapController* map = InGameObjectsManager::Instance()->m_Map.Get()) {
        // With 30 picked up and a map reward of 100, m_GoldLevel becomes 130 and 130 is credited.
        // The sum stays readable until the next LEVEL_START resets it.
        m_GoldLevel = m_GoldLevel + map->m_LevelGold;
    }
    ProfileManager::AddGold(m_GoldLevel);
}

PanelInGame* GameManager::GetPanelInGame() const {
    return m_PanelInGame.Get();
}

void GameManager::FindPanelInGame() {
    // Leaves the reference empty when the scene has no such panel, so users of GetPanelInGame must
    // check for null.
    m_PanelInGame = engine::FindObjectOfType<PanelInGame>();
}

void GameManager::SetSoundState(int value) {
    // Stored before the event is raised, so a listener that reads GetSoundState gets the new
    // value. SetMusicState keeps the same order.
    engine::SettingsStore::Get().SetInt(kSoundKey, value);
    EventManager::CallEvent(GameEvent::SOUND_CHANGE);
}

void GameManager::SetMusicState(int value) {
    engine::SettingsStore::Get().SetInt(kMusicKey, value);
    EventManager::CallEvent(GameEvent::MUSIC_CHANGE);
}

int GameManager::GetSoundState() {
    return engine::SettingsStore::Get().GetInt(kSoundKey, 1);
}

int GameManager::GetMusicState() {
    return engine::SettingsStore::Get().GetInt(kMusicKey, 1);
}

void GameManager::SetVibrateState(int value) {
    engine::SettingsStore::Get().SetInt(kVibrateKey, value);
}

int GameManager::GetVibrateState() {
    return engine::SettingsStore::Get().GetInt(kVibrateKey, 1);
}

void GameManager::SetNotiDailyTimeout() {
    m_DailyNoti.BeginCoolDown();
}

void GameManager::Awake() {
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
    InstallLevelLinks();
    InstallFlowLinks();
    if (NotificationManager* notifications = NotificationManager::Instance()) {
        // Registered before OnEnable restores the countdown, so the reminder's text is already in
        // place by then.
        notifications->m_NotiDict[CdType::NOTI_DAILY] = m_DailyNotiContent;
    }
    // Assigned again here, so a value given to the field before Awake does not reach the countdown
    // built next.
    m_DailyNotiTimeMax = 86400;
    // The first two keys are also the event names StartListenToEvent subscribes to. Change them in
    // both places, or the timeout will not reach SetNotiDailyTimeout.
    m_DailyNoti = CoolDown(ConfigKeys::m_DailyNotiTimeout, ConfigKeys::m_DailyNotiRunning,
                           ConfigKeys::m_DailyNotiCdTime, ConfigKeys::m_DailyNotiCdTimeMax,
                           m_DailyNotiTimeMax, CdType::NOTI_DAILY, true);
}

void GameManager::OnEnable() {
    StartListenToEvent();
    // Later enablings subscribe again but skip the restore, which belongs to the first one only.
    if (!cooldownRestored_) {
        cooldownRestored_ = true;
        m_DailyNoti.Awake();
    }
}

void GameManager::OnDisable() {
    StopListenToEvent();
}

void GameManager::OnDestroy() {
    // Repeats the removal done in OnDisable, so StopListenToEvent may run when the listeners are
    // already gone.
    StopListenToEvent();
}

void GameManager::Update() {
    m_DailyNoti.CountingCdTime();
}

void GameManager::OnApplicationFocus(bool focused) {
    if (focused) {
        // Coming back restores the countdown from what Save wrote when focus was lost.
        m_DailyNoti.Awake();
    } else {
        m_DailyNoti.Save();
    }
}

void GameManager::OnApplicationPause(bool /*paused*/) {
    // Saves on entering and on leaving the pause alike, since the argument is ignored.
    m_DailyNoti.Save();
}

void GameManager::OnApplicationQuit() {
    m_DailyNoti.Save();
}

void GameManager::StartListenToEvent() {
    // Each subscription here needs its counterpart in StopListenToEvent with the same event,
    // method and object; one left out there would outlast the component's disabling.
    EventManagerWithParam<bool>::AddListener(GameEvent::LEVEL_PAUSE,
                                             ListenerWith<bool>::Of<&GameManager::PauseLevel>(this));
    EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&GameManager::ResetGoldLevel>(this));
    EventManager::AddListener(GameEvent::CHAR_WIN, Listener::Of<&GameManager::SaveGoldLevel>(this));
    EventManagerWithParam<BigNumber>::AddListener(
        GameEvent::CLAIM_GOLD_IN_GAME, ListenerWith<BigNumber>::Of<&GameManager::SetGoldLevel>(this));
    EventManager2::StartListening(ConfigKeys::m_DailyNotiTimeout,
                                  Listener::Of<&GameManager::SetNotiDailyTimeout>(this));
    EventManager2::StartListening(ConfigKeys::m_DailyNotiRunning,
                                  Listener::Of<&GameManager::SetNotiDailyRunning>(this));
}

void GameManager::StopListenToEvent() {
    EventManagerWithParam<bool>::RemoveListener(GameEvent::LEVEL_PAUSE,
                                                ListenerWith<bool>::Of<&GameManager::PauseLevel>(this));
    EventManager::RemoveListener(GameEvent::LEVEL_START, Listener::Of<&GameManager::ResetGoldLevel>(this));
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&GameManager::SaveGoldLevel>(this));
    EventManagerWithParam<BigNumber>::RemoveListener(
        GameEvent::CLAIM_GOLD_IN_GAME, ListenerWith<BigNumber>::Of<&GameManager::SetGoldLevel>(this));
    EventManager2::StopListening(ConfigKeys::m_DailyNotiTimeout,
                                 Listener::Of<&GameManager::SetNotiDailyTimeout>(this));
    EventManager2::StopListening(ConfigKeys::m_DailyNotiRunning,
                                 Listener::Of<&GameManager::SetNotiDailyRunning>(this));
}

}  // namespace game
