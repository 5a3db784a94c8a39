#pragma once
// What the frames of a level cost in a window: from the first frame a level runs to the first frame it no
// longer does (won, lost, left), the frames per second, the processor time of every thread a frame (the
// software renderer's included), the frames that came late, and the triangles and draw calls a frame. One log line a stretch, so a run that plays
// levels says what each one cost. Plain arithmetic on the clocks it is given, so it can be checked without
// waiting.
#include <string>

namespace app {

class FrameReport {
  public:
    struct Clocks {
        double now = 0;  // seconds, any steady clock
        double cpu = 0;  // processor seconds the process has used so far
    };
    // What the frame that just ended drew.
    struct Drawn {
        int triangles = 0;
        int drawCalls = 0;
    };

    // A frame starts, while a level is `running` or not, after the one that drew `last`. Returns the report
    // of the stretch of running frames that just ended, else an empty string.
    std::string FrameStarted(bool running, const Clocks& clocks, const Drawn& last, double period);

  private:
    bool running_ = false;
    double start_ = 0, cpuStart_ = 0, last_ = 0;
    long frames_ = 0;
    long late_ = 0;
    double slowest_ = 0;
    double triangles_ = 0, drawCalls_ = 0;
};

}  // namespace app
