#pragma once
// The overlay that walks a player through a first purchase. Each step lifts the one widget to tap out of its
// own screen into tf_Content, above the dark layer that takes every other tap, and hangs the pointing hand
// on it; the next step puts that widget back exactly where and how it was (parent, place among its
// siblings, anchors, pivot, size, position, scale, rotation), so no screen's layout depends on ours. A
// widget lifted out of a recycling grid holds the grid still until it is back, so the grid cannot hand the
// cell to another item or hide it meanwhile.
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/ui/UIRect.h"
#include "game/ui/UICanvas.h"
#include "game/ui/tutorial/TutorialManager.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class ScrollList;
class Text;
class Transform;
}  // namespace engine

namespace game {

class PopupTutorial : public UICanvas {
  public:
    // Where lifted widgets go, over the whole overlay.
    engine::Ref<engine::RectTransform> tf_Content;
    // The pointing hand; its pivot is the fingertip.
    engine::Ref<engine::RectTransform> rect_Hand;

    void Awake() override;
    // Fades in without the opening swell, which would shift what is lifted.
    void OnStartOpen() override;
    // Keeps the hand on the lifted widget whatever the window does.
    void LateUpdate() override;

    // The lesson's own set-up, beside the one every screen has (which this one would hide otherwise).
    using UICanvas::Setup;
    void Setup(TutorialType _tutType);
    void SetupTutShopByBuyGold_ClickShopIcon();
    void SetupTutShopByBuyGold_UnClickShopIcon();
    void SetupTutShopByBuyGold_ClickCharUI(engine::RectTransform* _rect);
    void SetupTutShopByBuyGold_UnClickCharUI(engine::RectTransform* _rect);
    void SetupTutShopByBuyGold_ClickBuyByGoldUI();
    void SetupTutShopByBuyGold_UnClickBuyByGoldUI(engine::RectTransform* _rect);
    void SetupTutShopByBuyAds() {}

    // The widget the overlay lifts now, and the button on it the player is to tap (none when nothing is).
    engine::RectTransform* Lifted() const { return m_Lifted.widget.Get(); }
    engine::Button* LiftedButton() const;

    // Enter and Space press what the hand points at.
    engine::Button* PrimaryButton() const override { return LiftedButton(); }
    // Escape (a phone's back) leaves the lesson: the lifted widget back in its screen, the overlay gone, and
    // the lesson put off until the next claimed win. The screen under it stays as it was.
    void OnBackKey() override;

  private:
    // How a lifted widget sat in its screen.
    struct Place {
        engine::Ref<engine::RectTransform> widget;
        engine::Ref<engine::GameObject> parent;
        int sibling = 0;
        engine::Vec2 anchorMin{0.5f, 0.5f};
        engine::Vec2 anchorMax{0.5f, 0.5f};
        engine::Vec2 pivot{0.5f, 0.5f};
        engine::Vec2 sizeDelta{0, 0};
        engine::Vec2 anchoredPosition{0, 0};
        engine::Vec3 localScale{1, 1, 1};
        engine::Quat localRotation{1, 0, 0, 0};
        engine::Ref<engine::ScrollList> heldGrid;
        // Keeps the widget's place in its screen while it is away.
        engine::Ref<engine::RectTransform> standIn;
    };

    // Puts back what is lifted, then lifts `widget` into tf_Content, keeping where it shows.
    void Lift(engine::RectTransform* widget);
    // Puts the lifted widget back, when it is `widget` (or whatever is lifted, for none).
    void PutBack(engine::RectTransform* widget = nullptr);
    // The lifted widget over its stand-in, at its size and scale.
    void FollowStandIn();
    // The fingertip on the lifted widget, the hand turned so that it stays on the screen and covers none of
    // the widget's words (its price, its name).
    void PointAtLifted();

    Place m_Lifted;
    // The lifted widget's labels and where their words lie (kept between frames, so pointing allocates
    // nothing).
    std::vector<engine::Text*> m_Labels;
    std::vector<engine::UIRect> m_Words;
};

}  // namespace game
