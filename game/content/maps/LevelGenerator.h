#pragma once
// The level generator: a row and a seed in, a level out, the same on every machine. Each attempt seeds the
// random stream with seed × 1000 + attempt and lays the level out (LevelLayout, LevelPlacer); the first
// that passes the map checker's rules (CheckLevel) is the level. The fifty shipped maps are exactly what it
// makes from their rows in data/levels.json.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/content/maps/LevelRows.h"
#include "game/content/maps/MapData.h"

namespace game::content {

struct GeneratedLevel {
    std::string text;                    // the map file, byte for byte as the game ships it
    int attempt = -1;                    // the attempt that made it
    std::map<std::string, int> rejects;  // why the attempts before it were thrown away, and how often
    std::string error;                   // the row's fault, or why no attempt made a level
    explicit operator bool() const { return error.empty(); }
};

class LevelGenerator {
  public:
    static constexpr int kAttempts = 400;

    // The level a row makes from a seed (the row's own seed unless another is given).
    static GeneratedLevel Generate(const LevelRow& row, std::uint64_t seed);
    static GeneratedLevel Generate(const LevelRow& row) { return Generate(row, row.seed); }

    // The map the loader builds from: the generated text read as a map file named `file` and its geometry
    // derived, exactly as a shipped map is loaded.
    static MapResult Map(const LevelRow& row, std::uint64_t seed, std::string_view file);
};

}  // namespace game::content
