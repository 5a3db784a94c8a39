#pragma once
// The popups' templates "UI/Popups/PopupWin", "UI/Popups/PopupLose" and "UI/Popups/PopupPause", and the
// coin of the popups' bursts, "Effects/GoldEffect1" (an interface image that flies).
namespace game::content {

void RegisterPopupContent();

}  // namespace game::content
