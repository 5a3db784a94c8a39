#pragma once
// The caught popup: the character sulking, and the two ways on: retry (the same level running at once) and
// home (the same level at its home screen). Both show the between-levels advertisement.
#include "engine/runtime/Object.h"
#include "game/ui/UICanvas.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class PopupLose : public UICanvas {
  public:
    engine::Ref<engine::Button> btn_Retry;
    engine::Ref<engine::Button> btn_Home;
    // The character's preview.
    engine::Ref<engine::Image> img_Char;

    engine::Button* PrimaryButton() const override { return btn_Retry.Get(); }

    void OnRetry();
    void OnHome();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
