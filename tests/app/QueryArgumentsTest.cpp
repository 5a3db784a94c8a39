#include "app/QueryArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

using Args = std::vector<std::string>;

struct Case {
    const char* query;
    Args arguments;
    Args ignored;
};

TEST(QueryArguments, ReadsAPageQueryAsTheCommandLine) {
    const Case cases[] = {
        {"?autoplay=1&levels=1-3&seed=7", {"--autoplay", "--levels", "1-3", "--seed", "7"}, {}},
        {"autoplay=1&levels=1-3", {"--autoplay", "--levels", "1-3"}, {}},  // no '?'
        {"", {}, {}},
        {"?", {}, {}},
        // Switches: off only when said so.
        {"?cheats&stats=&blind-seekers=true&debug-lines=yes", {"--cheats", "--stats", "--blind-seekers",
                                                              "--debug-lines"}, {}},
        {"?autoplay=0&cheats=false", {}, {}},
        // Values percent-decoded, '+' a space; a stray '%' kept.
        {"?data-dir=%2Fmy+games%2Flurk&ads=no%fill", {"--data-dir", "/my games/lurk", "--ads", "no%fill"}, {}},
        {"?seed=7%", {"--seed", "7%"}, {}},
        // Empty pairs skipped; an empty value passed on for the option to refuse.
        {"?&&level=4&&levels=", {"--level", "4", "--levels", ""}, {}},
        // What a page cannot use, and what is no option at all, is left out.
        {"?screenshot=a.png&size=9x9&utm_source=mail&autoplay=1&help",
         {"--autoplay"},
         {"screenshot", "size", "utm_source", "help"}},
        // Order kept: a later value wins in the parser, as on the command line.
        {"?seed=1&seed=2", {"--seed", "1", "--seed", "2"}, {}},
    };
    for (const Case& c : cases) {
        const app::QueryArguments q = app::ArgumentsFromQuery(c.query);
        EXPECT_EQ(q.arguments, c.arguments) << c.query;
        EXPECT_EQ(q.ignored, c.ignored) << c.query;
    }
}

TEST(QueryArguments, EveryOptionItPassesIsOneTheCommandLineKnows) {
    const char* query =
        "?autoplay&blind-seekers&cheats&debug-lines&stats&demo&headless&levels=1-3&level=2&seed=7&attempts=2"
        "&seconds=3&dt=0.02&ads=flaky&msaa=2&log-level=warning&data-dir=/d&scene-pixels=500000&page-pixels=250000";
    const app::ParseResult r = app::ParseOptions(app::ArgumentsFromQuery(query).arguments);
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.options.autoplay && r.options.cheats && r.options.headless && r.options.demo);
    EXPECT_EQ(r.options.levelsFrom, 1);
    EXPECT_EQ(r.options.levelsTo, 3);
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/d");
    EXPECT_EQ(r.options.scenePixels, 500000);
    EXPECT_EQ(r.options.pagePixels, 250000);
    EXPECT_EQ(app::ParseOptions(app::ArgumentsFromQuery("?map-view=5").arguments).options.mapView, 5);
    const app::ParseResult daily =
        app::ParseOptions(app::ArgumentsFromQuery("?autoplay=1&daily=2027-01-04&reroll=1").arguments);
    EXPECT_EQ(daily.error, "");
    ASSERT_TRUE(daily.options.daily);
    EXPECT_EQ(daily.options.daily->ToString(), "2027-01-04");
    EXPECT_EQ(daily.options.reroll, 1);
    // And a bad value is refused exactly as the command line refuses it.
    EXPECT_NE(app::ParseOptions(app::ArgumentsFromQuery("?levels=abc").arguments).error.find("--levels"),
              std::string::npos);
}

}  // namespace
