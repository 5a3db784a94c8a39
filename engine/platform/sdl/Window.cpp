#include "engine/platform/sdl/Window.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

#ifdef __EMSCRIPTEN__
// The page's safe-area insets around the canvas, in the canvas's pixels (top, right, bottom, left): what
// CSS env(safe-area-inset-*) says of the viewport (with viewport-fit=cover), less what lies between the
// canvas and the viewport's edges.
EM_JS(void, LurkSafeInsets, (float* out), {
    var canvas = Module['canvas'];
    var probe = document.getElementById('lurk-safe-area');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'lurk-safe-area';
        probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
            'pointer-events:none;padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) ' +
            'env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
        document.body.appendChild(probe);
    }
    var cs = getComputedStyle(probe);
    var r = canvas ? canvas.getBoundingClientRect() : null;
    var vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    var px = function(v) { var n = parseFloat(v); return isFinite(n) ? n : 0; };
    var f = out >> 2;
    if (!r || r.width <= 0 || r.height <= 0) {
        HEAPF32[f] = HEAPF32[f + 1] = HEAPF32[f + 2] = HEAPF32[f + 3] = 0;
        return;
    }
    var sx = canvas.width / r.width, sy = canvas.height / r.height;
    HEAPF32[f] = Math.max(0, px(cs.paddingTop) - r.top) * sy;
    HEAPF32[f + 1] = Math.max(0, px(cs.paddingRight) - (vw - r.right)) * sx;
    HEAPF32[f + 2] = Math.max(0, px(cs.paddingBottom) - (vh - r.bottom)) * sy;
    HEAPF32[f + 3] = Math.max(0, px(cs.paddingLeft) - r.left) * sx;
});

// A touch screen held in landscape: the page shows its "turn your phone upright" screen over the game then
// (the same media query, in the page's style sheet). A desktop browser's window keeps the portrait column.
EM_JS(int, LurkUprightAsked, (), {
    return window.matchMedia && window.matchMedia('(orientation: landscape) and (pointer: coarse)').matches ? 1 : 0;
});
#endif

namespace engine {
namespace {

enum Phase { kBegan, kMoved, kEnded, kCanceled };

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool MapKey(SDL_Scancode sc, Key& out) {
    switch (sc) {
        case SDL_SCANCODE_W:
            out = Key::W;
            return true;
        case SDL_SCANCODE_A:
            out = Key::A;
            return true;
        case SDL_SCANCODE_S:
            out = Key::S;
            return true;
        case SDL_SCANCODE_D:
            out = Key::D;
            return true;
        case SDL_SCANCODE_UP:
            out = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            out = Key::Down;
            return true;
        case SDL_SCANCODE_LEFT:
            out = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            out = Key::Right;
            return true;
        case SDL_SCANCODE_SPACE:
            out = Key::Space;
            return true;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:  // the phone's back button
            out = Key::Escape;
            return true;
        case SDL_SCANCODE_BACKSPACE:
            out = Key::Backspace;
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            out = Key::Enter;
            return true;
        case SDL_SCANCODE_F3:
            out = Key::F3;
            return true;
        default:
            return false;
    }
}

// Creates the window and its context with the current attributes; cleans up after itself on failure.
bool TryCreate(const WindowOptions& o, int samples, SDL_Window*& window, SDL_GLContext& context,
               std::string& error) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= o.resizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= o.highDpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                              o.height, flags);
    if (window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

}  // namespace

namespace {

// What the device covers of the window: a page's CSS safe-area insets; nothing on a desktop (SDL 2.26 has
// no way to ask a phone's window for them).
Screen::Insets PlatformSafeInsets() {
#ifdef __EMSCRIPTEN__
    float v[4] = {0, 0, 0, 0};
    LurkSafeInsets(v);
    return {v[0], v[1], v[2], v[3]};
#else
    return {};
#endif
}

}  // namespace

Window::Window() = default;

Window::~Window() {
    Close();
}

const char* Window::videoDriver() const {
    const char* d = window_ != nullptr ? SDL_GetCurrentVideoDriver() : nullptr;
    return d != nullptr ? d : "";
}

namespace {

// A display server that is busy (a loaded desktop, a test machine's virtual display) can refuse a connection
// for a moment and take the next one. Without a display at all every try fails at once, so asking a few times
// over about a second costs nothing there.
bool StartVideo() {
#ifdef __EMSCRIPTEN__
    // A page's canvas is there or not: asking again would only block the page.
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
#else
    constexpr int kTries = 6;
    constexpr auto kPause = std::chrono::milliseconds(200);
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            return true;
        }
        if (attempt == kTries || std::getenv("DISPLAY") == nullptr) {
            return false;
        }
        std::this_thread::sleep_for(kPause);
    }
#endif
}

}  // namespace

