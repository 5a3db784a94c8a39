#pragma once
// The rows the level generator lays levels out from: one a level, each its size, keys, seekers, hazards,
// platforms, obstacles, gold and seed. The fifty levels' rows are data/levels.json, read by the game and by
// the map tool alike; a row can also be made in code and handed to the generator as it is.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game::content {

enum class LevelStyle : std::uint8_t {
    Rooms,  // walled rooms, split in two again and again
    Bands,  // rows of rooms across the map, crossed in turn through doorways at alternating ends
    Arena,  // one hall, walls reaching in from its sides
};

enum class Patrol : std::uint8_t { Sentry, Guard };

struct LevelRow {
    int level = 1;              // the level the row makes: the teaching rules and the later levels' extras key on it
    int width = 12;             // tiles, 12…20
    int height = 16;            // tiles, 16…32; the hider starts at the bottom, the door is far up
    int keys = 1;               // collected in order before the door shows
    std::vector<int> seekers;   // kinds by number, 1…6 (1 = Enemy1)
    // Deadly ground by name and count: "water", "lava", "pit" (pools; a pit is a hole), "river", "lavariver",
    // "chasm" (a band across a room with a way over), "rbridge" (a river crossed on a raised bridge).
    std::map<std::string, int> hazards;
    int raised = 0;             // raised platforms, each reached by a two-tile ramp
    int obstacles = 0;          // pushable boxes and balls
    bool bonus = false;         // a bonus map: gold-rich, lighter on danger
    int gold = 0;               // the map's levelGold
    LevelStyle style = LevelStyle::Rooms;
    int gap = 2;                // narrowest passage in tiles, 1…3 (1 is the hider's own width)
    int pickups = 0;            // gold pick-ups lying in the level
    std::uint64_t seed = 0;     // the level's random seed
    // Sentries and guards, placed last in this order (so the rest of the level comes out as without them).
    std::vector<Patrol> patrols;
};

// Empty when the generator can lay the row out, otherwise what is wrong with it.
std::string RowFault(const LevelRow& row);

class LevelRows {
  public:
    // The rows of a levels file: {"levels": [row, ...]}, levels numbered 1, 2, ... in order. Empty, with
    // the reason in `error` ("<file>: level <n>: <fault>"), when any row is bad.
    static LevelRows Parse(std::string_view text, std::string_view file);
    // data/levels.json under the asset root.
    static LevelRows Load();

    std::vector<LevelRow> rows;
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

}  // namespace game::content
