// The day's level: a date makes one row and one seed by a fixed rule, the same level every time, and the list
// of proven days offers only the days the bot won. The shipped list covers 400 days from the build date, each
// won, and the generator still makes exactly the level that was proven on each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/Resources.h"
#include "game/content/maps/DailyLevel.h"
#include "game/content/maps/LevelRows.h"

namespace {

using game::CalendarDate;
using game::content::DailyEntry;
using game::content::DailyLevel;
using game::content::DailyList;
using game::content::DailyRow;
using game::content::DailySeed;
using game::content::LevelRow;

// Checks the daily level from two sides. The first tests use short written-out lists and the
// shipped rows to pin what a date gets, which seeds belong to it, and how a list of days is parsed
// and asked for an offer. The last ones load the shipped list and tie it back to the generator,
// making each listed date's level from its stored seed and comparing tier and map hash. Assets
// load only after the asset root is set. Dates are counted from this fixed day or written out, so
// results do not depend on the day of the run.
constexpr CalendarDate kBuildDate{2027, 1, 4};

// The root is set first because Load takes no path. A failed load is recorded with EXPECT, as
// gtest's ASSERT macros need a function that returns void, so the caller still receives whatever
// rows came back.
std::vector<LevelRow> ShippedRows() {
    engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    game::content::LevelRows rows = game::content::LevelRows::Load();
    EXPECT_TRUE(rows) << rows.error;
    return rows.rows;
}

// A failed load does not stop the calling test, so tests that loop over the days first assert the
// list's size; an empty list would otherwise pass without checking anything.
DailyList ShippedList() {
    engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    DailyList list = DailyList::Load();
    EXPECT_TRUE(list) << list.error;
    return list;
}

TEST(DailyRule, EachDayBuildsOnALevelOfItsWeekdaysBandAndNeverOnABonusMapOrPastLevelForty) {
    const std::vector<LevelRow> rows = ShippedRows();
    // Lowest and highest level for each value of Weekday(), both ends included. Neighbouring bands
    // share their border level, so 14 can turn up under index 0 and index 1. Together they span
    // levels 10 to 40, which is 31 levels; the 27 expected further down leave four of them as
    // bonus maps.
    const int bands[7][2] = {{10, 14}, {14, 18}, {18, 22}, {22, 27}, {27, 31}, {31, 35}, {35, 40}};
    std::set<int> tiers;
    std::set<game::content::LevelStyle> styles;
    for (int i = 0; i < 3 * 366; ++i) {
        const CalendarDate day = kBuildDate.Plus(i);
        const std::optional<LevelRow> row = DailyRow(rows, day);
        ASSERT_TRUE(row) << day.ToString();
        // Levels count from 1 and the vector from 0, so level 10 is rows[9]. This relies on the
        // rows standing in level order.
        const LevelRow& tier = rows[static_cast<std::size_t>(row->level - 1)];
        EXPECT_GE(row->level, bands[day.Weekday()][0]) << day.ToString();
        EXPECT_LE(row->level, bands[day.Weekday()][1]) << day.ToString();
        EXPECT_FALSE(tier.bonus) << day.ToString();
        EXPECT_FALSE(row->bonus);
        // The tier's row as it stands, but for the style, the seekers' order and the seed.
        EXPECT_EQ(row->width, tier.width);
        EXPECT_EQ(row->height, tier.height);
        EXPECT_EQ(row->keys, tier.keys);
        EXPECT_EQ(row->hazards, tier.hazards);
        EXPECT_EQ(row->patrols, tier.patrols);
        EXPECT_EQ(row->raised, tier.raised);
        EXPECT_EQ(row->obstacles, tier.obstacles);
        EXPECT_EQ(row->gap, tier.gap);
        EXPECT_EQ(row->pickups, tier.pickups);
        EXPECT_EQ(row->gold, tier.gold);
        // Seekers may be reordered but not exchanged, so both lists are copied and sorted before
        // comparing: {2, 1, 1} matches {1, 1, 2}, but {1, 2, 2} does not.
        std::vector<int> kinds = row->seekers, tierKinds = tier.seekers;
        std::sort(kinds.begin(), kinds.end());
        std::sort(tierKinds.begin(), tierKinds.end());
        EXPECT_EQ(kinds, tierKinds);
        EXPECT_EQ(row->seed, DailySeed(day, 0));
        tiers.insert(row->level);
        styles.insert(row->style);
    }
    // Three years reach every tier of the bands that is not a bonus map, in every style.
    EXPECT_EQ(tiers.size(), 27u);
    EXPECT_EQ(styles.size(), 3u);
    // Fewer rows than the last tier make no day's row.
    EXPECT_FALSE(DailyRow(std::vector<LevelRow>(rows.begin(), rows.begin() + 39), kBuildDate));
}

// A seed is the date written as yyyymmdd, times 100, plus a reroll from 0 to 99: 20270104 * 100 +
// 3 = 2027010403. The ranges of two dates therefore cannot overlap.
TEST(DailyRule, ADateHasAHundredSeedsOfItsOwn) {
    EXPECT_EQ(DailySeed(kBuildDate, 0), 2027010400u);
    EXPECT_EQ(DailySeed(kBuildDate, 99), 2027010499u);
    EXPECT_EQ(game::content::DailyReroll(kBuildDate, 2027010403u), 3);
    // One past the range is reroll 0 of 5 January, and 2027010399 below is reroll 99 of 3 January.
    // Both belong to other days, so the answer is -1 and not a reroll number.
    EXPECT_EQ(game::content::DailyReroll(kBuildDate, 2027010500u), -1);
    EXPECT_EQ(game::content::DailyReroll(kBuildDate, 2027010399u), -1);
}

TEST(DailyRule, TheSameDateMakesTheSameLevelAndTwoDatesTwoLevels) {
    const std::vector<LevelRow> rows = ShippedRows();
    const DailyLevel a = DailyLevel::Make(rows, kBuildDate, DailySeed(kBuildDate, 0));
    const DailyLevel again = DailyLevel::Make(rows, kBuildDate, DailySeed(kBuildDate, 0));
    const DailyLevel next = DailyLevel::Make(rows, kBuildDate.Plus(1), DailySeed(kBuildDate.Plus(1), 0));
    // Date and rows stay the same here; the seed alone has to change the map.
    const DailyLevel rerolled = DailyLevel::Make(rows, kBuildDate, DailySeed(kBuildDate, 1));
    ASSERT_TRUE(a && again && next && rerolled) << a.level.error << next.level.error << rerolled.level.error;
    EXPECT_EQ(a.level.text, again.level.text);
    EXPECT_EQ(a.hash, again.hash);
    EXPECT_NE(a.hash, next.hash);
    EXPECT_NE(a.hash, rerolled.hash);
    // The hash is taken over the written text, so a change in the bytes shows up as a different
    // hash even if the layout stays the same.
    EXPECT_EQ(a.hash, game::content::MapHash(a.level.text));
    // The map says the row's gold.
    EXPECT_NE(a.level.text.find("\"name\":\"levelGold\",\"type\":\"int\",\"value\":" + std::to_string(a.row.gold)),
              std::string::npos);
}

// The hash is text of sixteen lowercase hex digits, the form the list reader demands of 'mapHash'.
// Stored and fresh hashes are compared as they stand, so a change of letter case would break the
// matches.
TEST(DailyRule, TheMapHashIsFnv1a64) {
    EXPECT_EQ(game::content::MapHash(""), "cbf29ce484222325");
    EXPECT_EQ(game::content::MapHash("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(game::content::MapHash("foobar"), "85944171f73967e8");
}

// Writes one well-formed day as JSON. The seed is worked out from the date because the parser
// refuses a seed outside the date's own hundred. The date must be a real one, since the result of
// Parse is dereferenced at once.
std::string Entry(const char* date, bool won, const char* extra = "") {
    const CalendarDate d = *CalendarDate::Parse(date);
    return std::string("{\"date\":\"") + date + "\",\"won\":" + (won ? "true" : "false") +
           ",\"attempts\":2,\"seconds\":41.5,\"seed\":" + std::to_string(DailySeed(d, 0)) +
           ",\"tier\":12,\"mapHash\":\"0123456789abcdef\"" + extra + "}";
}

DailyList ListOf(const std::vector<std::string>& entries) {
    std::string text = "{\"days\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The comma goes before each entry but the first, as JSON allows no trailing one.
        text += (i > 0 ? "," : "") + entries[i];
    }
    return DailyList::Parse(text + "]}", "daily.json");
}

TEST(DailyList, AnEntryReadsWhole) {
    const DailyList list = ListOf({Entry("2027-01-04", true)});
    ASSERT_TRUE(list) << list.error;
    ASSERT_EQ(list.days.size(), 1u);
    const DailyEntry& e = list.days[0];
    EXPECT_EQ(e.date, kBuildDate);
    EXPECT_TRUE(e.won);
    EXPECT_EQ(e.attempts, 2);
    EXPECT_DOUBLE_EQ(e.seconds, 41.5);
    EXPECT_EQ(e.seed, 2027010400u);
    EXPECT_EQ(e.tier, 12);
    EXPECT_EQ(e.mapHash, "0123456789abcdef");
}

TEST(DailyList, AnyBadEntryRefusesTheWholeListNamingIt) {
    struct Case {
        std::string text;
        std::string says;
    };
    const std::string good = Entry("2027-01-04", true);
    // Makes a one-day list with a single piece of the good entry replaced, so a refusal can come
    // only from that piece. The piece must occur in the entry: find would otherwise return npos
    // and replace would throw std::out_of_range.
    const auto with = [&good](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return "{\"days\":[" + t + "]}";
    };
    // Seed 2027010499 is the date's last and passes, while 2027010500 is the next day's and fails.
    // Dates must rise strictly, so a repeated day is refused just like an earlier one. Days are
    // numbered from 1 in the messages.
    for (const Case& c : std::vector<Case>{
             {"[]", "needs {\"days\""},
             {"not json", "needs {\"days\""},
             {with("\"2027-01-04\"", "\"2027-02-30\""), "day 1: needs 'date'"},
             {with("\"won\":true", "\"won\":1"), "day 1: needs 'won'"},
             {with("\"attempts\":2", "\"attempts\":-1"), "day 1: needs 'attempts'"},
             {with("\"seconds\":41.5", "\"seconds\":\"41\""), "day 1: needs 'seconds'"},
             {with("2027010400", "2027010500"), "day 1: needs 'seed'"},
             {with("2027010400", "2027010499"), ""},
             {with("\"tier\":12", "\"tier\":41"), "day 1: needs 'tier'"},
             {with("0123456789abcdef", "0123456789ABCDEF"), "day 1: needs 'mapHash'"},
             {with("0123456789abcdef", "0123"), "day 1: needs 'mapHash'"},
             {"{\"days\":[" + good + "," + Entry("2027-01-03", true) + "]}", "day 2: 2027-01-03 comes after"},
             {"{\"days\":[" + good + "," + good + "]}", "day 2: 2027-01-04 comes after"},
         }) {
        const DailyList list = DailyList::Parse(c.text, "daily.json");
        if (c.says.empty()) {
            EXPECT_TRUE(list) << c.text << ": " << list.error;
            continue;
        }
        EXPECT_FALSE(list) << c.text;
        // A refused list keeps none of its days, not even the good first one in the last two
        // cases.
        EXPECT_TRUE(list.days.empty());
        EXPECT_NE(list.error.find("daily.json: "), std::string::npos) << list.error;
        EXPECT_NE(list.error.find(c.says), std::string::npos) << list.error;
    }
}

TEST(DailyList, ADayIsOfferedOnlyWhenListedAsWonAndAfterTheListItsDayOfTheYear) {
    // 4 January is won in both years, 5 January in neither, and 6 January is listed only in 2028.
    // The list ends on 2028-01-06, so the fallback to an earlier year starts on 2028-01-07.
    const DailyList list = ListOf({Entry("2027-01-04", true), Entry("2027-01-05", false), Entry("2027-01-07", true),
                                   Entry("2027-02-28", true), Entry("2028-01-04", true), Entry("2028-01-05", false),
                                   Entry("2028-01-06", true)});
    ASSERT_TRUE(list) << list.error;
    struct Case {
        const char* today;
        const char* offered;  // nullptr: nothing
    };
    for (const Case& c : {
             Case{"2027-01-03", nullptr},       // before the list
             Case{"2027-01-04", "2027-01-04"},  // listed, won
             Case{"2027-01-05", nullptr},       // listed, not won
             Case{"2027-01-06", nullptr},       // within the list, not in it
             Case{"2027-01-07", "2027-01-07"},
             Case{"2028-01-06", "2028-01-06"},  // the last day
             Case{"2028-01-07", "2027-01-07"},  // after the list: the same day a year before
             Case{"2029-01-04", "2028-01-04"},  // the latest won of that day
             Case{"2029-01-05", nullptr},       // neither 2027's nor 2028's 5 January was won
             Case{"2029-01-06", "2028-01-06"},
             Case{"2029-03-01", nullptr},       // no 1 March listed
             Case{"2032-02-29", "2027-02-28"},  // a leap day after the list: 28 February
             Case{"2031-02-28", "2027-02-28"},
         }) {
        const DailyEntry* e = list.Offered(*CalendarDate::Parse(c.today));
        if (c.offered == nullptr) {
            // gtest evaluates the streamed message only when the check fails, so e is not null
            // where it is dereferenced.
            EXPECT_EQ(e, nullptr) << c.today << " offers " << e->date.ToString();
        } else {
            ASSERT_NE(e, nullptr) << c.today;
            EXPECT_EQ(e->date.ToString(), c.offered) << c.today;
        }
    }
    EXPECT_EQ(DailyList().Offered(kBuildDate), nullptr);
}

TEST(ShippedDailyList, CoversFourHundredDaysFromTheBuildDateEveryOneWonByTheBot) {
    const DailyList list = ShippedList();
    ASSERT_GE(list.days.size(), 400u);
    // These days run from 2027-01-04 to 2028-02-07. That is more than a year, so each day of the
    // year except 29 February is among them, which the fallback after the list's end needs.
    for (int i = 0; i < 400; ++i) {
        const DailyEntry* e = list.Find(kBuildDate.Plus(i));
        ASSERT_NE(e, nullptr) << kBuildDate.Plus(i).ToString() << " is not listed";
        EXPECT_TRUE(e->won) << e->date.ToString();
        EXPECT_GE(e->attempts, 1);
        EXPECT_LE(e->attempts, 5);
        EXPECT_GT(e->seconds, 0);
    }
}

TEST(ShippedDailyList, EveryListedDayIsTheLevelTheGeneratorMakesToday) {
    const std::vector<LevelRow> rows = ShippedRows();
    const DailyList list = ShippedList();
    ASSERT_FALSE(list.days.empty());
    for (const DailyEntry& e : list.days) {
        // The stored seed may be any of the date's hundred, so it is passed as it stands. A tier
        // or hash that differs is reported and the loop goes on, naming further stale days in the
        // same run; a level that cannot be made ends the test.
        const DailyLevel level = DailyLevel::Make(rows, e.date, e.seed);
        ASSERT_TRUE(level) << e.date.ToString() << ": " << level.level.error;
        EXPECT_EQ(level.row.level, e.tier) << e.date.ToString();
        EXPECT_EQ(level.hash, e.mapHash) << e.date.ToString() << " (seed " << e.seed
                                         << "): the generator makes another level than the one proven; prove "
                                            "the days again (tools/daily/prove.sh)";
    }
}

TEST(ShippedDailyList, NoDayOutsideTheListIsEverOfferedAndNoListedDayThatWasNotWon) {
    const DailyList list = ShippedList();
    ASSERT_FALSE(list.days.empty());
    const CalendarDate first = list.days.front().date;
    const CalendarDate last = list.days.back().date;
    // Starts 60 days before the list and runs 1464 days past it. Four years with a leap day are
    // 1461 days, so the stretch after the list includes a 29 February.
    for (CalendarDate d = first.Plus(-60); d <= last.Plus(4 * 366); d = d.Plus(1)) {
        const DailyEntry* offered = list.Offered(d);
        if (offered == nullptr) {
            continue;
        }
        // Only listed, won days' levels, and within the list only the day itself.
        EXPECT_TRUE(offered->won) << d.ToString();
        // The same pointer is wanted, not just an equal entry: what is offered lives in this list.
        EXPECT_EQ(list.Find(offered->date), offered) << d.ToString();
        EXPECT_GE(d, first) << d.ToString();
        if (d <= last) {
            EXPECT_EQ(offered->date, d);
        } else {
            EXPECT_EQ(offered->date.month, d.month) << d.ToString();
            // On 29 February the offered day is compared with itself, so only the month counts,
            // because the fallback lands on another day.
            EXPECT_EQ(offered->date.day, d.month == 2 && d.day == 29 ? offered->date.day : d.day) << d.ToString();
        }
    }
    // With 400 won days every day after the list has a day of the year from it (29 February falls back).
    for (CalendarDate d = last.Plus(1); d <= last.Plus(4 * 366); d = d.Plus(1)) {
        // The loop above skips days without an offer, so a missing one after the list is caught
        // here.
        EXPECT_NE(list.Offered(d), nullptr) << d.ToString();
    }
}

}  // namespace
