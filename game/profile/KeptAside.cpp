/*
 * Stores a text under a key made from the prefix and the current UTC second, then trims the
 * prefix's keys to `keep`.
 */
#include "game/profile/KeptAside.h"

#include <chrono>
#include <ctime>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "game/profile/WallClock.h"

namespace game {

KeptAside KeepAside(std::string_view prefix, std::string_view text, std::size_t keep) {
    engine::SettingsStore& store = engine::SettingsStore::Get();
    const std::time_t now = std::chrono::system_clock::to_time_t(WallClock::Now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string stem = std::string(prefix) + "." + stamp;
    KeptAside kept{stem, {}};
    // Runs before the write so that an earlier text is not replaced: the second one within a
    // second gets "-2", the third "-3".
    for (int n = 2; store.HasKey(kept.key); ++n) {
        kept.key = stem + "-" + std::to_string(n);
    }
    store.SetString(kept.key, text);
    // Oldest first: the moments sort as text, and the key of older versions (no moment) before them all.
    std::vector<std::string> all = store.KeysWithPrefix(prefix);
    // The list already includes the new key: with `keep` 5 and 6 keys found, one goes.
    while (all.size() > keep) {
        kept.forgotten += (kept.forgotten.empty() ? "" : ", ") + all.front();
        store.DeleteKey(all.front());
        all.erase(all.begin());
    }
    return kept;
}

}  // namespace game
