// The settings file. Any bytes either are set aside whole (moved aside byte for byte, the store starting
// empty), or load; and what loads is saved to the disk and opened again to the very same keys and values.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Log.h"

namespace {

namespace fs = std::filesystem;

// A folder in memory: each run saves, and a save syncs the file and its folder.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = "/dev/shm/lurkabout-fuzz-settings-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    return folder;
}

engine::SettingsStore::Options At(const std::string& folder) {
    engine::SettingsStore::Options options;
    options.directory = folder;
    return options;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.Clear();
    const std::string& folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder + "/settings.json", std::ios::binary) << bytes;

    engine::SettingsStore store(At(folder));
    if (store.SetAsideWhenOpened()) {
        // Refused: the file was moved aside as it was, and nothing of it was read.
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().ends_with(".corrupt")) {
                ++aside;
                if (Read(entry.path()) != bytes) {
                    std::abort();
                }
            }
        }
        if (aside != 1 || !store.KeysWithPrefix("").empty() || fs::exists(folder + "/settings.json")) {
            std::abort();
        }
        return 0;
    }
    if (store.State() != engine::SettingsStore::DiskState::kOnDisk) {
        std::abort();  // a file in memory is either read or set aside
    }
    // Accepted: saved (one key more, so there is something to write) and opened again.
    store.SetInt("fuzz.saved", 1);
    if (!store.Save()) {
        std::abort();
    }
    engine::SettingsStore again(At(folder));
    if (again.SetAsideWhenOpened() || again.KeysWithPrefix("") != store.KeysWithPrefix("")) {
        std::abort();
    }
    for (const std::string& key : store.KeysWithPrefix("")) {
        if (store.GetString(key, "\x01") != again.GetString(key, "\x01") ||
            store.GetInt(key, -7) != again.GetInt(key, -7)) {
            std::abort();
        }
    }
    return 0;
}
