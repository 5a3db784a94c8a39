// The notification ledger (notifications.json). Any bytes either are a damaged ledger (nothing read) or
// read as channels and notifications whose every number is inside its range; and what is read, written
// again, reads back the same and is written the same.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "game/profile/WallClock.h"
#include "game/services/NotificationManager.h"

namespace {

using game::NotificationManager;

bool Same(const NotificationManager::Channel& a, const NotificationManager::Channel& b) {
    return a.id == b.id && a.name == b.name && a.description == b.description && a.importance == b.importance;
}

bool Same(const NotificationManager::Notification& a, const NotificationManager::Notification& b) {
    return a.id == b.id && a.channel == b.channel && a.title == b.title && a.text == b.text &&
           a.smallIcon == b.smallIcon && a.largeIcon == b.largeIcon && a.fireTimeLocal == b.fireTimeLocal &&
           a.fireTimeUtcTicks == b.fireTimeUtcTicks && a.scheduledAtUtcTicks == b.scheduledAtUtcTicks;
}

// Order counts: the same items in another order compare as different. The element type picks which
// Same overload is used.
template <class T>
bool AllSame(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // The sizes are equal by now, so i is in range for b as well.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.Clear();
    // A view over the fuzzer's own buffer, which has no terminating zero, so the length has to
    // travel with it.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<NotificationManager::Channel> channels;
    std::vector<NotificationManager::Notification> scheduled;
    // After a damaged ledger both lists are empty: the loops below check nothing, but the empty
    // ledger must still survive the round trip.
    NotificationManager::ParseLedger(bytes, channels, scheduled);
    for (const auto& c : channels) {
        // Compared as a plain number: 0 and 4 pass, -1 and 5 abort.
        const auto importance = static_cast<std::int32_t>(c.importance);
        if (importance < 0 || importance > 4) {
            std::abort();
        }
    }
    for (const auto& n : scheduled) {
        // The largest id is shut out too: 2147483646 passes, 2147483647 aborts. Ticks may be 0 or
        // exactly kMaxTicks.
        if (n.id < 0 || n.id == std::numeric_limits<std::int32_t>::max() || n.fireTimeUtcTicks < 0 ||
            n.fireTimeUtcTicks > game::WallClock::kMaxTicks || n.scheduledAtUtcTicks < 0 ||
            n.scheduledAtUtcTicks > game::WallClock::kMaxTicks) {
            std::abort();
        }
    }
    // Written from what was parsed, not from the input, so the input's own layout need not be
    // reproduced.
    const std::string written = NotificationManager::LedgerText(channels, scheduled);
    std::vector<NotificationManager::Channel> channels2;
    std::vector<NotificationManager::Notification> scheduled2;
    NotificationManager::ParseLedger(written, channels2, scheduled2);
    // Values are compared first, then the text, which also catches a difference in the output that
    // Same does not look at.
    if (!AllSame(channels, channels2) || !AllSame(scheduled, scheduled2) ||
        NotificationManager::LedgerText(channels2, scheduled2) != written) {
        std::abort();
    }
    return 0;
}
