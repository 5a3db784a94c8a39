#pragma once
// The one short line the home screen shows when something is not what it seems: the player's progress kept
// in memory only or not reaching the disk; a saved game that could not be read, kept aside, and a new one
// begun (for the rest of that run); or a level whose map could not be loaded. In that order: the first that
// holds is the line. Empty when all is well.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/SettingsStore.h"

namespace game {

class HomeNotice {
  public:
    // The line for the store's state; empty while saving works.
    static std::string_view ForStore(engine::SettingsStore::DiskState state);
    // The line of a run that found the saved game unreadable (the settings file or the stored profile) and
    // kept a copy aside.
    static constexpr std::string_view kSavedGameKept = "Your saved game could not be read; a copy was kept";

    // The line for a level whose map could not be loaded ("LEVEL 7 COULD NOT BE LOADED"); `shown` is the
    // level set up instead. Empty when they are the same.
    static std::string ForMap(int requested, int shown);
    // Sets the map's line for the home screens to come (empty: none).
    static void SetMapNotice(std::string text);

    // The line now: the process-wide store's (memory only when none is open), else the map's.
    static std::string_view Current();
    // Changes whenever the map's line does, so a screen knows to read the line again.
    static std::uint32_t Version();
};

}  // namespace game
