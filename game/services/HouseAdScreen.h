#pragma once
// What the house ads draw: the banner strip, and the full-screen interstitial or rewarded video with its
// countdown and close button. Driven by HouseAdNetwork; reads the network every frame for the banner. While
// a full-screen ad shows, the game's time stands still, as a phone's game does behind an ad.
//
// A full-screen house ad advertises the game's own shop: one character's portrait, its name and its price,
// and a button that leaves the ad for the shop when the home screen is there to open it from. A rewarded
// video says what it pays when watched to its end, and says nothing of a reward when it pays none.
#include <functional>
#include <string>

#include "engine/platform/SimulatedAdNetwork.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "engine/ui/UITexture.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class HouseAdScreen : public engine::Component {
  public:
    // The character an ad shows: filled in by the game's screens, which hold the characters' pictures.
    struct Offer {
        // The character's id; 0 for none.
        int id = 0;
        std::string name;
        // "500", "3 VIDEOS", "OWNED".
        std::string price;
        engine::Sprite priceIcon;
    };
    // The character of the next ad (asked at each showing), its portrait (asked every frame while the ad
    // shows: a portrait may be photographed meanwhile), and the way to the shop: CanOpenShop says whether
    // the shop can be opened now, OpenShop opens it. Empty: the ad shows the game's name only, and no shop
    // button.
    static inline std::function<Offer()> ChooseOffer;
    static inline std::function<engine::Sprite(int id)> Portrait;
    static inline std::function<bool()> CanOpenShop;
    static inline std::function<void()> OpenShop;

    // The screen of the process, made (and kept across scene loads) on first use.
    static HouseAdScreen& Get();
    // The screen if one was made.
    static HouseAdScreen* Find() { return s_Screen.Get(); }

    engine::SimulatedAdNetwork* m_Network = nullptr;

    engine::Ref<engine::GameObject> g_Banner;
    engine::Ref<engine::GameObject> g_FullScreen;
    engine::Ref<engine::Text> txt_Title;
    engine::Ref<engine::Text> txt_Name;
    engine::Ref<engine::Text> txt_Price;
    engine::Ref<engine::Image> img_Portrait;
    engine::Ref<engine::Image> img_PriceIcon;
    engine::Ref<engine::Text> txt_Prize;
    engine::Ref<engine::Text> txt_Countdown;
    engine::Ref<engine::Image> img_Progress;
    engine::Ref<engine::Button> btn_Shop;
    engine::Ref<engine::Button> btn_Close;

    void Present(engine::SimulatedAdNetwork::Format format);
    void Dismiss();
    void Update() override;

    // Seconds left on the countdown of the ad on screen (0 once it ran out or when none shows).
    float SecondsLeft() const { return m_SecondsLeft; }
    bool IsFullScreenShown() const;
    engine::SimulatedAdNetwork::Format format() const { return m_Format; }
    // What a keyboard's Escape (a phone's back button) presses on the ad: its close button once it is
    // offered, none before.
    engine::Button* BackButton() const;

  private:
    void Build();
    void OnClose();
    void OnShop();
    void ShowOffer();
    // The page fading after its ad closed.
    void FadeAway();

    // Seconds the page stays, fading, once its ad closed.
    static constexpr float kLeaveSeconds = 0.2f;

    engine::SimulatedAdNetwork::Format m_Format = engine::SimulatedAdNetwork::Format::Interstitial;
    float m_Duration = 0;
    float m_SecondsLeft = 0;
    float m_TimeScaleBefore = 1;
    float m_Leaving = 0;
    // What the video on screen pays, in a few words; empty when it pays nothing.
    std::string m_Prize;
    int m_OfferId = 0;
    static inline engine::Ref<HouseAdScreen> s_Screen;
};

}  // namespace game
