#pragma once
// Seeker kinds. A value's name is the name of its pool and of its template ("Enemy3").
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class EnemyKeys : std::int32_t {
    Enemy1 = 0,
    Enemy2 = 1,
    Enemy3 = 2,
    Enemy4 = 3,
    Enemy5 = 4,
    Enemy6 = 5
};

inline constexpr int kEnemyKeysCount = 6;

// "Enemy1" … "Enemy6"; empty for a value outside the enumeration.
constexpr std::string_view ToString(EnemyKeys k) {
    constexpr std::string_view names[kEnemyKeysCount] = {"Enemy1", "Enemy2", "Enemy3",
                                                         "Enemy4", "Enemy5", "Enemy6"};
    const auto i = static_cast<std::int32_t>(k);
    return i >= 0 && i < kEnemyKeysCount ? names[i] : std::string_view{};
}

// The value named exactly `name`, or nothing.
constexpr std::optional<EnemyKeys> ParseEnemyKeys(std::string_view name) {
    for (int i = 0; i < kEnemyKeysCount; ++i) {
        if (ToString(static_cast<EnemyKeys>(i)) == name) {
            return static_cast<EnemyKeys>(i);
        }
    }
    return std::nullopt;
}

}  // namespace game
