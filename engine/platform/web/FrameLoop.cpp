// The frame loop in a browser page: the page's animation frames call the steps.
#include "engine/platform/FrameLoop.h"
#include "engine/platform/PersistentFolder.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "engine/runtime/Log.h"

namespace engine {
namespace {

// The run's last lines: its exit code, then (once the browser holds them) the stored files.
int End(FrameLoopSteps& steps) {
    const int code = steps.finish();
    Log("The game has ended (exit code " + std::to_string(code) + ")");
    PersistentFolder::SayWhenStored();
    return code;
}

void OneFrame(void* arg) {
    auto* steps = static_cast<FrameLoopSteps*>(arg);
    if (steps->step()) {
        return;
    }
    emscripten_cancel_main_loop();
    End(*steps);
    delete steps;
}

}  // namespace

int FrameLoop::Run(FrameLoopSteps steps) {
    if (!steps.start()) {
        return End(steps);
    }
    // 0 frames per second: one step per animation frame, at the display's own rate. Not simulating an
    // endless loop: this may be called from a callback of the page (storage loaded), after main returned.
    emscripten_set_main_loop_arg(&OneFrame, new FrameLoopSteps(std::move(steps)), 0, 0);
    return 0;
}

}  // namespace engine
