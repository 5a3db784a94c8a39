#pragma once
// Asks for one to five stars: five send the player to the game's store page, fewer open a prepared feedback
// mail; not now only closes. Rating or declining records that the player was asked ("rateUs" = 0).
#include <array>
#include <string>
#include <string_view>

#include "engine/runtime/Object.h"
#include "game/ui/UICanvas.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class PopupRateUs : public UICanvas {
  public:
    static constexpr std::string_view kStorePrefix = "market://details?id=";
    static constexpr std::string_view kSubject = "Feedback Lurkabout v";
    static constexpr std::string_view kBody = "Please tell us what we can improve in the game.";

    engine::Ref<engine::Button> btn_Rate;
    engine::Ref<engine::Button> btn_NotNow;
    std::array<engine::Ref<engine::Button>, 5> btn_Star;
    std::array<engine::Ref<engine::Image>, 5> img_Star;
    int star = 0;

    void Awake() override;
    void OnEnable() override;

    void ShowRate();
    void NotNow();
    void NoThanks();
    void ClickStar1() { ClickStar(1); }
    void ClickStar2() { ClickStar(2); }
    void ClickStar3() { ClickStar(3); }
    void ClickStar4() { ClickStar(4); }
    void ClickStar5() { ClickStar(5); }
    void OpenMail();

    // Form-value escape, then every "+" as "%20", so a space reaches the mail program as %20.
    static std::string MyEscapeURL(std::string_view url);
    // The feedback mail's link.
    static std::string MailLink();

  private:
    void ClickStar(int n);
    void ShowStars(int on);
};

}  // namespace game
