#pragma once
// What the frames of a level cost in a window: from the first frame a level runs to the first frame it no
// longer does (won, lost, left), the frames per second, the processor time of every thread a frame (the
// software renderer's included) and the frames that came late. One log line a stretch, so a run that plays
// levels says what each one cost. Plain arithmetic on the clocks it is given, so it can be checked without
// waiting.
#include <string>

namespace app {

class FrameReport {
  public:
    // A frame starts at `now` (seconds, any steady clock) with the process having used `cpu` seconds of
    // processor time so far, while a level is `running` or not. Returns the report of the stretch of running
    // frames that just ended, else an empty string.
    std::string FrameStarted(bool running, double now, double cpu, double period);

  private:
    bool running_ = false;
    double start_ = 0, cpuStart_ = 0, last_ = 0;
    long frames_ = 0;
    long late_ = 0;
    double slowest_ = 0;
};

}  // namespace app
