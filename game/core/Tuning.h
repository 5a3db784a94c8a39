#pragma once
// Tuning values set by designers rather than code: camera, per-character speeds, seeker cones, pick-up
// values, ad unit ids and the like, in assets/data/tuning.json, read once at start. Each area reads its own
// section.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace game {

class Tuning {
  public:
    // Reads the file under the asset root (again, if asked twice). A missing or broken file (not JSON, nested
    // too deep, not an object) leaves every section empty, so callers fall back to their defaults, and Fault()
    // says what is wrong with it: the game refuses to start on it, as on a value out of its range.
    static void Load();
    // One line naming the file and what is wrong with it, or empty when it loaded (loaded on first use).
    static const std::string& Fault();
    // The whole file as read (loaded on first use); an empty object when it is missing or broken.
    static const nlohmann::json& Root();
    // The section (an object), or an empty object when it is absent. Numbers are read through the
    // sections' tables (TuningTable.h), which know each one's default and range.
    static const nlohmann::json& Section(std::string_view name);
};

}  // namespace game
