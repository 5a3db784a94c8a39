#pragma once
// Screen identifiers of the screen manager. Each names the template "UI/Popups/<template name>" its popup is
// made from; the numbers are fixed because popups compare them and logs print them.
#include <cstdint>
#include <iterator>
#include <string_view>

namespace game {

enum class UIID : std::int32_t {
    PANEL_INGAME = 0,  // the HUD; never made through the screen manager
    POPUP_1 = 1,       // reserved
    POPUP_11 = 2,      // reserved
    POPUP_WIN = 3,
    POPUP_LOSE = 4,
    POPUP_PAUSE = 5,
    POPUP_OUTFIT = 6,
    POPUP_LEVELREWARD = 7,
    POPUP_RATEUS = 8,
    POPUP_TUTORIAL = 9,
};

// Template name of an identifier ("PopupWin"); empty outside 0…9.
constexpr std::string_view UIIDTemplateName(std::int32_t id) {
    constexpr std::string_view names[] = {"PANEL_INGAME", "Popup1",       "Popup11",     "PopupWin",
                                          "PopupLose",    "PopupPause",   "PopupOutfit", "PopupLevelReward",
                                          "PopupRateUs",  "PopupTutorial"};
    return id >= 0 && id < static_cast<std::int32_t>(std::size(names)) ? names[id] : std::string_view{};
}

}  // namespace game
