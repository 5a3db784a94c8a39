#pragma once
// What a rewarded video is asked for; the advertising controller raises the matching events.
#include <cstdint>

namespace game {

enum class RewardType : std::int32_t {
    CHARACTER = 0,    // shop: one more video toward a video character
    CHARACTER_2 = 1,  // level reward: the offered character
    GOLD_1 = 2,       // shop: the gold video
    GOLD_2 = 3,       // level won: the multiplied level gold
};

}  // namespace game
