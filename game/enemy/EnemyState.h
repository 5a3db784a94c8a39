#pragma once
// What a seeker is doing, mirrored for whoever inspects it (tests, the cheat panel, the catch meter); the
// behaviour itself never reads it.
#include <cstdint>

namespace game {

enum class EnemyState : std::int32_t { IDLE = 0, PATROL = 1, CHASE = 2, CATCH = 3 };

}  // namespace game
