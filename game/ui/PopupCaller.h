#pragma once
// Opens every popup of the game: the two result popups two seconds after a level ends, the others when asked.
// Each popup is looked up through the screen manager (made from its template on first use) and shown there.
//
// Until a popup's template is in the game, its hook says so in the log and stands in for the player's usual
// answer, so that play goes on: the win hook claims (next level at the home screen), the lose hook retries
// (the same level at once), the pause hook resumes after a second of real time.
#include "engine/runtime/Routine.h"
#include "game/core/Singleton.h"
#include "game/ui/UICanvas.h"

namespace game {

class PopupCaller : public Singleton<PopupCaller> {
  public:
    // Seconds of game time between the end of a level and its result popup.
    static constexpr float kResultDelay = 2.0f;
    // Seconds of real time the pause stands in for a pause popup.
    static constexpr float kPauseStandIn = 1.0f;

    // CHAR_WIN: after 2 s, the win popup's Setup, then shown closing the previous popup.
    void OpenWinPopup();
    // CHAR_SPOTTED: after 2 s, the lose popup shown closing the previous popup.
    void OpenLosePopup();
    static void OpenPausePopup();
    static void OpenOutfitPopup(bool _isClose);
    static void OpenLevelRewardPopup();
    static void OpenRateUsPopup();
    static void OpenTutorialPopup(bool _isClose);
    UICanvas* GetPopupWin();
    static UICanvas* GetOutfitPopup();
    static UICanvas* GetTutorialPopup();

    // What the win popup's claim and the lose popup's retry do once they are chosen: remove the level's
    // objects and reload the play scene behind the bar, then the home layout (claim) or play at once (retry).
    static void Claim();
    static void Retry();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void StartListenToEvent();
    void StopListenToEvent();

  private:
    engine::Routine OpenWinAfterDelay();
    engine::Routine OpenLoseAfterDelay();
    engine::Routine ResumeAfterStandIn();
    // Shows the popup of `id` closing the previous one; false when there is no such popup.
    static bool Show(UIID id, bool isClose);
};

}  // namespace game
