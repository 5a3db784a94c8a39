#pragma once
// Frame pacing as plain arithmetic on a clock, so it can be checked without waiting. Frames are due at
// fixed deadlines one period apart. A frame that waited for its deadline and woke a little after it keeps
// the rhythm, so oversleeps do not add up; a frame whose own work ran past the next deadline moves the
// schedule instead, so the one after it gets a whole period too rather than a short one that catches up.
namespace engine {

class FramePacer {
  public:
    // Frames per second (<= 0: unpaced, every frame is due at once).
    void SetRate(int framesPerSecond);
    double period() const { return period_; }

    // Seconds to sleep before the next frame is due, at time `now` (seconds on any steady clock), once the
    // last frame's work is done.
    double TimeToWait(double now);
    // Records that a frame starts at `now`; returns the real seconds since the previous frame started
    // (0 for the first), capped at `maxDelta` so a stall (a breakpoint, a minimised window) does not
    // become one giant step.
    double FrameStarted(double now, double maxDelta);

  private:
    double period_ = 1.0 / 90.0;
    double deadline_ = -1;  // when the next frame is due; < 0 before the first frame
    double last_ = -1;
    bool ranLong_ = false;  // the last frame's work ended past its deadline (TimeToWait saw it)
};

}  // namespace engine
