#pragma once
// The level world's content: the fifty map templates ("Maps/Map1"…"Maps/Map50"), the gold pick-ups and the
// gold burst effect, stand-ins for the hider and seekers until their own templates are registered, the
// physics layer names, and a preview scene that shows one map from above.
#include <string_view>

#include "game/core/TuningTable.h"

namespace game::content {

// Name of the scene that shows a map from above ("MapPreview").
inline constexpr std::string_view kMapPreviewScene = "MapPreview";

// What the tuning file says each gold pick-up is worth (section "pickups"), in gold.
struct PickupTuning {
    PickupTuning();  // the table's defaults

    int goldInGame1;
    int goldInGame5;
    int goldInGame10;
};

// clang-format off
inline constexpr auto kPickupTuning = MakeTuningTable<PickupTuning>("pickups", {
    // key            field                         default  range
    {"GoldInGame1",   &PickupTuning::goldInGame1,   1,       0, 1'000'000},
    {"GoldInGame5",   &PickupTuning::goldInGame5,   5,       0, 1'000'000},
    {"GoldInGame10",  &PickupTuning::goldInGame10,  10,      0, 1'000'000},
});
// clang-format on

inline PickupTuning::PickupTuning() {
    kPickupTuning.SetDefaults(*this);
}

// Registers the templates and the preview scene. Stand-ins go only under paths nobody has registered yet,
// so call this after the other areas' Register functions.
void RegisterLevelContent();

// Loads the preview scene for a level (1…50), or for kDailyPreview the day's level registered last: the map
// set up as the level world does it (keys and door, hider, navigation mesh), a camera looking down on it and
// the map's caption, key and gold counts in the log.
inline constexpr int kDailyPreview = 0;
void ShowLevelPreview(int level);

}  // namespace game::content
