#pragma once
// A short buzz of the device for the moments a player should feel (a key taken, a catch, a win). A page asks
// the browser (navigator.vibrate: phones' Chromium-based browsers have it, others do not, and then nothing
// happens); a desktop has nothing to buzz. The game decides whether to ask (its vibration toggle).
#include <cstddef>
#include <vector>

namespace engine {

class Haptics {
  public:
    static constexpr int kMaxMilliseconds = 1000;
    static constexpr std::size_t kKeptRequests = 64;

    // Buzzes for `milliseconds`, clamped to kMaxMilliseconds; 0 or less asks for nothing.
    static void Vibrate(int milliseconds);
    // The buzzes asked for since the last ClearRequests (milliseconds, oldest first, the newest
    // kKeptRequests), whether or not the device has anything to buzz: what tests read.
    static const std::vector<int>& Requests();
    static void ClearRequests();
};

// The device's own buzz, milliseconds (1…Haptics::kMaxMilliseconds): in native/ and web/.
void PlatformVibrate(int milliseconds);

}  // namespace engine
