#pragma once
// The one short line the home screen shows when the player's progress is not what it seems: kept in memory
// only, or not reaching the disk. Empty when every change is on its way to the disk.
#include <string_view>

#include "engine/platform/SettingsStore.h"

namespace game {

class HomeNotice {
  public:
    // The line for the store's state; empty while saving works.
    static std::string_view ForStore(engine::SettingsStore::DiskState state);
    // The line for the process-wide store (memory only when none is open).
    static std::string_view Current();
};

}  // namespace game
