#pragma once
// The resource key of a level's map: the loader registers each map under it and the level world creates the
// map from it, so the two meet at this one spelling.
#include <string>

namespace game {

// "Maps/Map<level>", for level 1 … 50.
inline std::string MapResourcePath(int level) {
    return "Maps/Map" + std::to_string(level);
}

}  // namespace game
