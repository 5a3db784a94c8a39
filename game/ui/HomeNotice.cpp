/*
 * Picks fixed text for each disk state of the settings store. The views point at string literals,
 * so they stay valid for the whole run.
 */
#include "game/ui/HomeNotice.h"

namespace game {

std::string_view HomeNotice::ForStore(engine::SettingsStore::DiskState state) {
    using State = engine::SettingsStore::DiskState;
    switch (state) {
        case State::kOnDisk:
            return {};
        case State::kSaveFailing:
            return "PROGRESS CANNOT BE SAVED - TRYING AGAIN";
        case State::kUnreadable:
            return "SAVED PROGRESS UNREADABLE - NOT SAVING";
        case State::kDamagedKept:
            return "SAVED PROGRESS DAMAGED - NOT SAVING";
        case State::kNoFolder:
            return "NO PLACE TO SAVE - NOT SAVING";
    }
    // Reached only by a value outside the listed states, which gives no notice.
    return {};
}

std::string_view HomeNotice::Current() {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    // With no open store the line is the one for kNoFolder.
    return ForStore(store != nullptr ? store->State() : engine::SettingsStore::DiskState::kNoFolder);
}

}  // namespace game
