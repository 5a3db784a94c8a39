// Every number in the tuning file has a row in its section's table, with a range; one outside it is named
// with its value and its range; and each section is read from its place in the file.
#include "game/content/TuningRanges.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Resources.h"
#include "game/content/HiderContent.h"
#include "game/content/LevelContent.h"
#include "game/content/PlayContent.h"
#include "game/content/SeekerContent.h"
#include "game/core/Tuning.h"
#include "game/enemy/PatrolTuning.h"
#include "game/enemy/SeekerTuning.h"

namespace {

using game::content::TuningRanges;

// Parses the file anew on each call, giving every test its own copy to alter. The parser throws on
// malformed or empty input, so a wrong asset path ends the test with an exception instead of
// passing on an empty document.
nlohmann::json Shipped() {
    std::ifstream in(std::string(LURKABOUT_TEST_ASSETS) + "/data/tuning.json");
    return nlohmann::json::parse(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// A new key comes with its range: here, not at the player's start-up, which only logs it.
TEST(TuningRanges, TheShippedFileHoldsEveryValueInItsRange) {
    // Check answers with an empty string when all is well and with a message otherwise. Called
    // without a list, it also reports a number that has no range.
    EXPECT_EQ(TuningRanges::Check(Shipped()), "");
}

TEST(TuningRanges, AtStartUpANumberWithoutARangeIsListedNotRefused) {
    nlohmann::json tuning = Shipped();
    tuning["seekers"]["sightFudge"] = 3;
    tuning["guards"]["newThing"] = 1;
    std::vector<std::string> unranged;
    EXPECT_EQ(TuningRanges::Check(tuning, &unranged), "");
    // The keys come back as dotted paths in the JSON object's sorted order, guards before seekers,
    // although they were added the other way round.
    EXPECT_EQ(unranged, (std::vector<std::string>{"guards.newThing", "seekers.sightFudge"}));
    // Asking for the list excuses missing ranges only: with both unknown keys still present, a
    // value outside a known range must still be reported.
    tuning["seekers"]["catchTimeMax"] = -1;
    EXPECT_EQ(TuningRanges::Check(tuning, &unranged),
              "tuning seekers.catchTimeMax is -1, outside 0.05 to 30");
}

TEST(TuningRanges, AValueOutsideItsRangeIsNamedWithItsValueAndTheRange) {
    // Pointers use slashes as JSON pointers do, while messages use dots, and an array element is
    // named by its index. The rows cover numbers out of range, fractions and whole numbers, wrong
    // types, an unknown key and vectors of the wrong shape. 1e300 does not fit a float, so it can
    // be named with its value only if it is checked as a double.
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
        {"/camera/offset", 5, "tuning camera.offset is 5, not three numbers from -100 to 100"},
        {"/camera/rotation", nlohmann::json::array({58, 0}),
         "tuning camera.rotation is [58,0], not three numbers from -360 to 360"},
        {"/camera/rotation/2", "up", "tuning camera.rotation.2 is \"up\", not a number from -360 to 360"},
        {"/guards/speed", nlohmann::json::object({{"walk", 1}}),
         "tuning guards.speed is {\"walk\":1}, not a number from 0.1 to 10"},
        {"/sentries/edgeResolveIterations", 33, "tuning sentries.edgeResolveIterations is 33, outside 0 to 32 (a whole number)"},
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh copy, so the expected message can come from that row's
        // change alone.
        nlohmann::json tuning = Shipped();
        // Indexing by pointer creates a missing key, which is how sightFudge gets in, and replaces
        // an existing value whatever its type.
        tuning[nlohmann::json::json_pointer(row.pointer)] = row.value;
        EXPECT_EQ(TuningRanges::Check(tuning), row.message) << row.pointer;
    }
}

// What the game plays with is what the file says, for a value of every section (and a character and a kind
// picked out of theirs).
TEST(TuningRanges, EachSectionIsReadFromItsPlaceInTheFile) {
    // The order matters: the root tells Load where the file is, and the seeker and patrol values
    // are reloaded after it so that they come from this file and not from an earlier test.
    engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    game::Tuning::Load();
    game::SeekerTuning::Reload();
    game::PatrolTuning::Reload();
    using namespace game::content;
    // The values are read while this table is being built, so it has to stay below the loading
    // calls. Offset index 2 pairs with z, the third component.
    struct Row {
        const char* pointer;
        // Held as a double so that one column can take both the decimal settings and the gold
        // count, which is cast explicitly because braces refuse a narrowing conversion.
        double read;
    } rows[] = {
        {"/camera/offset/2", CameraTuningData().offset.z},
        {"/camera/fieldOfView", CameraTuningData().fieldOfView},
        {"/characters/Character8/radius", HiderTuningFor(8).radius},
        {"/characters/Character12/moveSpeed", HiderTuningFor(12).moveSpeed},
        {"/seekers/rangeChase", game::SeekerTuning::Get().rangeChase},
        {"/seekers/coneOpacity", game::SeekerTuning::Get().coneOpacity},
        {"/seekers/kinds/Enemy3/acceleration", SeekerKindTuningFor(3).acceleration},
        {"/seekers/kinds/Enemy6/angularSpeed", SeekerKindTuningFor(6).angularSpeed},
        {"/sentries/viewRadius", game::PatrolTuning::Sentry().viewRadius},
        {"/sentries/blendRate", game::PatrolTuning::Sentry().blendRate},
        {"/guards/viewRadius", game::PatrolTuning::Guard().viewRadius},
        {"/guards/speed", game::PatrolTuning::Guard().speed},
        {"/pickups/GoldInGame10", static_cast<double>(kPickupTuning.Load().goldInGame10)},
    };
    // Parsed straight from disk, without the game's own loading, so a section read from the wrong
    // place shows up as a mismatch.
    const nlohmann::json shipped = Shipped();
    for (const Row& row : rows) {
        // Both sides are narrowed to float first: a setting kept as a float, such as 0.1, differs
        // from the file's double once widened.
        EXPECT_FLOAT_EQ(static_cast<float>(row.read), shipped[nlohmann::json::json_pointer(row.pointer)].get<float>())
            << row.pointer;
    }
}

}  // namespace
