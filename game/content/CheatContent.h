#pragma once
// The testers' cheat panel on the HUD's canvas, with the version label whose five quick taps open it.
namespace game {
class PanelInGame;
}

namespace game::content {

// Builds the label and the hidden panel on the HUD.
void BuildCheatPanel(PanelInGame& hud);
// The --cheats option: the panel shows from the first home screen.
inline bool g_OpenCheatsAtStart = false;

}  // namespace game::content
