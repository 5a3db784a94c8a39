/*
 * Parses the tuning file into one process-wide JSON object that the accessors hand out by
 * reference. Root, Fault and Section each run Load on first use, and a Load resets both the object
 * and the fault text. A reference into the object must therefore not be kept across another Load.
 */
#include "game/core/Tuning.h"

#include <sys/stat.h>

#include <string>

#include "engine/runtime/JsonText.h"
#include "engine/runtime/Resources.h"

namespace game {
namespace {
nlohmann::json& Loaded() {
    static nlohmann::json root = nlohmann::json::object();
    return root;
}
bool g_loaded = false;
std::string g_fault;
}  // namespace

const nlohmann::json& Tuning::Root() {
    if (!g_loaded) {
        Load();
    }
    return Loaded();
}

void Tuning::Load() {
    // Set before anything can fail, so a bad file is not read again on each access.
    g_loaded = true;
    g_fault.clear();
    Loaded() = nlohmann::json::object();
    constexpr std::string_view kFile = "data/tuning.json";
    const std::string path = engine::Resources::AssetPath(kFile);
    auto text = engine::Resources::ReadText(kFile);
    if (!text) {
        struct stat st {};
        g_fault = "tuning file " + path + (::stat(path.c_str(), &st) == 0 ? " cannot be read" : " is missing");
        return;
    }
    nlohmann::json parsed;
    if (const std::optional<engine::JsonFault> fault = engine::ParseJson(*text, parsed)) {
        g_fault = "tuning file " + path + " is " + fault->Text();
        return;
    }
    if (!parsed.is_object()) {
        g_fault = "tuning file " + path + " is not a JSON object";
        return;
    }
    // Stored only after both checks, so a failed parse leaves the empty object set above.
    Loaded() = std::move(parsed);
}

const std::string& Tuning::Fault() {
    if (!g_loaded) {
        Load();
    }
    return g_fault;
}

const nlohmann::json& Tuning::Section(std::string_view name) {
    static const nlohmann::json empty = nlohmann::json::object();
    if (!g_loaded) {
        Load();
    }
    auto it = Loaded().find(std::string(name));
    if (it == Loaded().end() || !it->is_object()) {
        return empty;
    }
    return *it;
}

}  // namespace game
