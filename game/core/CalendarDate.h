#pragma once
// A calendar day, as the day's level and the days won count them: year, month and day of the proleptic
// Gregorian calendar, written "YYYY-MM-DD". The day a player is in is the device's local date.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1…12
    int day = 1;    // 1…31

    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 9999;

    // "YYYY-MM-DD" naming a real day from 2000-01-01 to 9999-12-31 (leap days only in leap years); nothing
    // for anything else, a time or a sign included.
    static std::optional<CalendarDate> Parse(std::string_view text);
    // The day `days` after 1970-01-01 (before it when negative).
    static CalendarDate FromDays(std::int64_t days);
    // The local date at a moment, in the device's time zone.
    static CalendarDate Local(std::chrono::system_clock::time_point moment);

    // Days since 1970-01-01.
    std::int64_t Days() const;
    CalendarDate Plus(std::int64_t days) const { return FromDays(Days() + days); }
    // 0 Monday … 6 Sunday.
    int Weekday() const;
    // YYYYMMDD as one number (20270104).
    std::uint32_t Number() const;
    std::string ToString() const;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    auto operator<=>(const CalendarDate&) const = default;
};

}  // namespace game
