// The window in a browser page: the GL context the page can take away and give back. Browsers drop a
// page's WebGL context when the GPU is short of memory or the tab has long been in the background (phones
// do it often); unless the page says it wants the context back, the canvas stays black for good.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/platform/sdl/Window.h"
#include "engine/runtime/Log.h"

// Read by the page's device pixel ratio (web/PagePixels.js).
EM_JS(void, SetModulePagePixels, (int pixels), { Module['pagePixels'] = pixels; });

namespace engine {

namespace {
constexpr const char* kCanvas = "#canvas";


bool PageVisible() {
    EmscriptenVisibilityChangeEvent status{};
    return emscripten_get_visibility_status(&status) != EMSCRIPTEN_RESULT_SUCCESS || !status.hidden;
}
}  // namespace

void Window::SetPagePixels(int pixels) {
    // Read by the page's device pixel ratio (web/PagePixels.js) whenever the window sizes the canvas.
    SetModulePagePixels(pixels);
}

void Window::WatchGraphics(bool on) {
    emscripten_set_webglcontextlost_callback(kCanvas, on ? this : nullptr, true, on ? &Window::GraphicsLost : nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, on ? this : nullptr, true,
                                                 on ? &Window::GraphicsRestored : nullptr);
}

int Window::GraphicsLost(int /*eventType*/, const void* /*reserved*/, void* window) {
    auto& w = *static_cast<Window*>(window);
    if (!w.graphicsLost_) {
        Log("Window: the page lost its graphics; the game waits for them");
        w.graphicsLost_ = true;
        w.graphicsRestored_ = false;
        // Sent to the background as a phone would send it, so it saves while it cannot be seen.
        w.SetPaused(true);
    }
    return 1;  // prevents the default: the browser gives the context back when it can
}

int Window::GraphicsRestored(int /*eventType*/, const void* /*reserved*/, void* window) {
    auto& w = *static_cast<Window*>(window);
    if (w.graphicsLost_) {
        Log("Window: the page has its graphics back");
        w.graphicsLost_ = false;
        w.graphicsRestored_ = true;
        if (PageVisible()) {
            w.SetPaused(false);
        }
    }
    return 1;
}

bool Window::TakeGraphicsRestored() {
    const bool restored = graphicsRestored_;
    graphicsRestored_ = false;
    return restored;
}

}  // namespace engine
#endif
