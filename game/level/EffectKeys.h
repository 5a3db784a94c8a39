#pragma once
// Effect kinds. A value's name is the name of its pool and of its template ("GoldEffect1").
#include <cstdint>
#include <string_view>

namespace game {

enum class EffectKeys : std::int32_t { GoldEffect1 = 0 };

inline constexpr int kEffectKeysCount = 1;

// "GoldEffect1"; empty for a value outside the enumeration.
constexpr std::string_view ToString(EffectKeys k) {
    return k == EffectKeys::GoldEffect1 ? std::string_view{"GoldEffect1"} : std::string_view{};
}

}  // namespace game
