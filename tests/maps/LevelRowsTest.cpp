// The rows the generator lays levels out from: the shipped table reads whole, a bad row is refused with the
// level and the fault named, and nothing of a bad table is kept.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/runtime/Resources.h"
#include "game/content/maps/LevelRows.h"

namespace {

using game::content::LevelRow;
using game::content::LevelRows;
using game::content::LevelStyle;
using game::content::Patrol;

// The baseline that each bad row is made from. Width 12 and height 16 sit on the lower edge of the
// ranges quoted in the errors below (12…20, 16…32) and gap 3 on the upper edge of 1…3, so it also
// shows that those limits are inclusive.
const char* const kGoodRow =
    R"({"level": 1, "width": 12, "height": 16, "keys": 1, "seekers": [1], "hazards": {}, "raised": 0,
        "obstacles": 0, "bonus": false, "gold": 100, "style": "rooms", "gap": 3, "pickups": 3, "seed": 101,
        "patrols": []})";

// The text is spliced in as it stands, so two rows joined by a comma make a two-row table.
std::string Table(const std::string& row) {
    return "{\"levels\": [" + row + "]}";
}

// The good row with one member's value replaced (its JSON text), or with an empty value left out.
std::string With(const std::string& key, const std::string& value) {
    // Parsed afresh on every call, so one case's edit can't leak into the next.
    nlohmann::json row = nlohmann::json::parse(kGoodRow);
    if (value.empty()) {
        row.erase(key);
    } else {
        // The value is JSON text, so a string needs its own quotes: 25 becomes a number, "two" in
        // escaped quotes a string. Malformed text would throw here, before the table is tested.
        row[key] = nlohmann::json::parse(value);
    }
    return row.dump();
}

TEST(LevelRows, TheShippedTableHasFiftyRowsInOrder) {
    engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    const LevelRows rows = LevelRows::Load();
    ASSERT_TRUE(rows) << rows.error;
    // Has to stop the test on a mismatch, because rows[49] is read below.
    ASSERT_EQ(rows.rows.size(), 50u);
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        EXPECT_EQ(rows.rows[i].level, static_cast<int>(i) + 1);
    }
    const LevelRow& fifty = rows.rows[49];
    EXPECT_EQ(fifty.width, 20);
    EXPECT_EQ(fifty.seekers, (std::vector<int>{1, 1, 2, 3, 4, 5, 6, 6}));
    EXPECT_EQ(fifty.hazards, (std::map<std::string, int>{{"chasm", 1}, {"lava", 2}, {"rbridge", 1}}));
    EXPECT_EQ(fifty.style, LevelStyle::Bands);
    EXPECT_EQ(fifty.patrols, (std::vector<Patrol>{Patrol::Sentry, Patrol::Guard}));
    EXPECT_EQ(fifty.seed, 5050u);
}

TEST(LevelRows, ABadRowIsRefusedWithItsLevelAndFault) {
    // If the baseline itself were refused, the cases below could fail for a fault other than their
    // own.
    ASSERT_TRUE(LevelRows::Parse(Table(kGoodRow), "t.json")) << LevelRows::Parse(Table(kGoodRow), "t.json").error;
    // `says` is only a fragment of the expected error. The level named there is the row's place in
    // the table counted from 1, not the number it claims: a second row numbered 1 gives "level 2:
    // is numbered 1".
    const struct {
        std::string table;
        std::string says;
    } cases[] = {
        {"[]", "needs {\"levels\""},
        {"{\"levels\": []}", "needs {\"levels\""},
        {"not json", "needs {\"levels\""},
        {Table(With("width", "25")), "level 1: width 25 is outside 12…20"},
        {Table(With("height", "15")), "height 15 is outside 16…32"},
        {Table(With("gap", "0")), "gap 0 is outside 1…3"},
        {Table(With("keys", "\"two\"")), "needs a whole number 'keys'"},
        {Table(With("pickups", "")), "needs a whole number 'pickups'"},
        {Table(With("seekers", "[1, 7]")), "seeker kinds are 1…6, has 7"},
        {Table(With("seekers", "[]")), "has no seekers"},
        {Table(With("hazards", "{\"quicksand\": 1}")), "hazard 'quicksand'"},
        {Table(With("hazards", "{\"water\": 0}")), "hazard 'water' 0"},
        {Table(With("style", "\"maze\"")), "needs 'style'"},
        {Table(With("patrols", "[\"dog\"]")), "needs 'patrols'"},
        {Table(With("seed", "-1")), "needs 'seed'"},
        {Table(With("level", "2")), "level 1: is numbered 2"},
        {Table(std::string(kGoodRow) + "," + kGoodRow), "level 2: is numbered 1"},
    };
    for (const auto& c : cases) {
        const LevelRows rows = LevelRows::Parse(c.table, "t.json");
        EXPECT_FALSE(rows) << c.table;
        // In the duplicate case the first row is good, yet it must be dropped too.
        EXPECT_TRUE(rows.rows.empty());
        EXPECT_NE(rows.error.find(c.says), std::string::npos) << rows.error << "\n  for " << c.table;
        // Searching backwards from position 0 can match only at the very start, so this checks for
        // a prefix.
        EXPECT_EQ(rows.error.rfind("t.json: ", 0), 0u) << rows.error;
    }
}

}  // namespace
