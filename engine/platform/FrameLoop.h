#pragma once
// Who drives the frames. On the desktop the caller's thread loops; in a browser page the page's animation
// frames call each step (the browser paces them to the display, and nothing may block it between two), so
// Run returns before the first frame and the process lives on in the page.
#include <functional>

namespace engine {

struct FrameLoopSteps {
    // Everything before the first frame; false ends the run at once (finish still runs).
    std::function<bool()> start;
    // One frame; false once the run is over.
    std::function<bool()> step;
    // The run's end; gives the exit code.
    std::function<int()> finish;
};

class FrameLoop {
  public:
    // Desktop: start, step until done, finish; returns finish's code. Browser: hands the steps to the page
    // and returns 0; the page logs the exit code when the run ends.
    static int Run(FrameLoopSteps steps);
};

}  // namespace engine
