#pragma once
// The testers' cheat panel on the HUD's canvas, with the version label whose five quick taps open it.
namespace game {
class PanelInGame;
}

namespace game::content {

// Builds the label and the hidden panel on the HUD (shown at once in a game for testers).
void BuildCheatPanel(PanelInGame& hud);

}  // namespace game::content
