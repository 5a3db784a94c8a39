#pragma once
// Names shared between the daily timer and its listeners on the text-keyed bus.
#include <string_view>

namespace game {

struct ConfigKeys {
    // Raised when the daily timer runs out.
    static constexpr std::string_view m_DailyNotiTimeout = "m_DailyNotiTimeout";
    // Raised when the daily timer is found still running at start-up.
    static constexpr std::string_view m_DailyNotiRunning = "m_DailyNotiRunning";
};

}  // namespace game
