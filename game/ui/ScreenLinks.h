#pragma once
// Where a screen reaches a screen above it in game/ui. The screens stand on each other in one order (the
// screen manager here, then the tutorial overlay, the popups, and the shop and the HUD on top), and a lower
// one never includes a higher one: what it needs of one, the higher screen fills in here when it wakes. Each
// hook looks up the screen that is there at the time of the call, so none outlives its screen; until a
// screen has woken, its hooks do nothing and find nothing, which is what the tests of a single screen rely on.
#include <functional>

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

struct ScreenLinks {
    // The HUD (PanelInGame): the button Escape (`back`) or Enter presses on it when no popup is over it; its
    // shop button, which the shop lesson lifts; its joystick, and its play layout, which the ways out of a
    // level switch.
    static inline std::function<engine::Button*(bool back)> HudKeyButton;
    static inline std::function<engine::RectTransform*()> HudShopButton;
    static inline std::function<void(bool shown)> ShowHudJoystick;
    static inline std::function<void()> SetHudPlayLayout;
    // The character shop (PopupOutfit): its buy-by-gold button, which the lesson's last step lifts.
    static inline std::function<engine::RectTransform*()> ShopBuyByGoldButton;
    // An overlay open over the HUD (the testers' panel) has the keys while it is open: it does what the key
    // (`back` for Escape) does there, and says true; false when none is open.
    static inline std::function<bool(bool back)> HudOverlayKey;

    static engine::Button* HudButtonFor(bool back) { return HudKeyButton ? HudKeyButton(back) : nullptr; }
    static bool HudOverlayTakesKey(bool back) { return HudOverlayKey && HudOverlayKey(back); }
    static engine::RectTransform* HudShop() { return HudShopButton ? HudShopButton() : nullptr; }
    static void HudJoystick(bool shown) {
        if (ShowHudJoystick) {
            ShowHudJoystick(shown);
        }
    }
    static void HudPlayLayout() {
        if (SetHudPlayLayout) {
            SetHudPlayLayout();
        }
    }
    static engine::RectTransform* ShopBuyByGold() { return ShopBuyByGoldButton ? ShopBuyByGoldButton() : nullptr; }
};

}  // namespace game
