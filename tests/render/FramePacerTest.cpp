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

TEST(FramePacerTest, AFrameThatRanLongIsFollowedByAWholePeriodNotACatchUp) {
    FramePacer p;
    p.SetRate(90);
    const double period = 1.0 / 90.0;
    p.FrameStarted(0.0, 0.1);
    // This frame's work takes 15 ms, past its deadline at 11.1 ms: no wait.
    EXPECT_EQ(p.TimeToWait(0.015), 0.0);
    EXPECT_NEAR(p.FrameStarted(0.015, 0.1), 0.015, 1e-12);
    // The next one is due a whole period after it, not at 22.2 ms (7 ms later, catching up).
    EXPECT_NEAR(p.TimeToWait(0.017), period - 0.002, 1e-9);
    // From there frames that wait, and wake 0.5 ms late, keep the new rhythm without drifting.
    double now = 0.015;
    for (int i = 1; i <= 20; ++i) {
        const double due = 0.015 + i * period;
        EXPECT_NEAR(p.TimeToWait(now + 0.002), due - now - 0.002, 1e-9) << "frame " << i;
        now = due + 0.0005;
        EXPECT_NEAR(p.FrameStarted(now, 0.1), i == 1 ? period + 0.0005 : period, 1e-9) << "frame " << i;
    }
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
