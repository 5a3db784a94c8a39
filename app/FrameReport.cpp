/*
 * Splits a run into stretches during which a level runs, and sums each into one line of averages.
 * A call first closes the frame begun by the previous call, then opens, continues or ends a
 * stretch, so it must come once per frame with clocks that never go back.
 */
#include "app/FrameReport.h"

#include <algorithm>
#include <cstdio>

namespace app {

std::string FrameReport::FrameStarted(bool running, const Clocks& clocks, const Drawn& last, double period) {
    const double now = clocks.now, cpu = clocks.cpu;
    if (running_) {
        // The frame that started at last_ has ended now.
        const double frame = now - last_;
        ++frames_;
        slowest_ = std::max(slowest_, frame);
        // Half a period over: at the display's rate that frame showed as a hitch.
        if (period > 0 && frame > 1.5 * period) {
            ++late_;
        }
        triangles_ += last.triangles;
        drawCalls_ += last.drawCalls;
        last_ = now;
    }
    // Opening comes after the sums above: here `last` still describes a frame drawn before the
    // stretch.
    if (running && !running_) {
        running_ = true;
        start_ = last_ = now;
        cpuStart_ = cpu;
        frames_ = late_ = 0;
        slowest_ = triangles_ = drawCalls_ = 0;
        return {};
    }
    if (running || !running_) {
        return {};
    }
    running_ = false;
    const double seconds = now - start_;
    if (frames_ == 0 || seconds <= 0) {
        return {};
    }
    char line[256];
    const double frames = static_cast<double>(frames_);
    std::snprintf(line, sizeof line,
                  "Frames: %ld while the level ran, %.1f fps, %.2f CPU ms a frame, slowest %.1f ms, %ld late, "
                  "%.0f triangles and %.1f draw calls a frame",
                  frames_, frames / seconds, (cpu - cpuStart_) * 1000.0 / frames, slowest_ * 1000.0, late_,
                  triangles_ / frames, drawCalls_ / frames);
    return line;
}

}  // namespace app
