// The frame loop in a browser page: the page's animation frames call the steps.
#include "engine/platform/FrameLoop.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

void OneFrame(void* arg) {
    auto* steps = static_cast<FrameLoopSteps*>(arg);
    if (steps->step()) {
        return;
    }
    emscripten_cancel_main_loop();
    const int code = steps->finish();
    Log("The game has ended (exit code " + std::to_string(code) + ")");
    delete steps;
}

}  // namespace

int FrameLoop::Run(FrameLoopSteps steps) {
    if (!steps.start()) {
        const int code = steps.finish();
        Log("The game has ended (exit code " + std::to_string(code) + ")");
        return code;
    }
    // 0 frames per second: one step per animation frame, at the display's own rate. Not simulating an
    // endless loop: this may be called from a callback of the page (storage loaded), after main returned.
    emscripten_set_main_loop_arg(&OneFrame, new FrameLoopSteps(std::move(steps)), 0, 0);
    return 0;
}

}  // namespace engine
