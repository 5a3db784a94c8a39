#pragma once
// Kind of a level map. Both kinds play alike; the kind only changes the captions.
#include <cstdint>

namespace game {

enum class MapType : std::int32_t { KEY = 0, BONUS = 1 };

}  // namespace game
