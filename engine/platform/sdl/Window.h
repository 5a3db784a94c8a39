#pragma once
// The game's window over SDL2: an OpenGL ES 3.0 context, the event pump that feeds engine::Input,
// engine::Screen and the application events, and frame pacing. The app drives it:
//
//   Window w;
//   if (!w.Open(options)) ...;                       // logs why
//   Engine::GetService<Renderer>().InitGraphics();
//   while (w.PumpEvents() && !Engine::QuitRequested()) {
//       Engine::Step(w.WaitForNextFrame());
//       w.SwapBuffers();
//   }
//   Engine::GetService<Renderer>().ShutdownGraphics();
//   w.Close();
//
// Headless runs never create one. One window at a time.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/sdl/FramePacer.h"
#include "engine/runtime/Input.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title = "Lurkabout";
    // Window size in screen points (portrait by default); the drawable may have more pixels on high-DPI
    // screens.
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    // Multisampling (0 or 1: off). When the driver has no such mode the window opens without it. Off by
    // default: 4 samples halve the frame rate of a software renderer (llvmpipe rounds 2 up to 4), and at
    // phone size the edges they smooth are a pixel's stair-step on a cone's outline or a wall's rim.
    int msaaSamples = 0;
    // Wait for the display's refresh on swap. Off by default: WaitForNextFrame paces to the target rate.
    bool vsync = false;
    // SDL video driver ("x11", "wayland", "offscreen"...); empty: SDL_VIDEODRIVER or SDL's own choice.
    // When that choice fails (no display at all), "offscreen" is tried before giving up.
    std::string videoDriver;
    // No window on screen (tests); the GL context works the same.
    bool hidden = false;
    // WaitForNextFrame waits for the next frame at the target rate; off, it never waits (a measurement of
    // what a frame costs).
    bool paced = true;
    // Longest frame time WaitForNextFrame reports, seconds.
    float maxFrameSeconds = 0.1f;
    // In a browser page: the most pixels the canvas has (0: one for each of the screen's); a phone's screen
    // is drawn with fewer and the browser scales the canvas onto it. No effect on the desktop.
    int pagePixels = 0;
    // The safe area's insets to report (window points: a notch's rows, a home indicator's), in place of
    // what the platform says: a page reads its CSS safe-area insets, a desktop has none.
    std::optional<Screen::Insets> safeInsets;
};

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window and its current GLES 3.0 context. False, with one log line saying why, on failure.
    bool Open(const WindowOptions& options = {});
    // Handles pending events: touches and the mouse (finger 0) and keys into Input, size into Screen,
    // focus into Engine::SendFocus, minimise/background into Engine::SendPause. Call once a frame, before
    // Engine::Step. Returns false once the window was asked to close.
    bool PumpEvents();
    // Shows the frame drawn since the last swap.
    void SwapBuffers();
    // Sleeps until the next frame is due at Time::targetFrameRate() (10 frames per second while
    // minimised) and returns the real seconds since the previous frame, for Engine::Step. In a browser page it
    // never sleeps: the page's animation frames come when the display wants one (FrameLoop).
    float WaitForNextFrame();
    void Close();
    // Turns waiting for the display's refresh on swap on or off; false when the driver refuses.
    bool SetVsync(bool on);

    // In a browser page the GL context can be taken away (a phone short of memory, a tab long in the
    // background): from the loss until the page gives it back there is nothing to draw on, and the game
    // is sent to the background (it saves). Never on the desktop.
    bool graphicsLost() const { return graphicsLost_; }
    // True once after the page gave a lost context back: the renderer then replaces its device.
    bool TakeGraphicsRestored();

    bool isOpen() const { return window_ != nullptr; }
    bool quitRequested() const { return quit_; }
    bool minimised() const { return minimised_; }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    // Samples per pixel actually obtained (0: no multisampling).
    int msaaSamples() const { return samples_; }
    // The SDL video driver in use, or "" when closed.
    const char* videoDriver() const;

  private:
    void HandleEvent(const SDL_Event& e);
    void UpdateScreen();
    void SetPaused(bool paused);
    void ReleaseAll();
    // In a browser page: sees a hidden tab or a closing page as the event comes, between frames (a hidden
    // tab gets no frames to read it in).
    static int WatchPage(void* window, SDL_Event* e);
    // In a browser page: keeps the context when the page loses it (WindowPage.cpp).
    void WatchGraphics(bool on);
    static void SetPagePixels(int pixels);
    static int GraphicsLost(int eventType, const void* reserved, void* window);
    static int GraphicsRestored(int eventType, const void* reserved, void* window);
    int FingerSlot(std::int64_t sdlFinger, bool create);
    void Feed(int finger, float xPixels, float yPixels, int phase);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    WindowOptions options_;
    FramePacer pacer_;
    int windowW_ = 0, windowH_ = 0;
    int drawableW_ = 0, drawableH_ = 0;
    int samples_ = 0;
    bool quit_ = false;
    bool minimised_ = false;
    bool paused_ = false;
    bool mouseDown_ = false;
    bool graphicsLost_ = false;
    bool graphicsRestored_ = false;

    // Touch fingers get small ids from 1 (0 is the mouse).
    static constexpr int kMaxFingers = 10;
    std::array<std::int64_t, kMaxFingers> fingers_{};
    std::array<bool, kMaxFingers> fingerUsed_{};
    // A finger that went down and up within one pump: its end is held back to the next pump, so the frame
    // still sees it begin.
    struct HeldEnd {
        int finger;
        float x, y;
    };
    std::array<HeldEnd, kMaxFingers + 1> heldEnds_{};
    int heldCount_ = 0;
    std::array<bool, kMaxFingers + 1> beganThisPump_{};
};

}  // namespace engine
