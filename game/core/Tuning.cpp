#include "game/core/Tuning.h"

#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/Resources.h"

namespace game {
namespace {
nlohmann::json& Loaded() {
    static nlohmann::json root = nlohmann::json::object();
    return root;
}
bool g_loaded = false;
}  // namespace

const nlohmann::json& Tuning::Root() {
    if (!g_loaded) {
        Load();
    }
    return Loaded();
}

void Tuning::Load() {
    g_loaded = true;
    Loaded() = nlohmann::json::object();
    auto text = engine::Resources::ReadText("data/tuning.json");
    if (!text) {
        engine::LogWarning("Tuning file data/tuning.json is missing; using built-in values");
        return;
    }
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) {
        engine::LogWarning("Tuning file data/tuning.json is not a JSON object; using built-in values");
        return;
    }
    Loaded() = std::move(parsed);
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