bool Window::Open(const WindowOptions& options) {
    if (window_ != nullptr) {
        LogWarning("Window: already open");
        return true;
    }
    options_ = options;
    // Touches arrive as touches and the mouse as the mouse: no synthetic copies of either.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    if (!options.videoDriver.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str(), SDL_HINT_OVERRIDE);
    }
    if (!StartVideo()) {
        const std::string first = SDL_GetError();
        bool ok = false;
        if (options.videoDriver.empty()) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
            ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (ok) {
                LogWarning("Window: no display (" + first + "); drawing offscreen");
            }
        }
        if (!ok) {
            LogError("Window: cannot start SDL video" +
                (options.videoDriver.empty() ? std::string() : " with driver '" + options.videoDriver + "'") +
                ": " + first);
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            return false;
        }
    }

    std::string error;
    SDL_GLContext context = nullptr;
#ifdef __EMSCRIPTEN__
    SetPagePixels(options.pagePixels);
#endif
    bool created = TryCreate(options, options.msaaSamples, window_, context, error);
    if (!created && options.msaaSamples > 1) {
        const std::string msaaError = error;
        created = TryCreate(options, 0, window_, context, error);
        if (created) {
            LogWarning("Window: no " + std::to_string(options.msaaSamples) + "x multisampling (" + msaaError +
                "); drawing without");
        }
    }
    if (!created) {
        LogError("Window: cannot open a " + std::to_string(options.width) + "x" + std::to_string(options.height) +
            " window with an OpenGL ES 3.0 context (driver " + SDL_GetCurrentVideoDriver() + "): " + error);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return false;
    }
    context_ = context;
    SDL_GL_MakeCurrent(window_, context);
#ifdef __EMSCRIPTEN__
    // A page's frames come at the display's refresh (FrameLoop); a swap interval here would change how the
    // browser schedules them.
    SDL_AddEventWatch(&Window::WatchPage, this);
    WatchGraphics(true);
#else
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        LogWarning(std::string("Window: no vsync (") + SDL_GetError() + ")");
    }
#endif
    samples_ = 0;
    int buffers = 0;
    if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) == 0 && buffers > 0) {
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples_);
    }
    quit_ = false;
    minimised_ = false;
    paused_ = false;
    mouseDown_ = false;
    graphicsLost_ = graphicsRestored_ = false;
    fingerUsed_.fill(false);
    heldCount_ = 0;
    pacer_ = FramePacer{};
    UpdateScreen();
    Log("Window: " + std::to_string(windowW_) + "x" + std::to_string(windowH_) + " (" +
        std::to_string(drawableW_) + "x" + std::to_string(drawableH_) + " pixels), driver " +
        SDL_GetCurrentVideoDriver() + ", OpenGL ES 3.0 context" +
        (samples_ > 1 ? ", " + std::to_string(samples_) + "x multisampling" : std::string()));
    return true;
}

#ifdef __EMSCRIPTEN__
int Window::WatchPage(void* window, SDL_Event* e) {
    // A hidden tab (another tab, another app on a phone) or a page closing is the game sent to the
    // background: it pauses, and so saves, while the page can still write its storage. The tab gets no
    // frames while hidden, so this cannot wait for the next pump.
    const bool hidden = e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN;
    if (hidden || e->type == SDL_APP_TERMINATING) {
        static_cast<Window*>(window)->SetPaused(true);
    }
    return 0;
}
#endif

