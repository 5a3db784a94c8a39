#include "engine/platform/sdl/FramePacer.h"

#include <algorithm>

namespace engine {

void FramePacer::SetRate(int framesPerSecond) {
    period_ = framesPerSecond > 0 ? 1.0 / framesPerSecond : 0.0;
}

double FramePacer::TimeToWait(double now) {
    if (period_ <= 0.0 || deadline_ < 0.0) {
        return 0.0;
    }
    ranLong_ = now > deadline_;
    return std::max(0.0, deadline_ - now);
}

double FramePacer::FrameStarted(double now, double maxDelta) {
    const double dt = last_ < 0.0 ? 0.0 : std::clamp(now - last_, 0.0, maxDelta);
    last_ = now;
    if (period_ <= 0.0) {
        deadline_ = now;
        return dt;
    }
    if (deadline_ < 0.0 || ranLong_ || now - deadline_ > period_) {
        // First frame; the last one's work ran past its deadline; or more than a whole frame late (a stall):
        // start the schedule again from here.
        deadline_ = now + period_;
    } else {
        // On time, or woken slightly late from the wait: keep the rhythm.
        deadline_ += period_;
    }
    ranLong_ = false;
    return dt;
}

}  // namespace engine
