/*
 * Keeps the bar's fill both as a number and on the image, empties it at each enabling and writes
 * the version label in Start; a missing widget is skipped.
 */
#include "game/ui/PanelLoading.h"

#include <string>

#include "engine/platform/AppInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void PanelLoading::SetFill(float fill) {
    m_Fill = fill;
    if (engine::Image* bar = img_LoadingBar.Get()) {
        bar->SetFillAmount(fill);
    }
}

void PanelLoading::OnEnable() {
    SetFill(0);
}

void PanelLoading::Start() {
    if (engine::Text* version = txt_VersionCode.Get()) {
        std::string text = "v";
        text += engine::AppInfo::Version();
        version->SetText(text);
    }
}

}  // namespace game
