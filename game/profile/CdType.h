#pragma once
// Kinds of persistent countdown; each picks its notification text (NotificationManager::m_NotiDict).
#include <cstdint>

namespace game {

enum class CdType : std::int32_t {
    NOTI_DAILY = 0,  // the daily reminder
};

}  // namespace game