void Window::Close() {
    if (window_ == nullptr) {
        return;
    }
#ifdef __EMSCRIPTEN__
    SDL_DelEventWatch(&Window::WatchPage, this);
    WatchGraphics(false);
#endif
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

void Window::UpdateScreen() {
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    float dpi = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.0f;
#ifdef __ANDROID__
    // Phones report pixels for both sizes; their density comes from the display (160 dpi = 1 point).
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        dpi = ddpi / 160.0f;
    }
#endif
    Screen::Set(drawableW_, drawableH_, dpi > 0 ? dpi : 1.0f);
    Screen::Insets insets = options_.safeInsets.value_or(PlatformSafeInsets());
    if (options_.safeInsets) {
        // Given in window points, like the window's size.
        const float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.0f;
        const float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1.0f;
        insets = {insets.top * sy, insets.right * sx, insets.bottom * sy, insets.left * sx};
    }
    Screen::SetSafeInsets(insets);
#ifdef __EMSCRIPTEN__
    const bool upright = LurkUprightAsked() != 0;
    if (upright != Screen::uprightAsked()) {
        Log(upright ? "Window: held sideways; the page asks for the phone upright" : "Window: held upright again");
    }
    Screen::SetUprightAsked(upright);
#endif
}

bool Window::SetVsync(bool on) {
    if (window_ == nullptr) {
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A page always draws at the display's refresh.
    return on;
#endif
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
        LogWarning(std::string("Window: cannot turn vsync ") + (on ? "on" : "off") + " (" + SDL_GetError() + ")");
        return false;
    }
    options_.vsync = on;
    return true;
}

void Window::SwapBuffers() {
    if (window_ != nullptr) {
        SDL_GL_SwapWindow(window_);
    }
}

float Window::WaitForNextFrame() {
#ifndef __EMSCRIPTEN__
    // (In a page the browser calls each frame when the display wants one: sleeping would stall the page.)
    pacer_.SetRate(minimised_ ? 10 : options_.paced ? Time::targetFrameRate() : 0);
    const double wait = pacer_.TimeToWait(Now());
    if (wait > 0.0) {
        const double until = Now() + wait;
        // SDL_Delay sleeps in whole milliseconds: it takes the bulk, a precise sleep the remainder.
        const auto ms = static_cast<Uint32>(wait * 1000.0);
        if (ms >= 2) {
            SDL_Delay(ms - 1);
        }
        const double rest = until - Now();
        if (rest > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(rest));
        }
    }
#endif
    return static_cast<float>(pacer_.FrameStarted(Now(), options_.maxFrameSeconds));
}

bool Window::PumpEvents() {
    Input::BeginFrame();
    beganThisPump_.fill(false);
    for (int i = 0; i < heldCount_; ++i) {
        const HeldEnd& h = heldEnds_[static_cast<std::size_t>(i)];
        Input::PushTouch({h.finger, {h.x, h.y}, TouchPhase::Ended});
        if (h.finger > 0) {
            fingerUsed_[static_cast<std::size_t>(h.finger - 1)] = false;
        }
    }
    heldCount_ = 0;
    if (window_ == nullptr) {
        return !quit_;
    }
    // Typed text only while a text field wants it: on a phone this is what brings the keyboard up.
    if (Input::textInputWanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (Input::textInputWanted()) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        HandleEvent(e);
    }
    return !quit_;
}

int Window::FingerSlot(std::int64_t sdlFinger, bool create) {
    for (int i = 0; i < kMaxFingers; ++i) {
        if (fingerUsed_[static_cast<std::size_t>(i)] && fingers_[static_cast<std::size_t>(i)] == sdlFinger) {
            return i + 1;
        }
    }
    if (!create) {
        return -1;
    }
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!fingerUsed_[static_cast<std::size_t>(i)]) {
            fingerUsed_[static_cast<std::size_t>(i)] = true;
            fingers_[static_cast<std::size_t>(i)] = sdlFinger;
            return i + 1;
        }
    }
    return -1;  // more fingers than we track: ignored
}

