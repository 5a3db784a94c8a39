/*
 * Turns game events and direct requests into popups on screen. While enabled, the component
 * listens for CHAR_WIN and CHAR_SPOTTED; each starts a coroutine that waits kResultDelay, looks
 * the result popup up and shows it. The other requests do their look-up and showing within the
 * same call. Both paths end in Show, which takes null, so a look-up result can be passed on
 * unchecked.
 */
#include "game/ui/popups/PopupCaller.h"

#include <algorithm>
#include <iterator>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/GameObject.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/core/Yielders.h"
#include "game/level/InGameObjectsManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/popups/PopupLose.h"
#include "game/ui/popups/PopupPause.h"
#include "game/ui/popups/PopupRateUs.h"
#include "game/ui/popups/PopupWin.h"
#include "game/ui/tutorial/PopupTutorial.h"

namespace game {

bool PopupCaller::Show(UICanvas* popup, bool isClose) {
    if (popup == nullptr) {
        return false;
    }
    GUIManager::Instance()->ShowUIPopup(popup, isClose);
    return true;
}

void PopupCaller::OpenWinPopup() {
    // The profile has moved past this level by now (and stays at the last one): the loaded map says which
    // level was won.
    StartCoroutine(OpenWinAfterDelay(InGameObjectsManager::Instance()->m_LoadedLevel));
}

void PopupCaller::OpenLosePopup() {
    StartCoroutine(OpenLoseAfterDelay());
}

engine::Routine PopupCaller::OpenWinAfterDelay(int level) {
    co_await Yielders::Get(kResultDelay);
    PopupWin* popup = GetPopupWin();
    if (popup == nullptr) {
        co_return;
    }
    // PopupWin reads m_LevelWon for its caption and its bar, and the mark that Setup clears
    // decides whether it plays its opening effects. Both must be in place before Show makes the
    // popup visible.
    popup->m_LevelWon = level;
    popup->Setup();
    Show(popup, true);
}

engine::Routine PopupCaller::OpenLoseAfterDelay() {
    co_await Yielders::Get(kResultDelay);
    Show(GetPopupLose(), true);
}

void PopupCaller::OpenPausePopup() {
    Show(GetPopupPause(), true);
}

void PopupCaller::OpenOutfitPopup(bool _isClose) {
    Show(GetOutfitPopup(), _isClose);
}

bool PopupCaller::OpenLevelRewardPopup() {
    return Show(Get<UICanvas>(UIID::POPUP_LEVELREWARD), true);
}

void PopupCaller::OpenRateUsPopup() {
    Show(Get<PopupRateUs>(UIID::POPUP_RATEUS), true);
}

void PopupCaller::OfferRateUs(int claimedLevel) {
    // Only an exact match counts: claiming level 25 is due, 24 and 26 are not.
    const bool due = std::find(std::begin(kRateUsLevels), std::end(kRateUsLevels), claimedLevel) !=
                     std::end(kRateUsLevels);
    // The question needs a stored 1. PopupRateUs writes 0 once the player rates, and the fallback
    // of 0 means a missing value does not ask either.
    if (due && engine::SettingsStore::Get().GetInt(ConfigKeys::rateUs, 0) == 1) {
        OpenRateUsPopup();
    }
}

void PopupCaller::OpenTutorialPopup(bool _isClose) {
    Show(GetTutorialPopup(), _isClose);
}

PopupWin* PopupCaller::GetPopupWin() {
    return Get<PopupWin>(UIID::POPUP_WIN);
}

PopupLose* PopupCaller::GetPopupLose() {
    return Get<PopupLose>(UIID::POPUP_LOSE);
}

PopupPause* PopupCaller::GetPopupPause() {
    return Get<PopupPause>(UIID::POPUP_PAUSE);
}

UICanvas* PopupCaller::GetOutfitPopup() {
    return Get<UICanvas>(UIID::POPUP_OUTFIT);
}

PopupTutorial* PopupCaller::GetTutorialPopup() {
    return Get<PopupTutorial>(UIID::POPUP_TUTORIAL);
}

void PopupCaller::OnEnable() {
    StartListenToEvent();
}

void PopupCaller::OnDisable() {
    StopListenToEvent();
}

void PopupCaller::OnDestroy() {
    StopListenToEvent();
}

void PopupCaller::StartListenToEvent() {
    EventManager::AddListener(GameEvent::CHAR_WIN, Listener::Of<&PopupCaller::OpenWinPopup>(this));
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&PopupCaller::OpenLosePopup>(this));
}

// Runs from both OnDisable and OnDestroy, so it can run with nothing registered. It names the same
// method and object pairs as StartListenToEvent, and the two must be changed together.
void PopupCaller::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&PopupCaller::OpenWinPopup>(this));
    EventManager::RemoveListener(GameEvent::CHAR_SPOTTED, Listener::Of<&PopupCaller::OpenLosePopup>(this));
}

}  // namespace game
