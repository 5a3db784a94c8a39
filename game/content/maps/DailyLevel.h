#pragma once
// The day's level: one level for each calendar day, laid out by the level generator from a row drawn from the
// date and a seed made from it, so a date makes the same level on every device. Nothing in the rule depends on
// the player.
//
// The row (DailyRow):
// - the date's own random stream, LevelRandom seeded with the date as the number YYYYMMDD;
// - a tier, the level number whose row the day's level is built on: drawn from the weekday's band of levels
//   10…40 (Monday 10–14, Tuesday 14–18, Wednesday 18–22, Thursday 22–27, Friday 27–31, Saturday 31–35,
//   Sunday 35–40), and drawn again while that level is a bonus map, so the week starts easy and ends hard and
//   no day is harder than level 40;
// - the tier's row of data/levels.json (size, keys, seeker kinds, hazards, platforms, obstacles, gap, gold
//   pick-ups, sentries and guards, level gold, and its level number, on which the generator's rules and the
//   seekers' wandering key), its layout style then drawn from rooms, bands and arena, and its seekers'
//   order shuffled (the order they are placed in).
// The seed (DailySeed): YYYYMMDD × 100 + reroll, reroll 0 first. A date whose level the bot cannot win is
// rerolled to the next seed and proven again (tools/daily/prove.sh), up to kRerolls.
//
// The game offers a day's level only when the list of proven days (data/daily.json, DailyList) has it as won,
// and only when the generator still makes that very level (its map text's hash, MapHash); after the list's
// last day it offers the level of the same day of the year from the list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/maps/LevelGenerator.h"
#include "game/content/maps/LevelRows.h"
#include "game/core/CalendarDate.h"

namespace game::content {

inline constexpr int kDailyFirstTier = 10;
inline constexpr int kDailyLastTier = 40;
// Seeds a date may move through: YYYYMMDD × 100 + 0 … 99.
inline constexpr int kRerolls = 100;

// The date's row from the levels' rows (1…50, as data/levels.json holds them); nothing when the rows do not
// reach the last tier.
std::optional<LevelRow> DailyRow(const std::vector<LevelRow>& rows, CalendarDate date);
// YYYYMMDD × 100 + reroll (0 … kRerolls − 1).
std::uint64_t DailySeed(CalendarDate date, int reroll);
// Which of the date's seeds `seed` is (0 for its first); -1 when it is none of them.
int DailyReroll(CalendarDate date, std::uint64_t seed);

// A map text's fingerprint: its FNV-1a 64-bit hash as 16 lower-case hex digits.
std::string MapHash(std::string_view text);

// The day's level made: the row, the seed and what the generator made of them.
struct DailyLevel {
    CalendarDate date;
    std::uint64_t seed = 0;
    LevelRow row;
    GeneratedLevel level;  // the map text, or why there is none
    std::string hash;      // MapHash of the text
    explicit operator bool() const { return static_cast<bool>(level); }

    static DailyLevel Make(const std::vector<LevelRow>& rows, CalendarDate date, std::uint64_t seed);
};

// One proven day of data/daily.json.
struct DailyEntry {
    CalendarDate date;
    bool won = false;
    int attempts = 0;      // the bot's attempts at the seed listed (the last one won, when won)
    double seconds = 0;    // the bot's game seconds in the attempt that ended it
    std::uint64_t seed = 0;
    int tier = 0;          // the row's level
    std::string mapHash;   // MapHash of the level the bot played
};

// data/daily.json: {"days": [{"date": "2027-01-04", "won": true, "attempts": 1, "seconds": 43.16,
// "seed": 2027010400, "tier": 12, "mapHash": "..."}, ...]}, one entry a day, in date order.
class DailyList {
  public:
    // The list of a text; empty, with the reason in `error` ("<file>: day <n>: <fault>"), when any entry
    // is bad: a date that is not one, out of order or repeated, a seed that is not one of its date's, a
    // number out of range, a hash that is not 16 hex digits.
    static DailyList Parse(std::string_view text, std::string_view file);
    // data/daily.json under the asset root.
    static DailyList Load();

    const DailyEntry* Find(CalendarDate date) const;
    // The listed day whose level is offered on `today`: today itself when it is listed as won; after the
    // last listed day, the latest listed day of the same month and day that was won (for 29 February, 28
    // February when no 29 February was won); nothing otherwise (a day before the list, a day within
    // it that is missing or was not won, or a list with no won day of that date).
    const DailyEntry* Offered(CalendarDate today) const;

    std::vector<DailyEntry> days;
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

}  // namespace game::content
