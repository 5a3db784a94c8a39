/*
 * Reads the time from one replaceable source and converts moments to ticks by shifting the epoch.
 */
#include "game/profile/WallClock.h"

#include <utility>

namespace game {

namespace {

WallClock::Source& CurrentSource() {
    // Function-local, so it exists from the first call on, whatever the initialisation order.
    static WallClock::Source source;
    return source;
}

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

}  // namespace

WallClock::TimePoint WallClock::Now() {
    const Source& source = CurrentSource();
    return source ? source() : std::chrono::system_clock::now();
}

void WallClock::SetSource(Source source) {
    CurrentSource() = std::move(source);
}

std::int64_t WallClock::ToTicks(TimePoint moment) {
    // One second after the Unix epoch gives kTicksAtUnixEpoch plus 10,000,000.
    return std::chrono::duration_cast<Ticks>(moment.time_since_epoch()).count() + kTicksAtUnixEpoch;
}

WallClock::TimePoint WallClock::FromTicks(std::int64_t ticks) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(Ticks(ticks - kTicksAtUnixEpoch)));
}

}  // namespace game
