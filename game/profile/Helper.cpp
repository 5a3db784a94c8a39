#include "game/profile/Helper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

namespace {

// Leading "0" for 9 or less (negative values included, which only a timer past its end can show).
std::string Padded(std::int64_t value, bool pad) {
    std::string text = pad ? "0" : "";
    text += std::to_string(value);
    return text;
}
std::string Padded(std::int64_t value) {
    return Padded(value, value <= 9);
}

std::int64_t Truncated(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    // Beyond this the count of minutes is meaningless for a clock text anyway.
    constexpr double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), -limit, limit));
}

}  // namespace

std::optional<std::string> Helper::ConvertSecondsToDateTimeFormat(int type, double seconds) {
    const std::int64_t minutes = Truncated(seconds / 60);
    const std::int64_t secs = Truncated(std::fmod(seconds, 60.0));
    switch (type) {
        case 2:
            return Padded(minutes) + ":" + Padded(secs);
        case 3: {
            const std::int64_t hours = minutes / 60;
            const std::int64_t mins = minutes - 60 * hours;
            return Padded(hours, minutes <= 599) + ":" + Padded(mins) + ":" + Padded(secs);
        }
        case 4: {
            const std::int64_t days = minutes / 1440;
            const std::int64_t hours = minutes / 60 - 24 * days;
            const std::int64_t mins = minutes % 60;
            return Padded(days, minutes <= 14399) + "D:" + Padded(hours) + "H:" + Padded(mins) +
                   "M:" + Padded(secs) + "S";
        }
        default:
            return std::nullopt;
    }
}

}  // namespace game
