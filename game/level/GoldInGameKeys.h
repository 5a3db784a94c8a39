#pragma once
// Gold pick-up kinds. A value's name is the name of its pool and of its template ("GoldInGame5").
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class GoldInGameKeys : std::int32_t { GoldInGame1 = 0, GoldInGame5 = 1, GoldInGame10 = 2 };

inline constexpr int kGoldInGameKeysCount = 3;

// "GoldInGame1", "GoldInGame5", "GoldInGame10"; empty for a value outside the enumeration.
constexpr std::string_view ToString(GoldInGameKeys k) {
    constexpr std::string_view names[kGoldInGameKeysCount] = {"GoldInGame1", "GoldInGame5", "GoldInGame10"};
    const auto i = static_cast<std::int32_t>(k);
    return i >= 0 && i < kGoldInGameKeysCount ? names[i] : std::string_view{};
}

// The value named exactly `name`, or nothing.
constexpr std::optional<GoldInGameKeys> ParseGoldInGameKeys(std::string_view name) {
    for (int i = 0; i < kGoldInGameKeysCount; ++i) {
        if (ToString(static_cast<GoldInGameKeys>(i)) == name) {
            return static_cast<GoldInGameKeys>(i);
        }
    }
    return std::nullopt;
}

}  // namespace game
