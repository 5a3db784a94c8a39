#pragma once
// What something in a level is, compared when bodies touch.
#include <cstdint>

namespace game {

enum class ObjectType : std::int32_t { CHAR = 0, ENEMY = 1, KEY = 2, DOOR = 3, GOLD = 4 };

}  // namespace game
