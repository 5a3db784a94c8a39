#pragma once
// The loading screen shown at start-up and behind every scene change: a bar drawn as a fill and the
// version of the game. It lives on the persistent sub canvas of the screen manager.
#include <string_view>

#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class PanelLoading : public engine::Component {
  public:
    // Filled from 0 to 1 by the start-up bar and the scene change.
    engine::Ref<engine::Image> img_LoadingBar;
    engine::Ref<engine::Text> txt_VersionCode;

    // Sets the bar's fill. The value is also kept as given (the image clamps to 0…1), so the last step of a
    // bar that runs to 1.0000001 can still be told apart.
    void SetFill(float fill);
    float fill() const { return m_Fill; }

    // Shown afresh, the bar starts empty rather than full from the last load.
    void OnEnable() override;
    // txt_VersionCode := "v" + version.
    void Start() override;

  private:
    float m_Fill = 0;
};

// The overlay shown while a rewarded video is being fetched, and the notice that none is available.
class PanelLoadingAds : public engine::Component {
  public:
    engine::Ref<engine::GameObject> g_Content;
    engine::Ref<engine::GameObject> g_NetworkError;
};

}  // namespace game
