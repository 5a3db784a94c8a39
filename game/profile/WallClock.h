#pragma once
// The calendar clock the daily timer and the notification stand-in read. Real time by default; tests put a
// clock of their own in its place to play out days in a few frames and to check what survives a restart.
#include <chrono>
#include <cstdint>
#include <functional>

namespace game {

class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    // 100-nanosecond ticks from 0001-01-01 00:00:00 to the Unix epoch (proleptic Gregorian, UTC).
    static constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
    // Largest tick count of a moment before the year 10000.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    // Now, in UTC.
    static TimePoint Now();
    // Replaces the clock; an empty source brings real time back.
    static void SetSource(Source source);

    // The moment as 100-nanosecond ticks since 0001-01-01 00:00:00 UTC, and back.
    static std::int64_t ToTicks(TimePoint moment);
    static TimePoint FromTicks(std::int64_t ticks);
};

}  // namespace game
