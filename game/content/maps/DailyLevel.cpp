/*
 * Turns a calendar date into a level and reads the list of days already proven. Make draws a row
 * from the date, puts the caller's seed over the row's own, hands both to the generator and hashes
 * the map text it gets back. Parse accepts the list as a whole or not at all, and holds its dates
 * to strictly rising order; Find needs that order for its binary search, and Offered needs it to
 * take the first and last dates from the ends.
 */
#include "game/content/maps/DailyLevel.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/runtime/Resources.h"
#include "game/content/maps/LevelRandom.h"

namespace game::content {
namespace {

using json = nlohmann::json;

constexpr std::string_view kFile = "data/daily.json";

// The weekday's band of tiers: Monday from the first tier, Sunday up to the last.
void Band(int weekday, int& low, int& high) {
    constexpr int span = kDailyLastTier - kDailyFirstTier;
    // Multiplying before dividing keeps the remainder: with a span of 30, Wednesday (2) gets 10 +
    // 60 / 7 = 18 up to 10 + 90 / 7 = 22. A band's high is the next one's low, so neighbouring
    // days share a tier.
    low = kDailyFirstTier + span * weekday / 7;
    high = kDailyFirstTier + span * (weekday + 1) / 7;
}

bool ReadEntry(const json& e, DailyEntry& d, std::string& fault) {
    if (!e.is_object()) {
        fault = "is not an object";
        return false;
    }
    const auto field = [&e](const char* name) { return e.find(name); };
    const auto date = field("date");
    // A missing date, one that is not a string and one that does not parse all end as no day, so
    // one fault text covers them.
    const std::optional<CalendarDate> day =
        date != e.end() && date->is_string() ? CalendarDate::Parse(date->get<std::string>()) : std::nullopt;
    if (!day) {
        fault = "needs 'date', a day YYYY-MM-DD";
        return false;
    }
    d.date = *day;
    const auto won = field("won");
    const auto attempts = field("attempts");
    const auto seconds = field("seconds");
    const auto seed = field("seed");
    const auto tier = field("tier");
    const auto hash = field("mapHash");
    // Each branch tests presence, then type, then range, because get on a value of the wrong type
    // throws. The first fault found is the one reported.
    if (won == e.end() || !won->is_boolean()) {
        fault = "needs 'won', true or false";
    } else if (attempts == e.end() || !attempts->is_number_integer() || *attempts < 0 || *attempts > 100) {
        fault = "needs 'attempts', a whole number from 0 to 100";
    } else if (seconds == e.end() || !seconds->is_number() || !(seconds->get<double>() >= 0)) {
        fault = "needs 'seconds', a number from 0";
    } else if (seed == e.end() || !seed->is_number_unsigned() ||
               DailyReroll(*day, seed->get<std::uint64_t>()) < 0) {
        fault = "needs 'seed', one of its date's seeds (YYYYMMDD × 100 + 0…99)";
    } else if (tier == e.end() || !tier->is_number_integer() || *tier < kDailyFirstTier || *tier > kDailyLastTier) {
        fault = "needs 'tier', a level from " + std::to_string(kDailyFirstTier) + " to " +
                std::to_string(kDailyLastTier);
    } else if (hash == e.end() || !hash->is_string() || hash->get<std::string>().size() != 16 ||
               hash->get<std::string>().find_first_not_of("0123456789abcdef") != std::string::npos) {
        fault = "needs 'mapHash', 16 hex digits";
    } else {
        // Apart from the date, nothing is written to the entry until every field has passed.
        d.won = won->get<bool>();
        d.attempts = attempts->get<int>();
        d.seconds = seconds->get<double>();
        d.seed = seed->get<std::uint64_t>();
        d.tier = tier->get<int>();
        d.mapHash = hash->get<std::string>();
        return true;
    }
    return false;
}

}  // namespace

std::optional<LevelRow> DailyRow(const std::vector<LevelRow>& rows, CalendarDate date) {
    // Tiers are looked up at index tier - 1, so tier 40 needs at least 40 rows.
    if (rows.size() < static_cast<std::size_t>(kDailyLastTier)) {
        return std::nullopt;
    }
    // The tier, the style and the seekers' order come from this one stream in turn. Another order
    // of draws, or one more, would change the rows of dates already listed, and their hashes would
    // no longer match.
    LevelRandom rng(date.Number());
    int low = 0, high = 0;
    Band(date.Weekday(), low, high);
    // Every band holds levels that are not bonus maps, so this ends.
    int tier = 0;
    do {
        tier = rng.RandInt(low, high);
    } while (rows[static_cast<std::size_t>(tier - 1)].bonus);
    // A copy, so the shuffle and the new seed leave the caller's rows as they were.
    LevelRow row = rows[static_cast<std::size_t>(tier - 1)];
    row.style = rng.Choice(std::vector<LevelStyle>{LevelStyle::Rooms, LevelStyle::Bands, LevelStyle::Arena});
    rng.Shuffle(row.seekers);
    row.seed = DailySeed(date, 0);
    return row;
}

std::uint64_t DailySeed(CalendarDate date, int reroll) {
    // Widened before multiplying, since a date in 2148 times 100 no longer fits a 32-bit int. 4
    // January 2027 with reroll 3 gives 20270104 * 100 + 3 = 2027010403.
    return static_cast<std::uint64_t>(date.Number()) * kRerolls + static_cast<std::uint64_t>(reroll);
}

int DailyReroll(CalendarDate date, std::uint64_t seed) {
    const std::uint64_t first = DailySeed(date, 0);
    // The lower bound is tested first, so the unsigned subtraction cannot wrap. For 4 January
    // 2027, 2027010403 gives 3 and 2027010500 gives -1.
    return seed >= first && seed < first + kRerolls ? static_cast<int>(seed - first) : -1;
}

std::string MapHash(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        // Going through unsigned char keeps bytes above 127 from being sign-extended where char is
        // signed, which would change the hash from one platform to another.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Sixteen digits and the closing zero. The format pads with leading zeros, so the length is
    // fixed at the 16 that ReadEntry demands.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

DailyLevel DailyLevel::Make(const std::vector<LevelRow>& rows, CalendarDate date, std::uint64_t seed) {
    DailyLevel out;
    out.date = date;
    out.seed = seed;
    std::optional<LevelRow> row = DailyRow(rows, date);
    if (!row) {
        out.level.error = "the levels' rows do not reach level " + std::to_string(kDailyLastTier);
        return out;
    }
    out.row = std::move(*row);
    // DailyRow leaves the date's first seed in the row; a rerolled day needs the one actually
    // used.
    out.row.seed = seed;
    out.level = LevelGenerator::Generate(out.row, seed);
    if (out.level) {
        out.hash = MapHash(out.level.text);
    }
    return out;
}

DailyList DailyList::Parse(std::string_view text, std::string_view file) {
    DailyList out;
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // meets the same error as a wrong shape.
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto list = root.is_object() ? root.find("days") : root.end();
    if (!root.is_object() || list == root.end() || !list->is_array()) {
        out.error = std::string(file) + ": needs {\"days\": [day, ...]}";
        return out;
    }
    for (const json& e : *list) {
        DailyEntry d;
        std::string fault;
        // Dates are compared only for an entry that read well. An equal date fails too, so no day
        // is listed twice.
        if (ReadEntry(e, d, fault) && !out.days.empty() && d.date <= out.days.back().date) {
            fault = d.date.ToString() + " comes after " + out.days.back().date.ToString() +
                    "; days are listed once each, in date order";
        }
        if (!fault.empty()) {
            out.error = std::string(file) + ": day " + std::to_string(out.days.size() + 1) + ": " + fault;
            // One bad entry empties the list, so a caller never sees the days before it as if they
            // were the whole.
            out.days.clear();
            return out;
        }
        out.days.push_back(std::move(d));
    }
    return out;
}

DailyList DailyList::Load() {
    const auto text = engine::Resources::ReadText(std::string(kFile));
    if (!text) {
        DailyList out;
        out.error = std::string(kFile) + ": cannot be read";
        return out;
    }
    return Parse(*text, kFile);
}

const DailyEntry* DailyList::Find(CalendarDate date) const {
    // Finds the first day not before the date, which may be a later one when the date is missing;
    // hence the equality test below. The pointer returned points into days and lasts only while
    // that vector is unchanged.
    auto it = std::lower_bound(days.begin(), days.end(), date,
                               [](const DailyEntry& e, CalendarDate d) { return e.date < d; });
    return it != days.end() && it->date == date ? &*it : nullptr;
}

const DailyEntry* DailyList::Offered(CalendarDate today) const {
    if (days.empty() || today < days.front().date) {
        return nullptr;
    }
    // Within the list's span a missing or lost day offers nothing; the search by month and day is
    // only for dates past the end.
    if (today <= days.back().date) {
        const DailyEntry* e = Find(today);
        return e != nullptr && e->won ? e : nullptr;
    }
    const auto sameDay = [this](int month, int day) -> const DailyEntry* {
        // Walks from the newest day back, so the latest winning year is taken.
        for (auto it = days.rbegin(); it != days.rend(); ++it) {
            if (it->won && it->date.month == month && it->date.day == day) {
                return &*it;
            }
        }
        return nullptr;
    };
    const DailyEntry* e = sameDay(today.month, today.day);
    if (e == nullptr && today.month == 2 && today.day == 29) {
        e = sameDay(2, 28);
    }
    return e;
}

}  // namespace game::content
