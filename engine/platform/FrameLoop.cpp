/*
 * Runs all steps on the caller's thread; a refused start skips straight to finish.
 */
#include "engine/platform/FrameLoop.h"

namespace engine {

int FrameLoop::Run(FrameLoopSteps steps) {
    if (steps.start()) {
        while (steps.step()) {
        }
    }
    return steps.finish();
}

}  // namespace engine
