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
            return "SAVED PROGRESS CANNOT BE READ - THIS GAME IS NOT SAVED";
        case State::kDamagedKept:
            return "SAVED PROGRESS IS DAMAGED - THIS GAME IS NOT SAVED";
        case State::kNoFolder:
            return "NO PLACE TO SAVE - THIS GAME IS NOT SAVED";
    }
    return {};
}

std::string_view HomeNotice::Current() {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    return ForStore(store != nullptr ? store->State() : engine::SettingsStore::DiskState::kNoFolder);
}

}  // namespace game
