// Every number in the tuning file has a range, and one outside it is named with its value and its range.
#include "game/content/TuningRanges.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using game::content::TuningRanges;

// Each call reads the file again, so a test can change its copy freely. If the file is missing,
// the text is empty and parse throws, which fails the test instead of checking nothing.
nlohmann::json Shipped() {
    std::ifstream in(std::string(LURKABOUT_TEST_ASSETS) + "/data/tuning.json");
    return nlohmann::json::parse(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// A new key comes with its range: here, not at the player's start-up, which only logs it.
TEST(TuningRanges, TheShippedFileHoldsEveryValueInItsRange) {
    // An empty string means that nothing is wrong.
    EXPECT_EQ(TuningRanges::Check(Shipped()), "");
}

TEST(TuningRanges, AtStartUpANumberWithoutARangeIsListedNotRefused) {
    nlohmann::json tuning = Shipped();
    tuning["seekers"]["sightFudge"] = 3;
    tuning["guards"]["newThing"] = 1;
    std::vector<std::string> unranged;
    // Given a list, Check puts the numbers that have no range there and does not count them as
    // errors.
    EXPECT_EQ(TuningRanges::Check(tuning, &unranged), "");
    // In alphabetical order, not the order of adding: a JSON object here keeps its keys sorted.
    EXPECT_EQ(unranged, (std::vector<std::string>{"guards.newThing", "seekers.sightFudge"}));
    // The list excuses only a missing range; a value outside its range is still returned as an
    // error.
    tuning["seekers"]["catchTimeMax"] = -1;
    EXPECT_EQ(TuningRanges::Check(tuning, &unranged),
              "tuning seekers.catchTimeMax is -1, outside 0.05 to 30");
}

TEST(TuningRanges, AValueOutsideItsRangeIsNamedWithItsValueAndTheRange) {
    struct Row {
        const char* pointer;
        nlohmann::json value;
        const char* message;
    } rows[] = {
        {"/characters/Character3/moveSpeed", -1.5,
         "tuning characters.Character3.moveSpeed is -1.5, outside 0.1 to 10"},
        {"/seekers/catchTimeMax", 0, "tuning seekers.catchTimeMax is 0, outside 0.05 to 30"},
        {"/seekers/rangeAngle", 1e300, "tuning seekers.rangeAngle is 1e+300, outside 1 to 180"},
        {"/camera/offset/1", -1000, "tuning camera.offset.1 is -1000, outside -100 to 100"},
        {"/seekers/kinds/Enemy2/conePrecision", 2.5,
         "tuning seekers.kinds.Enemy2.conePrecision is 2.5, outside 2 to 200 (a whole number)"},
        {"/pickups/GoldInGame5", -5,
         "tuning pickups.GoldInGame5 is -5, outside 0 to 1000000 (a whole number)"},
        {"/seekers/moveSpeed", "fast", "tuning seekers.moveSpeed is \"fast\", not a number from 0.1 to 10"},
        {"/seekers/sightFudge", 3, "tuning seekers.sightFudge is 3 and has no range: give it one"},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row, so the wrong value of one row cannot show up in the message
        // of the next.
        nlohmann::json tuning = Shipped();
        // The pointer's parts are keys or array positions, so /camera/offset/1 is the second
        // number of the offset. A key that does not exist, such as sightFudge, is created.
        tuning[nlohmann::json::json_pointer(row.pointer)] = row.value;
        // Called without a list, so here a number that has no range is an error too.
        EXPECT_EQ(TuningRanges::Check(tuning), row.message) << row.pointer;
    }
}

}  // namespace
