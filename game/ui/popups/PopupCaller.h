#pragma once
// Opens every popup of the game: the two result popups two seconds after a level ends, the others when
// asked. Each popup is looked up through the screen manager (made from its template on first use) and shown
// there, closing the previous one unless told otherwise. Look-ups are typed: a screen registered under the
// identifier that is not of the expected class counts as none, and showing none does nothing.
#include "engine/runtime/Routine.h"
#include "game/core/Singleton.h"
#include "game/ui/GUIManager.h"
#include "game/ui/UICanvas.h"

namespace game {

class PopupWin;
class PopupLose;
class PopupPause;
class PopupTutorial;

class PopupCaller : public Singleton<PopupCaller> {
  public:
    // Seconds of game time between the end of a level and its result popup.
    static constexpr float kResultDelay = 2.0f;

    // CHAR_WIN: notes the level just won, then after 2 s the win popup's Setup and the popup shown.
    void OpenWinPopup();
    // CHAR_SPOTTED: after 2 s, the lose popup shown.
    void OpenLosePopup();
    static void OpenPausePopup();
    static void OpenOutfitPopup(bool _isClose);
    // True when the level-reward popup could be shown.
    static bool OpenLevelRewardPopup();
    static void OpenRateUsPopup();
    // At the home screen after claiming one of the levels that earn the question (kRateUsLevels), while the
    // player has neither rated nor declined: the rate-us popup, once per such level.
    static void OfferRateUs(int claimedLevel);
    static constexpr int kRateUsLevels[] = {10, 25, 40};
    static void OpenTutorialPopup(bool _isClose);
    PopupWin* GetPopupWin();
    static PopupLose* GetPopupLose();
    static PopupPause* GetPopupPause();
    static UICanvas* GetOutfitPopup();
    static PopupTutorial* GetTutorialPopup();

    // The screen of `id` if it is a T (made from its template when needed), else nullptr.
    template <class T>
    static T* Get(UIID id) {
        GUIManager* gui = GUIManager::Instance();
        return gui != nullptr ? dynamic_cast<T*>(gui->GetUICanvasByID(id)) : nullptr;
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void StartListenToEvent();
    void StopListenToEvent();

  private:
    engine::Routine OpenWinAfterDelay(int level);
    engine::Routine OpenLoseAfterDelay();
    // Shows `popup` (when there is one) closing the previous popup or not; false for none.
    static bool Show(UICanvas* popup, bool isClose);
};

}  // namespace game
