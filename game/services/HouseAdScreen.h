#pragma once
// What the house ads draw: the banner strip, and the full-screen interstitial or rewarded video with its
// countdown and close button. Driven by HouseAdNetwork; reads the network every frame for the banner. While
// a full-screen ad shows, the game's time stands still, as a phone's game does behind an ad.
#include <string>

#include "engine/platform/SimulatedAdNetwork.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class HouseAdScreen : public engine::Component {
  public:
    // The screen of the process, made (and kept across scene loads) on first use.
    static HouseAdScreen& Get();
    // The screen if one was made.
    static HouseAdScreen* Find() { return s_Screen.Get(); }

    engine::SimulatedAdNetwork* m_Network = nullptr;

    engine::Ref<engine::GameObject> g_Banner;
    engine::Ref<engine::GameObject> g_FullScreen;
    engine::Ref<engine::Text> txt_Title;
    engine::Ref<engine::Text> txt_Countdown;
    engine::Ref<engine::Image> img_Progress;
    engine::Ref<engine::Button> btn_Close;

    void Present(engine::SimulatedAdNetwork::Format format);
    void Dismiss();
    void Update() override;

    // Seconds left on the countdown of the ad on screen (0 once it ran out or when none shows).
    float SecondsLeft() const { return m_SecondsLeft; }
    bool IsFullScreenShown() const;

  private:
    void Build();
    void OnClose();

    engine::SimulatedAdNetwork::Format m_Format = engine::SimulatedAdNetwork::Format::Interstitial;
    float m_Duration = 0;
    float m_SecondsLeft = 0;
    float m_TimeScaleBefore = 1;
    static inline engine::Ref<HouseAdScreen> s_Screen;
};

}  // namespace game