void Window::Feed(int finger, float x, float y, int phase) {
    const auto f = static_cast<std::size_t>(finger);
    switch (phase) {
        case kBegan:
            beganThisPump_[f] = true;
            Input::PushTouch({finger, {x, y}, TouchPhase::Began});
            break;
        case kMoved:
            // A touch that only began this frame still reads as beginning, wherever it has moved since.
            Input::PushTouch({finger, {x, y}, beganThisPump_[f] ? TouchPhase::Began : TouchPhase::Moved});
            break;
        default:
            if (beganThisPump_[f] && heldCount_ < static_cast<int>(heldEnds_.size())) {
                Input::PushTouch({finger, {x, y}, TouchPhase::Began});
                heldEnds_[static_cast<std::size_t>(heldCount_++)] = {finger, x, y};
                return;  // the slot is freed when the held end goes out
            }
            Input::PushTouch({finger, {x, y}, phase == kEnded ? TouchPhase::Ended : TouchPhase::Canceled});
            if (finger > 0) {
                fingerUsed_[f - 1] = false;
            }
            break;
    }
}

#ifndef __EMSCRIPTEN__
bool Window::TakeGraphicsRestored() {
    return false;
}
#endif

void Window::SetPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    Engine::SendPause(paused);
}

void Window::ReleaseAll() {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        Input::SetKey(static_cast<Key>(k), false);
    }
    // Lifts that happen while another window has focus never reach us: end those touches now.
    std::array<Vec2, kMaxFingers + 1> pos{};
    std::array<int, kMaxFingers + 1> down{};
    int n = 0;
    for (const Touch& t : Input::touches()) {
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled &&
            n < static_cast<int>(down.size())) {
            bool held = false;
            for (int i = 0; i < heldCount_; ++i) {
                held = held || heldEnds_[static_cast<std::size_t>(i)].finger == t.fingerId;
            }
            if (!held) {
                pos[static_cast<std::size_t>(n)] = t.position;
                down[static_cast<std::size_t>(n++)] = t.fingerId;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const Vec2 p = pos[static_cast<std::size_t>(i)];
        Feed(down[static_cast<std::size_t>(i)], p.x, p.y, kCanceled);
    }
    mouseDown_ = false;
}

void Window::HandleEvent(const SDL_Event& e) {
    // Window points (origin top-left) to the picture's pixels (origin bottom-left): the drawable's pixels,
    // or those of the smaller picture the game draws and the window shows scaled.
    const float pw = static_cast<float>(Screen::width()), ph = static_cast<float>(Screen::height());
    const float sx = windowW_ > 0 ? pw / static_cast<float>(windowW_) : 1.0f;
    const float sy = windowH_ > 0 ? ph / static_cast<float>(windowH_) : 1.0f;
    auto px = [&](int x) { return static_cast<float>(x) * sx; };
    auto py = [&](int y) { return ph - static_cast<float>(y) * sy; };

    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreen();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Engine::SendFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ReleaseAll();
                    Engine::SendFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
#ifdef __EMSCRIPTEN__
                // The page's tab shown again after WatchPage paused the game for it.
                case SDL_WINDOWEVENT_SHOWN:
                    SetPaused(false);
                    break;
#endif
                default:
                    break;
            }
            break;
        case SDL_TEXTINPUT:
            Input::PushText(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key k;
            if (e.key.repeat == 0 && MapKey(e.key.keysym.scancode, k)) {
                Input::SetKey(k, e.type == SDL_KEYDOWN);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                Feed(0, px(e.button.x), py(e.button.y), kBegan);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                Feed(0, px(e.motion.x), py(e.motion.y), kMoved);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                Feed(0, px(e.button.x), py(e.button.y), kEnded);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int finger = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) {
                break;
            }
            // Finger positions are fractions of the window.
            const float x = e.tfinger.x * pw;
            const float y = (1.0f - e.tfinger.y) * ph;
            Feed(finger, x, y, e.type == SDL_FINGERDOWN ? kBegan : e.type == SDL_FINGERUP ? kEnded : kMoved);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
