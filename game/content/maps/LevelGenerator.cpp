/*
 * Tries one layout after another for a row and returns the text of the first that has no fault, or
 * an error once the attempts run out. An attempt goes through layout, placing and checking in
 * turn; failing one stage skips the rest, and the reason is counted in rejects.
 */
#include "game/content/maps/LevelGenerator.h"

#include "game/content/maps/LevelCheck.h"
#include "game/content/maps/LevelLayout.h"
#include "game/content/maps/LevelPlacer.h"
#include "game/content/maps/LevelRandom.h"
#include "game/content/maps/LevelWriter.h"
#include "game/content/maps/MapLoader.h"

namespace game::content {

GeneratedLevel LevelGenerator::Generate(const LevelRow& row, std::uint64_t seed) {
    GeneratedLevel out;
    LevelRow seeded = row;
    // The seed goes into a copy, so the row check and the layout both see the seed in use and the
    // caller's row stays unchanged.
    seeded.seed = seed;
    if (std::string fault = RowFault(seeded); !fault.empty()) {
        out.error = "level " + std::to_string(row.level) + ": " + fault;
        return out;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The factor keeps the streams of neighbouring seeds apart: seed 7 uses 7000 to 7399, and
        // seed 8 starts at 8000.
        LevelRandom rng(seed * 1000 + static_cast<std::uint64_t>(attempt));
        LevelLayout layout(seeded, rng);
        if (!layout.Build()) {
            ++out.rejects[layout.failure()];
            continue;
        }
        LevelPlacer placer(layout);
        const std::optional<LevelObjects> objects = placer.Place();
        if (!objects) {
            ++out.rejects[placer.failure()];
            continue;
        }
        const std::vector<std::string> faults = CheckLevel(layout, *objects);
        // One candidate can add several reasons, so the counts may sum to more than the attempts
        // made.
        for (const std::string& f : faults) {
            ++out.rejects[f];
        }
        if (faults.empty()) {
            out.text = TiledText(LevelDocument(layout, *objects));
            out.attempt = attempt;
            return out;
        }
    }
    out.error = "level " + std::to_string(row.level) + ": no good map in " + std::to_string(kAttempts) +
                " attempts";
    return out;
}

MapResult LevelGenerator::Map(const LevelRow& row, std::uint64_t seed, std::string_view file) {
    GeneratedLevel level = Generate(row, seed);
    if (!level) {
        return MapResult{nullptr, std::string(file) + ": " + level.error};
    }
    return MapLoader::Parse(level.text, file);
}

}  // namespace game::content
