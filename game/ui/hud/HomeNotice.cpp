/*
 * Picks the home screen's line, asking the store's state first, then whether a saved game was set
 * aside, and last the map's line. The first two are asked at each call; the map's line is kept
 * here, and g_version counts its changes.
 */
#include "game/ui/hud/HomeNotice.h"

#include "game/profile/ProfileManager.h"

namespace game {

namespace {
// Built on first use, so it is ready even for a call made during static initialisation.
std::string& MapNotice() {
    static std::string text;
    return text;
}
std::uint32_t g_version = 0;
}  // namespace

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
    return {};
}

std::string HomeNotice::ForMap(int requested, int shown) {
    if (requested == shown) {
        return {};
    }
    return "LEVEL " + std::to_string(requested) + " COULD NOT BE LOADED";
}

void HomeNotice::SetMapNotice(std::string text) {
    // Setting the same text again leaves the version alone, so screens do not reread it.
    if (text != MapNotice()) {
        MapNotice() = std::move(text);
        ++g_version;
    }
}

std::string_view HomeNotice::Current() {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    const std::string_view progress =
        ForStore(store != nullptr ? store->State() : engine::SettingsStore::DiskState::kNoFolder);
    if (!progress.empty()) {
        return progress;
    }
    if ((store != nullptr && store->SetAsideWhenOpened()) || ProfileManager::KeptUnreadableProfile()) {
        return kSavedGameKept;
    }
    // This view points into the stored string and holds only until SetMapNotice changes it.
    return MapNotice();
}

std::uint32_t HomeNotice::Version() {
    return g_version;
}

}  // namespace game
