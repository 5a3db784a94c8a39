/*
 * Drops buzz requests of zero or less, clamps the others, records them in one process-wide list
 * and passes them on to PlatformVibrate.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<int>& Kept() {
    static std::vector<int> requests;
    return requests;
}
}  // namespace

void Haptics::Vibrate(int milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    const int ms = std::min(milliseconds, kMaxMilliseconds);
    std::vector<int>& kept = Kept();
    // The oldest entry goes before the new one is added, so request 65 pushes out request 1.
    if (kept.size() >= kKeptRequests) {
        kept.erase(kept.begin());
    }
    kept.push_back(ms);
    PlatformVibrate(ms);
}

const std::vector<int>& Haptics::Requests() {
    return Kept();
}

void Haptics::ClearRequests() {
    Kept().clear();
}

}  // namespace engine
