#pragma once
// The level world's content: the fifty map templates ("Maps/Map1"…"Maps/Map50"), the gold pick-ups and the
// gold burst effect, stand-ins for the hider and seekers until their own templates are registered, the
// physics layer names, and a preview scene that shows one map from above.
#include <string_view>

namespace game::content {

// Name of the scene that shows a map from above ("MapPreview").
inline constexpr std::string_view kMapPreviewScene = "MapPreview";

// Registers the templates and the preview scene. Stand-ins go only under paths nobody has registered yet,
// so call this after the other areas' Register functions.
void RegisterLevelContent();

// Loads the preview scene for a level (1…50): the map set up as the level world does it (keys and door,
// hider, navigation mesh), a camera looking down on it and the map's caption, key and gold counts in the log.
void ShowLevelPreview(int level);

}  // namespace game::content
