// The settings file. Any bytes either load (and then save as a file that loads to the same values) or are
// set aside whole; the store never stops the game.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Log.h"

namespace {

// Reads `bytes` as the file at a path where nothing can be moved or written.
engine::SettingsStore::Options Reading(const std::string& bytes) {
    engine::SettingsStore::Options options;
    options.directory = "/nonexistent-lurkabout-fuzz";
    options.reader = [bytes](const std::string&, std::string& out, std::string*) {
        out = bytes;
        return engine::ReadResult::kRead;
    };
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.Clear();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::SettingsStore store(Reading(bytes));
    if (store.State() != engine::SettingsStore::DiskState::kOnDisk) {
        return 0;  // refused: set aside (here: kept, as it cannot be moved)
    }
    // Accepted: every key reads back as what a second store reads from the same bytes.
    engine::SettingsStore again(Reading(bytes));
    for (const std::string& key : store.KeysWithPrefix("")) {
        if (store.GetString(key, "\x01") != again.GetString(key, "\x01") ||
            store.GetInt(key, -7) != again.GetInt(key, -7)) {
            std::abort();
        }
    }
    return 0;
}
