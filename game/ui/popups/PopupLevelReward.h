#pragma once
// The free character after a full reward bar: one gold character the player has no record of, drawn at
// random at each opening, shown in the preview, and given for one watched video. The decline button comes
// after a short wait, so the offer is seen before it can be waved away.
#include <cstdint>
#include <vector>

#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"
#include "game/ui/UICanvas.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class PopupLevelReward : public UICanvas {
  public:
    // Seconds before the decline button shows.
    static constexpr float kNoThanksDelay = 2;

    std::int32_t m_CharId = 0;
    engine::Ref<engine::Button> btn_Video;
    engine::Ref<engine::Button> btn_NoThanks;
    engine::Ref<engine::Text> txt_Name;
    // Where the preview shows (scene content).
    engine::Ref<engine::Image> img_Preview;

    PopupLevelReward();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnWatchVideoReward();
    void OnWatchVideoRewardLogic();
    void OnWatchVideoRewardAnim();
    void OnClose() override;
    // Escape declines, once the decline is offered.
    engine::Button* BackButton() const override { return btn_NoThanks.Get(); }

    // The characters on offer now, in catalogue order: no record in the profile and not a video character.
    static std::vector<std::int32_t> Candidates();

  private:
    engine::Routine IEShowNoThanks();
    engine::Routine IECloseAtEndOfFrame();
    void StartListenToEvent();
    void StopListenToEvent();
};

}  // namespace game
