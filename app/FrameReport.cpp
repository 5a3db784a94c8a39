#include "app/FrameReport.h"

#include <algorithm>
#include <cstdio>

namespace app {

std::string FrameReport::FrameStarted(bool running, double now, double cpu, double period) {
    if (running_) {
        // The frame that started at last_ has ended now.
        const double frame = now - last_;
        ++frames_;
        slowest_ = std::max(slowest_, frame);
        // Half a period over: at the display's rate that frame showed as a hitch.
        if (period > 0 && frame > 1.5 * period) {
            ++late_;
        }
        last_ = now;
    }
    if (running && !running_) {
        running_ = true;
        start_ = last_ = now;
        cpuStart_ = cpu;
        frames_ = late_ = 0;
        slowest_ = 0;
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
    char line[200];
    std::snprintf(line, sizeof line,
                  "Frames: %ld while the level ran, %.1f fps, %.2f CPU ms a frame, slowest %.1f ms, %ld late",
                  frames_, static_cast<double>(frames_) / seconds, (cpu - cpuStart_) * 1000.0 / frames_,
                  slowest_ * 1000.0, late_);
    return line;
}

}  // namespace app
