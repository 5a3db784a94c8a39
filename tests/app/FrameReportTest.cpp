// The frame report on a pretend clock: what a stretch of a running level cost, said once when it ends.
#include "app/FrameReport.h"

#include <gtest/gtest.h>

namespace {

constexpr double kPeriod = 1.0 / 90.0;

TEST(FrameReportTest, SaysWhatTheFramesOfARunningLevelCostWhenItStops) {
    app::FrameReport report;
    double now = 10.0, cpu = 3.0;
    // Frames before the level runs (the home screen) are not counted.
    const app::FrameReport::Drawn home{500, 9};
    for (int i = 0; i < 5; ++i, now += 0.1) {
        EXPECT_EQ(report.FrameStarted(false, {now, cpu}, home, kPeriod), "");
    }
    // 100 frames: 98 of 10 ms and 8 ms of processor time, one of 16 ms (on time: under 1.5 periods), one of
    // 40 ms (a hitch); 1.036 s in all. Each frame reports what it drew when the next one starts: the first
    // running frame's figures arrive with the second.
    for (int i = 0; i < 100; ++i) {
        const app::FrameReport::Drawn last = i == 0 ? home : app::FrameReport::Drawn{20000 + (i % 2) * 1000, 50};
        EXPECT_EQ(report.FrameStarted(true, {now, cpu}, last, kPeriod), "") << "nothing while the level runs";
        now += i == 20 ? 0.016 : i == 50 ? 0.040 : 0.010;
        cpu += 0.008;
    }
    EXPECT_EQ(report.FrameStarted(false, {now, cpu}, {20000, 50}, kPeriod),
              "Frames: 100 while the level ran, 96.5 fps, 8.00 CPU ms a frame, slowest 40.0 ms, 1 late, "
              "20500 triangles and 50.0 draw calls a frame");
    EXPECT_EQ(report.FrameStarted(false, {now + 0.01, cpu}, home, kPeriod), "") << "said once";
}

TEST(FrameReportTest, EachStretchIsReportedOnItsOwn) {
    app::FrameReport report;
    double now = 0.0;
    for (int stretch = 0; stretch < 2; ++stretch) {
        const double frame = stretch == 0 ? 0.020 : 0.010;
        for (int i = 0; i < 10; ++i, now += frame) {
            report.FrameStarted(true, {now, 0.0}, {stretch == 0 ? 300 : 100, 3}, kPeriod);
        }
        const std::string line = report.FrameStarted(false, {now, 0.0}, {stretch == 0 ? 300 : 100, 3}, kPeriod);
        EXPECT_EQ(line, stretch == 0 ? "Frames: 10 while the level ran, 50.0 fps, 0.00 CPU ms a frame, slowest 20.0 "
                                       "ms, 10 late, 300 triangles and 3.0 draw calls a frame"
                                     : "Frames: 10 while the level ran, 100.0 fps, 0.00 CPU ms a frame, slowest "
                                       "10.0 ms, 0 late, 100 triangles and 3.0 draw calls a frame");
        now += 1.0;  // a popup between the attempts
    }
}

}  // namespace
