#pragma once
// The pause popup, over the dark layer: resume (the level goes on), retry (the level again, at once) and
// home (the same level at its home screen). Time stands still while it is open; it fades on real time.
#include "engine/runtime/Object.h"
#include "game/ui/UICanvas.h"

namespace engine {
class Button;
class Canvas;
}  // namespace engine

namespace game {

class PopupPause : public UICanvas {
  public:
    engine::Ref<engine::Button> btn_Home;
    engine::Ref<engine::Button> btn_Retry;
    engine::Ref<engine::Button> btn_Resume;
    engine::Ref<engine::Canvas> m_Canvas;

    engine::Button* PrimaryButton() const override { return btn_Resume.Get(); }
    // Closing the pause goes on with the level.
    engine::Button* BackButton() const override { return btn_Resume.Get(); }

    void OnClose() override;
    void OnResume();
    void OnRetry();
    void OnHome();

    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
