#pragma once
// The days the player has won the day's level, stored under "Daily" as one compact JSON text:
//   {"last":"2027-01-04","streak":3}
// the last day won and how many days in a row, up to and including it, were won. Both are written in one
// value with every win, so the store's atomic replace never keeps one without the other.
//
// A stored value that cannot be read (not JSON, not that shape, a day that is not a real date, a streak below
// 1) is kept under "Daily.corrupt.<UTC moment>" (the newest kKeptCorrupt of them) and the record starts
// empty, with one warning, as an unreadable profile is kept aside.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/CalendarDate.h"

namespace game {

class DailyProgress {
  public:
    static constexpr std::size_t kKeptCorrupt = 5;

    // Reads "Daily" from the settings store (nothing stored: no day won yet).
    void Load();
    // The day's level was won, counted for `day`: the streak goes on when `day` follows the last day won and
    // starts again at 1 after a gap. A day not after the last one won changes nothing (it is counted
    // already, or it is an earlier day played again). Saves.
    void Won(CalendarDate day);

    // Today's level has been won: the home screen's tick, until tomorrow.
    bool WonOn(CalendarDate today) const { return last_ && *last_ == today; }
    // Days won in a row that still count today: the streak while its last day is today or yesterday (today
    // may still go on with it), 0 once a day was missed.
    int StreakOn(CalendarDate today) const;

    std::optional<CalendarDate> last() const { return last_; }
    int streak() const { return streak_; }

    std::string ToJsonString() const;
    // The record of a stored text; nothing, and the reason in `error`, when it is not one.
    static std::optional<DailyProgress> FromJsonString(std::string_view text, std::string* error = nullptr);

  private:
    std::optional<CalendarDate> last_;
    int streak_ = 0;
};

}  // namespace game
