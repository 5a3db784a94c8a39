#pragma once
// The resource keys of the levels' maps: the loader registers each map under it and the level world creates the
// map from it, so the two meet at this one spelling.
#include <string>

namespace game {

// "Maps/Map<level>", for level 1 … 50.
inline std::string MapResourcePath(int level) {
    return "Maps/Map" + std::to_string(level);
}

// "Maps/Daily": the day's level, laid out by the generator when it is chosen and registered here in place of
// the one before.
inline std::string DailyMapResourcePath() {
    return "Maps/Daily";
}

}  // namespace game
