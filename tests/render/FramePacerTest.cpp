// Frame pacing on a pretend clock: no waiting in tests.
#include <gtest/gtest.h>

#include "engine/platform/sdl/FramePacer.h"

using namespace engine;

TEST(FramePacerTest, FramesAreDueOnePeriodApartWithoutDrift) {
    FramePacer p;
    p.SetRate(90);
    const double period = 1.0 / 90.0;
    EXPECT_EQ(p.TimeToWait(100.0), 0.0) << "the first frame is due at once";
    EXPECT_EQ(p.FrameStarted(100.0, 0.1), 0.0);
    EXPECT_NEAR(p.TimeToWait(100.004), period - 0.004, 1e-9);
    // Each frame oversleeps by 1 ms; the deadlines stay on the 90 Hz grid instead of sliding.
    double now = 100.0;
    for (int i = 1; i <= 90; ++i) {
        now = 100.0 + i * period + 0.001;
        EXPECT_NEAR(p.FrameStarted(now, 0.1), i == 1 ? period + 0.001 : period, 1e-9);
    }
    EXPECT_NEAR(p.TimeToWait(now), period - 0.001, 1e-9);
}

TEST(FramePacerTest, ALongStallRestartsTheScheduleAndIsCapped) {
    FramePacer p;
    p.SetRate(90);
    p.FrameStarted(0.0, 0.1);
    // Half a second lost (a breakpoint): no burst of catch-up frames afterwards, and the step is capped.
    EXPECT_NEAR(p.FrameStarted(0.5, 0.1), 0.1, 1e-12);
    EXPECT_NEAR(p.TimeToWait(0.5), 1.0 / 90.0, 1e-9);
}

TEST(FramePacerTest, RateChangesAndUnpacedRuns) {
    FramePacer p;
    p.SetRate(30);
    EXPECT_NEAR(p.period(), 1.0 / 30.0, 1e-12);
    p.FrameStarted(1.0, 0.1);
    EXPECT_NEAR(p.TimeToWait(1.0), 1.0 / 30.0, 1e-9);
    p.SetRate(0);
    p.FrameStarted(1.001, 0.1);
    EXPECT_EQ(p.TimeToWait(1.001), 0.0);
    EXPECT_EQ(p.TimeToWait(5.0), 0.0);
}
