// The run in three steps (Start, Step, Finish) that a plain loop and a browser page's frames both drive.
#include "app/App.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"
#include "app/Options.h"
#include "engine/platform/FrameLoop.h"
#include "engine/runtime/Log.h"

namespace {

// The options both App tests share. Each test then adds what ends its run: a frame limit, or the
// bot with its levels.
app::Options Headless(const std::string& dataDir) {
    app::Options o;
    o.headless = true;
    o.assetsDir = LURKABOUT_TEST_ASSETS;
    o.dataDir = dataDir;
    return o;
}

TEST(App, StepsExactlyTheFramesAskedForAndFinishesOnce) {
    // Declared before the app, so it is destroyed after it: the data folder outlives the app that
    // was given its path.
    testutil::TempDir dir;
    app::Options o = Headless(dir.path());
    o.frames = 5;
    engine::LogCapture log;
    app::App game(o, "lurkabout");
    EXPECT_EQ(game.DataFolder(), dir.path()) << "the folder the store reads is the one to load first";
    ASSERT_TRUE(game.Start());
    int steps = 0;
    while (game.Step()) {
        ++steps;
        // A Step that never said the run was over would hang the test; this bound fails it
        // instead.
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(steps, 4) << "the fifth frame is the last: its Step says the run is over";
    EXPECT_FALSE(game.Step()) << "no frame after the limit";
    EXPECT_EQ(game.Finish(), 0);
    EXPECT_TRUE(log.Contains("Headless run finished after 5 frames"));
    EXPECT_EQ(game.Finish(), 0);
    EXPECT_EQ(log.Count("Headless run finished"), 1) << "a second Finish ends nothing again";
    EXPECT_FALSE(game.Step());
}

TEST(App, TheBotsRunEndsItselfSaysItsLastLinesAndGivesItsExitCode) {
    app::Options o = Headless("");
    o.autoplay = true;
    // From 1 to 1 is one level, hence "1 of 1" in the log line below. No frame limit is set here,
    // so the bot has to end the run.
    o.levelsFrom = 1;
    o.levelsTo = 1;
    o.blindSeekers = true;
    engine::LogCapture log;
    app::App game(o, "lurkabout");
    EXPECT_EQ(game.DataFolder(), "") << "the bot's throw-away folder needs nothing loaded or kept";
    // Through the same loop a desktop run takes.
    int frames = 0;
    const int code = engine::FrameLoop::Run({[&] { return game.Start(); },
                                             [&] {
                                                 // Counted before Step answers, so the last frame,
                                                 // whose Step returns false, is included; the while
                                                 // loop in the first test leaves it out (4 for 5
                                                 // frames).
                                                 ++frames;
                                                 return game.Step();
                                             },
                                             [&] { return game.Finish(); }});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(log.Contains("Autoplay: 1 of 1 levels won"));
    EXPECT_TRUE(log.Contains("Headless run finished after " + std::to_string(frames) + " frames"))
        << "the frame that saw the bot finish is counted, and no frame runs after it";
}

TEST(FrameLoop, AStartThatFailsStepsNothingAndStillFinishes) {
    int steps = 0;
    bool finished = false;
    const int code = engine::FrameLoop::Run({[] { return false; },
                                             [&] {
                                                 // If Run did call this, the false would end the loop
                                                 // at once: the test would fail on the count, not
                                                 // hang.
                                                 ++steps;
                                                 return false;
                                             },
                                             [&] {
                                                 finished = true;
                                                 // A code other than 0 shows that Run hands back what
                                                 // Finish returns, even after a failed start.
                                                 return 3;
                                             }});
    EXPECT_EQ(code, 3);
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(finished);
}

}  // namespace
