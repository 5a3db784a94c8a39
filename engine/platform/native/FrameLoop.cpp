// The frame loop on a desktop: the steps run back to back until one says the game is over.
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
