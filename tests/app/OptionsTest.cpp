/*
 * Checks how command-line arguments become run options. ParseOptions takes a list of arguments and
 * gives back the options together with an error text, which is empty when the list was accepted.
 * The tests of accepted input compare the fields, and several also check that an option left out
 * stays unset or at its default. Two tables near the end feed in bad input and look in the error
 * for the option to blame or for the range its value must lie in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

using app::ParseOptions;

TEST(OptionsTest, ReadsTheHeadlessRunOptions) {
    auto r = ParseOptions({"--headless", "--frames", "900", "--dt", "0.02", "--data-dir", "/tmp/x"});
    // Asserted first, so a refused list stops the test before frames, which can be unset, is
    // dereferenced.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(*r.options.frames, 900);
    EXPECT_DOUBLE_EQ(r.options.dt, 0.02);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_FALSE(r.options.debugLines) << "debug lines are off unless asked for";
    EXPECT_TRUE(ParseOptions({"--debug-lines"}).options.debugLines);
}

TEST(OptionsTest, DefaultsToNinetyFramesPerSecond) {
    auto r = ParseOptions({"--headless"});
    EXPECT_DOUBLE_EQ(r.options.dt, 1.0 / 90.0);
    // Unset is not the same as 0: the range for --frames starts at 0, so 0 is a limit that can be
    // asked for.
    EXPECT_FALSE(r.options.frames);
}

// The expected guard is ten minutes for each attempt, and at least 4 hours. Levels 1-50 with 5
// attempts make 250 attempts, 250 / 6 = 41.7 hours, or 13500000 frames at 90 a second. Level 7
// alone with 5 attempts comes to 50 minutes, so the 4 hours apply.
TEST(OptionsTest, TheAutoplayGuardGrowsWithTheLevelsAndAttemptsAskedFor) {
    struct Row {
        std::vector<std::string> args;
        double hours;
    } rows[] = {
        {{"--autoplay"}, 4},
        {{"--autoplay", "--levels", "7-7", "--attempts", "5"}, 4},
        {{"--autoplay", "--levels", "1-50", "--attempts", "5"}, 50 * 5 / 6.0},
        {{"--autoplay", "--levels", "1-50", "--attempts", "1", "--dt", "0.02"}, 50 / 6.0},
    };
    for (const Row& r : rows) {
        const auto parsed = ParseOptions(r.args);
        ASSERT_EQ(parsed.error, "");
        // The hours become frames through the parsed step, so a longer step gives fewer frames: 50
        // / 6 hours are 30000 s, which is 1500000 frames at 0.02 s.
        EXPECT_EQ(app::AutoplayGuardFrames(parsed.options), std::lround(r.hours * 3600 / parsed.options.dt))
            << r.args.size() << " arguments";
    }
}

// Both ends belong to the range: the guard test above counts 1-50 as 50 levels. A reversed range,
// a single number and --levels without --autoplay are refused in the table of bad cases.
TEST(OptionsTest, ReadsLevelRanges) {
    auto r = ParseOptions({"--autoplay", "--levels", "3-17", "--attempts", "5"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.levelsFrom, 3);
    EXPECT_EQ(r.options.levelsTo, 17);
    EXPECT_EQ(r.options.attempts, 5);
}

TEST(OptionsTest, ReadsTheDaysLevelToPlayOrShow) {
    // 2028 is a leap year, so 29 February is accepted here, while the same day in 2027 is refused
    // further down. --reroll needs --daily beside it; alone it is refused.
    auto r = ParseOptions({"--headless", "--autoplay", "--daily", "2028-02-29", "--attempts", "5", "--reroll", "2"});
    ASSERT_EQ(r.error, "");
    ASSERT_TRUE(r.options.daily);
    EXPECT_EQ(r.options.daily->ToString(), "2028-02-29");
    EXPECT_EQ(r.options.reroll, 2);
    EXPECT_FALSE(r.options.mapViewDaily);
    // A date goes to mapViewDaily and leaves mapView unset; a plain number such as 12 goes to
    // mapView.
    auto view = ParseOptions({"--map-view", "2027-01-04"});
    ASSERT_EQ(view.error, "");
    ASSERT_TRUE(view.options.mapViewDaily);
    EXPECT_EQ(view.options.mapViewDaily->ToString(), "2027-01-04");
    EXPECT_FALSE(view.options.mapView);
    EXPECT_FALSE(view.options.daily);
    EXPECT_EQ(ParseOptions({"--map-view", "12"}).options.mapView, 12);
}

TEST(OptionsTest, ReadsTheAdFillMode) {
    for (const char* mode : {"fill", "nofill", "flaky"}) {
        auto r = ParseOptions({"--ads", mode});
        ASSERT_EQ(r.error, "") << mode;
        EXPECT_EQ(r.options.ads, mode);
    }
}

TEST(OptionsTest, ReadsMultisamplingTheScenePixelsAndTheMeasuringSwitches) {
    auto r = ParseOptions(
        {"--msaa", "2", "--scene-pixels", "700000", "--page-pixels", "0", "--stats", "--unpaced", "--overdraw"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.msaa, 2);
    EXPECT_EQ(r.options.scenePixels, 700000);
    EXPECT_EQ(r.options.pagePixels, 0) << "0 is a value (every pixel of the screen), not unset";
    EXPECT_TRUE(r.options.stats);
    EXPECT_TRUE(r.options.unpaced);
    EXPECT_TRUE(r.options.overdraw);
    auto plain = ParseOptions({});
    EXPECT_FALSE(plain.options.msaa) << "unset: the window picks its measured default";
    EXPECT_FALSE(plain.options.scenePixels);
    EXPECT_FALSE(plain.options.pagePixels) << "unset: the page's measured default";
    EXPECT_FALSE(plain.options.stats);
    EXPECT_FALSE(plain.options.unpaced) << "frames are paced to the target rate";
    EXPECT_FALSE(plain.options.overdraw);
}

TEST(OptionsTest, ReadsTheSafeAreaAsTopRightBottomLeft) {
    auto r = ParseOptions({"--safe-area", "47,0,34,12"});
    ASSERT_EQ(r.error, "");
    ASSERT_TRUE(r.options.safeArea);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The four numbers all differ, so two swapped sides would show.
    EXPECT_EQ(*r.options.safeArea, (engine::Screen::Insets{47, 0, 34, 12}));
    EXPECT_FALSE(ParseOptions({}).options.safeArea) << "unset: the platform's own";
}

TEST(OptionsTest, ReadsTheLogLevel) {
    EXPECT_EQ(ParseOptions({}).options.logLevel, engine::LogLevel::Info);
    // Names must match exactly: the table of bad cases has both "warn" and "WARNING" refused.
    const std::pair<const char*, engine::LogLevel> levels[] = {{"info", engine::LogLevel::Info},
                                                               {"warning", engine::LogLevel::Warning},
                                                               {"error", engine::LogLevel::Error}};
    for (const auto& [name, level] : levels) {
        auto r = ParseOptions({"--log-level", name});
        ASSERT_EQ(r.error, "") << name;
        EXPECT_EQ(r.options.logLevel, level) << name;
    }
}

struct BadCase {
    std::vector<std::string> args;
    const char* named;  // the option the one-line error must name
};

// Where two options clash, the error has to name a particular one: --frames 5 with --seconds 1
// blames --seconds, and --map-view 7 with --level 7 blames --map-view. The blamed option is not
// always the first argument, so each row states it.
TEST(OptionsTest, RejectsUnknownAndMalformedOptionsNamingThem) {
    const BadCase cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--frames", "abc"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--dt", "0"}, "--dt"},
        {{"--level", "51"}, "--level"},
        {{"--level", "0"}, "--level"},
        {{"--map-view", "51"}, "--map-view"},
        {{"--map-view"}, "--map-view"},
        {{"--map-view", "7", "--level", "7"}, "--map-view"},
        {{"--map-view", "7", "--autoplay"}, "--map-view"},
        {{"--map-view", "2027-02-30"}, "--map-view"},
        {{"--map-view", "2027-01-04", "--daily", "2027-01-04"}, "--map-view"},
        {{"--daily"}, "--daily"},
        {{"--daily", "2027-02-29"}, "--daily"},
        {{"--daily", "2027-1-4"}, "--daily"},
        {{"--daily", "1999-12-31"}, "--daily"},
        {{"--daily", "today"}, "--daily"},
        {{"--daily", "2027-01-04", "--level", "3"}, "--daily"},
        {{"--autoplay", "--daily", "2027-01-04", "--levels", "1-3"}, "--daily"},
        {{"--reroll", "1"}, "--reroll"},
        {{"--daily", "2027-01-04", "--reroll", "100"}, "--reroll"},
        {{"--daily", "2027-01-04", "--reroll", "-1"}, "--reroll"},
        {{"--autoplay", "--levels", "9-3"}, "--levels"},
        {{"--autoplay", "--levels", "1"}, "--levels"},
        {{"--levels", "1-5"}, "--levels"},
        {{"--size", "10x10"}, "--size"},
        {{"--safe-area"}, "--safe-area"},
        {{"--safe-area", "47,0,34"}, "--safe-area"},
        {{"--safe-area", "47,0,34,0,1"}, "--safe-area"},
        {{"--safe-area", "47,0,-34,0"}, "--safe-area"},
        {{"--safe-area", "47,,34,0"}, "--safe-area"},
        {{"--safe-area", "a,b,c,d"}, "--safe-area"},
        {{"--msaa", "3"}, "--msaa"},
        {{"--msaa", "8"}, "--msaa"},
        {{"--msaa"}, "--msaa"},
        {{"--scene-pixels", "-1"}, "--scene-pixels"},
        {{"--scene-pixels", "67108865"}, "--scene-pixels"},
        {{"--scene-pixels", "1e6"}, "--scene-pixels"},
        {{"--page-pixels", "-1"}, "--page-pixels"},
        {{"--page-pixels", "67108865"}, "--page-pixels"},
        {{"--frames", "5", "--seconds", "1"}, "--seconds"},
        {{"--headless", "--screenshot", "shot.png"}, "--screenshot"},
        {{"--ads"}, "--ads"},
        {{"--ads", "always"}, "--ads"},
        {{"--log-level"}, "--log-level"},
        {{"--log-level", "warn"}, "--log-level"},
        {{"--log-level", "WARNING"}, "--log-level"},
        // Control characters in an unknown option are shown, not printed: the error stays one line.
        {{"--bo\ngus\r"}, "'--bo\\x0agus\\x0d'"},
        {{std::string("--\x1b[2J\x7f", 7)}, "'--\\x1b[2J\\x7f'"},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        // A substring search. In the two control-character rows the text looked for includes the
        // quotes and the escapes, so a newline must come out as the four characters \x0a.
        EXPECT_NE(r.error.find(c.named), std::string::npos) << c.args[0] << " -> " << r.error;
        EXPECT_EQ(r.error.find_first_of("\r\n"), std::string::npos) << "one line";
    }
}

// Values a number can be read as but that would overflow a frame count on the way: each is refused with
// the range it must lie in, so the player knows what to type instead.
TEST(OptionsTest, NumbersOutsideTheirRangeAreRefusedNamingTheRange) {
    // The first --frames value still fits a 64-bit integer and the second does not, yet both must
    // be answered with the same range. The --seed value is one past the largest 32-bit unsigned
    // number.
    struct Row {
        std::vector<std::string> args;
        const char* range;
    } rows[] = {
        {{"--seconds", "1e300"}, "from 0 to 1000000"},
        {{"--seconds", "1000001"}, "from 0 to 1000000"},
        {{"--seconds", "-1"}, "from 0 to 1000000"},
        {{"--frames", "99999999999999"}, "from 0 to 1000000000"},
        {{"--frames", "99999999999999999999999"}, "from 0 to 1000000000"},
        {{"--dt", "1e-300"}, "from 0.0001 to 1"},
        {{"--dt", "2"}, "from 0.0001 to 1"},
        {{"--seed", "4294967296"}, "from 0 to 4294967295"},
        {{"--size", "9000x100"}, "from 64 to 8192"},
        {{"--safe-area", "0,0,3000,0"}, "from 0 to 2048"},
        {{"--attempts", "101"}, "from 1 to 100"},
        {{"--level", "51"}, "from 1 to 50"},
    };
    // A row needs at least two arguments, the blamed option first: args[0] is looked for in the
    // error, and args[1] goes into the failure text.
    for (const Row& r : rows) {
        const auto parsed = ParseOptions(r.args);
        EXPECT_NE(parsed.error.find(r.args[0]), std::string::npos) << r.args[1];
        EXPECT_NE(parsed.error.find(r.range), std::string::npos) << r.args[1] << " -> " << parsed.error;
    }
    // The largest values allowed still give a frame count that fits.
    const auto widest = ParseOptions({"--headless", "--seconds", "1000000", "--dt", "0.0001"});
    // A million seconds at 0.0001 s a step is ten billion frames, more than a 32-bit integer
    // holds; the pair must still be accepted.
    ASSERT_EQ(widest.error, "");
}

}  // namespace
