// The tuning file, as a modder might leave it. Any bytes either are refused at start (the file named, and
// why), or load; and of a file that loads, every number the game reads is range-checked: set any of them
// past every range and the check refuses the file, naming that number.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/JsonText.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Resources.h"
#include "game/content/TuningRanges.h"
#include "game/core/Tuning.h"

namespace {

using Json = nlohmann::json;

// The numbers of `value`, each with its path as the range check names it ("seekers.kinds.Enemy1.speed").
void Numbers(Json& value, const std::string& path, std::vector<std::pair<std::string, Json*>>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            Numbers(*it, path.empty() ? it.key() : path + "." + it.key(), out);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            Numbers(value[i], path + "." + std::to_string(i), out);
        }
    } else if (value.is_number()) {
        out.emplace_back(path, &value);
    }
}

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = "/dev/shm/lurkabout-fuzz-tuning-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::filesystem::create_directories(pattern + "/data");
        engine::Resources::SetAssetRoot(pattern);
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.Clear();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = Folder() + "/data/tuning.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    game::Tuning::Load();
    const std::string& fault = game::Tuning::Fault();
    Json alone;
    const bool isObject = !engine::ParseJson(bytes, alone) && alone.is_object();
    if (!fault.empty()) {
        // Refused: only what is not a JSON object of at most the reader's depth, and the line names the file.
        if (isObject || fault.rfind("tuning file " + file + " ", 0) != 0) {
            std::abort();
        }
        return 0;
    }
    if (!isObject || game::Tuning::Root() != alone) {
        std::abort();  // loaded something else than the text holds
    }
    std::vector<std::string> unranged;
    if (!game::content::TuningRanges::Check(game::Tuning::Root(), &unranged).empty()) {
        return 0;  // refused at start, naming the value
    }
    // Accepted: each number with a range, set far past any range, is refused by name.
    Json copy = game::Tuning::Root();
    std::vector<std::pair<std::string, Json*>> numbers;
    Numbers(copy, "", numbers);
    for (const auto& [path, number] : numbers) {
        if (std::find(unranged.begin(), unranged.end(), path) != unranged.end()) {
            continue;
        }
        for (const double outside : {1e300, -1e300}) {
            const Json kept = *number;
            *number = outside;
            std::vector<std::string> stillUnranged;
            const std::string refused = game::content::TuningRanges::Check(copy, &stillUnranged);
            if (refused.rfind("tuning " + path + " is ", 0) != 0) {
                std::abort();
            }
            *number = kept;
        }
    }
    return 0;
}
