/*
 * Listens for the win and spotted events while enabled and answers each with a coroutine that
 * waits, then shows the result popup through the screen manager. The other hooks show their popup
 * at once. When a lookup gives nothing, a hook logs it, and the result and pause hooks go on
 * without the player. Claim and Retry clear the level's objects, then ask for a scene reload,
 * leaving the events of the next state to its callback.
 */
#include "game/ui/PopupCaller.h"

#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Routine.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/core/Yielders.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/player/CamController.h"
#include "game/profile/ProfileManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PanelInGame.h"

namespace game {

namespace {
UICanvas* Lookup(UIID id) {
    GUIManager* gui = GUIManager::Instance();
    return gui != nullptr ? gui->GetUICanvasByID(id) : nullptr;
}
}  // namespace

// False covers both a missing manager and a missing popup. Once Lookup has returned a popup the
// manager is known to exist, which is why Instance() is used below without another check.
bool PopupCaller::Show(UIID id, bool isClose) {
    UICanvas* popup = Lookup(id);
    if (popup == nullptr) {
        return false;
    }
    GUIManager::Instance()->ShowUIPopup(popup, isClose);
    return true;
}

void PopupCaller::OpenWinPopup() {
    StartCoroutine(OpenWinAfterDelay());
}

void PopupCaller::OpenLosePopup() {
    StartCoroutine(OpenLoseAfterDelay());
}

engine::Routine PopupCaller::OpenWinAfterDelay() {
    co_await Yielders::Get(kResultDelay);
    // The win popup needs Setup before it is shown, so it cannot go through Show. The lookup comes
    // after the wait, so it finds the manager and popup as they are then.
    if (UICanvas* popup = GetPopupWin()) {
        popup->Setup();
        GUIManager::Instance()->ShowUIPopup(popup, true);
        co_return;
    }
    engine::Log("PopupWin is not in the game yet: claiming for the player");
    Claim();
}

engine::Routine PopupCaller::OpenLoseAfterDelay() {
    co_await Yielders::Get(kResultDelay);
    if (Show(UIID::POPUP_LOSE, true)) {
        co_return;
    }
    engine::Log("PopupLose is not in the game yet: retrying for the player");
    Retry();
}

void PopupCaller::Claim() {
    InGameObjectsManager::Instance()->DestroyAllInGameObjects();
    // LEVEL_END is raised from the reload's callback, not here, so its listeners are not called
    // while the reload is still being asked for.
    FlowLinks::ReloadPlayScene(true, [] { EventManager::CallEvent(GameEvent::LEVEL_END); });
}

void PopupCaller::Retry() {
    InGameObjectsManager::Instance()->DestroyAllInGameObjects();
    // The callback captures nothing: the HUD, camera and sound manager are looked up when it runs,
    // so no pointer from before the reload is kept. Each one that is absent is skipped, and the
    // level is still marked as running without a HUD.
    FlowLinks::ReloadPlayScene(true, [] {
        // On level 1 the reload already runs the play button's glide, which starts the level when it
        // arrives; starting it here as well would start it twice (and bring its seekers twice).
        if (ProfileManager::GetLevel() == 1) {
            return;
        }
        EventManager::CallEvent(GameEvent::LEVEL_START);
        if (PanelInGame* hud = engine::FindObjectOfType<PanelInGame>()) {
            if (engine::GameObject* joystick = hud->g_Joystick.Get()) {
                joystick->SetActive(true);
            }
            hud->SetIngame();
        }
        FlowLinks::StoreLevelRunning(true);
        if (CamController* cam = CamController::Instance()) {
            cam->m_StartFollow = true;
        }
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlayMusic();
        }
    });
}

void PopupCaller::OpenPausePopup() {
    if (Show(UIID::POPUP_PAUSE, true)) {
        return;
    }
    engine::Log("PopupPause is not in the game yet: resuming after a second");
    // A static method has no component to run a coroutine on, so the live instance carries it.
    if (PopupCaller* caller = Instance()) {
        caller->StartCoroutine(caller->ResumeAfterStandIn());
    }
}

engine::Routine PopupCaller::ResumeAfterStandIn() {
    // Game time may stand still during a pause, and a wait counted in it would then never end;
    // real time runs on.
    co_await engine::WaitForSecondsRealtime(kPauseStandIn);
    EventManagerWithParam<bool>::CallEvent(GameEvent::LEVEL_PAUSE, false);
}

// _isClose is handed on as the manager's isClosePrevious: false asks it to leave the previous
// popup open.
void PopupCaller::OpenOutfitPopup(bool _isClose) {
    if (!Show(UIID::POPUP_OUTFIT, _isClose)) {
        engine::Log("PopupOutfit is not in the game yet: the shop stays closed");
    }
}

void PopupCaller::OpenLevelRewardPopup() {
    if (!Show(UIID::POPUP_LEVELREWARD, true)) {
        engine::Log("PopupLevelReward is not in the game yet");
    }
}

void PopupCaller::OpenRateUsPopup() {
    if (!Show(UIID::POPUP_RATEUS, true)) {
        engine::Log("PopupRateUs is not in the game yet");
    }
}

void PopupCaller::OpenTutorialPopup(bool _isClose) {
    if (!Show(UIID::POPUP_TUTORIAL, _isClose)) {
        engine::Log("PopupTutorial is not in the game yet");
    }
}

UICanvas* PopupCaller::GetPopupWin() {
    return Lookup(UIID::POPUP_WIN);
}

UICanvas* PopupCaller::GetOutfitPopup() {
    return Lookup(UIID::POPUP_OUTFIT);
}

UICanvas* PopupCaller::GetTutorialPopup() {
    return Lookup(UIID::POPUP_TUTORIAL);
}

void PopupCaller::OnEnable() {
    StartListenToEvent();
}

void PopupCaller::OnDisable() {
    StopListenToEvent();
}

// After an OnDisable this removes the same listeners a second time, so RemoveListener has to
// accept one that is already gone.
void PopupCaller::OnDestroy() {
    StopListenToEvent();
}

void PopupCaller::StartListenToEvent() {
    EventManager::AddListener(GameEvent::CHAR_WIN, Listener::Of<&PopupCaller::OpenWinPopup>(this));
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&PopupCaller::OpenLosePopup>(this));
}

// Removal builds fresh Listener values, so each must name the same event, method and object as its
// partner in StartListenToEvent, or it would not match.
void PopupCaller::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&PopupCaller::OpenWinPopup>(this));
    EventManager::RemoveListener(GameEvent::CHAR_SPOTTED, Listener::Of<&PopupCaller::OpenLosePopup>(this));
}

}  // namespace game
