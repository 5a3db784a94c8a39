#pragma once
// Input state of the current frame, fed by the platform layer (or by tests and the autoplay) before the
// frame's updates. Positions are in screen pixels with the origin at the bottom-left corner.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Contract.h"
#include "engine/runtime/Math.h"

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
    // Where the finger came down. Kept by PushTouch (whatever is given here): a finger that lands and moves
    // before the frame reads it begins at `position` yet came down here.
    Vec2 downPosition{0, 0};
};

// Keys the game reads; the platform maps its key codes onto these.
enum class Key : std::uint8_t { W, A, S, D, Up, Down, Left, Right, Space, Escape, Enter, F3, Backspace, Count };

// Index of a named axis; look it up once, read it every frame without a string compare.
struct AxisId {
    int index = -1;
};

class Input {
  public:
    // Named axes in [-1, 1] ("Mouse X", "Mouse Y" for the joystick). Unknown names read 0.
    static AxisId Axis(std::string_view name);
    static float GetAxis(AxisId id);
    static float GetAxis(std::string_view name) { return GetAxis(Axis(name)); }
    static void SetAxis(AxisId id, float value);
    static void SetAxis(std::string_view name, float value) { SetAxis(Axis(name), value); }

    // Touches of this frame (the mouse counts as finger 0).
    static const std::vector<Touch>& touches();
    static int touchCount() { return static_cast<int>(touches().size()); }
    static const Touch& GetTouch(int i) {
        LURK_EXPECT(i >= 0 && static_cast<std::size_t>(i) < touches().size(), "touch index out of range");
        return touches()[static_cast<std::size_t>(i)];
    }

    // Held, and pressed this frame. Both read nothing while a text field has the keyboard (keyboardTaken).
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    // The keyboard is a focused text field's this frame (it had the focus as the frame began, or has it
    // now): typing in it must not steer, press or pause anything behind it, and the key that ends the edit
    // must not act once more when the field lets go.
    static bool keyboardTaken();
    // Pressed this frame, as the text field that has the keyboard reads it.
    static bool TextKeyDown(Key k);

    // Text typed this frame (UTF-8), as the platform's text input composed it; empty while no text field has
    // asked for text input.
    static const std::string& inputString();
    // Whether a text field wants typed text (the platform then turns its text input, or a phone's keyboard,
    // on). Text fields set it when they take and lose the focus.
    static bool textInputWanted();
    static void SetTextInputWanted(bool wanted);

    // Feeding (platform, tests, autoplay). BeginFrame drops ended touches and clears the "down" edges; call
    // it before feeding this frame's events.
    static void BeginFrame();
    static void PushTouch(const Touch& t);
    static void SetKey(Key k, bool down);
    // Appends typed text to this frame's inputString.
    static void PushText(std::string_view utf8);
    // Forgets everything (axes to 0, no touches, no keys).
    static void Clear();
};

// The picture the game draws, in pixels, and its density. It is the drawable surface (the window) unless
// the game set a resolution: then the picture is drawn at that size and scaled to the surface, and every
// screen position the game sees (touches, layout, cameras) is in the picture's pixels.
class Screen {
  public:
    // How far in from each edge the picture is covered or cut by the device: a notch or camera hole, rounded
    // corners, a home indicator. Pixels of the picture; all 0 on a desktop.
    struct Insets {
        float top = 0;
        float right = 0;
        float bottom = 0;
        float left = 0;
        bool operator==(const Insets&) const = default;
    };

    static int width();
    static int height();
    // Pixels of the picture per density-independent point (1 on a desktop monitor at 96 dpi).
    static float dpiScale();
    // The drawable surface itself, pixels.
    static int surfaceWidth();
    static int surfaceHeight();
    // The picture is drawn at another size than the surface's, and scaled to it.
    static bool scaled() { return width() != surfaceWidth() || height() != surfaceHeight(); }
    // The safe area's insets in the picture's pixels (the surface's, scaled with the picture), each at least
    // 0 and together leaving at least half the picture in each direction.
    static Insets safeInsets();
    // The picture less its insets: the part the game's controls and texts keep to (pixels).
    static Vec2 safeSize();
    // The platform covers the game with its own screen asking for the phone to be held upright (a page on a
    // touch screen held in landscape); the game pauses a running level meanwhile.
    static bool uprightAsked();
    static void SetUprightAsked(bool asked);

    // The platform: the surface is width × height pixels, dpiScale pixels per point. A new size drops the
    // resolution set and tells the listeners.
    static void Set(int width, int height, float dpiScale = 1.0f);
    // The platform: the safe area's insets in the surface's pixels. Kept when the surface changes size (the
    // platform says them again when they change).
    static void SetSafeInsets(const Insets& insets);
    // The game: draw the picture at width × height (pixels, 1 or more) and scale it to the surface, as a
    // phone switches its display mode; kept until the surface changes size. The surface's own size, or
    // 0 × 0, draws at the surface again.
    static void SetResolution(int width, int height);
    // Called after the surface changed size (from Set), in the order added; returns an id for removal.
    static int AddSurfaceChanged(std::function<void()> listener);
    static void RemoveSurfaceChanged(int id);
};

}  // namespace engine
