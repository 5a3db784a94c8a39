/*
 * Keeps the input and screen state for the whole process and answers the game's questions about
 * it. Each frame starts with BeginFrame, which ages what the last one left behind; the Push and
 * Set calls then feed in events, and the getters read the result. Screen keeps two sizes, the
 * surface's and an optional picture resolution, and converts density and insets from the first to
 * the second. The state is shared and has no locking, so feeding and reading belong on one thread.
 */
#include "engine/runtime/Input.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {
namespace {
struct InputState {
    // Runs parallel to axisValues: an AxisId's index is the position in both, so they must grow
    // together.
    std::vector<std::string> axisNames;
    std::vector<float> axisValues;
    std::vector<Touch> touches;
    // Held state, which lasts across frames until SetKey releases the key; keysDown holds the
    // presses of the current frame and is emptied by BeginFrame.
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keysDown{};
    std::string text;
    bool textWanted = false;
    // A text field had the focus when this frame began.
    bool textWantedAtStart = false;
};
InputState& S() {
    static InputState s;
    return s;
}
struct ScreenState {
    int width = 540;  // the surface
    int height = 960;
    float dpi = 1.0f;
    int pictureWidth = 0;  // the resolution set; 0: the surface's
    int pictureHeight = 0;
    Screen::Insets insets;  // the surface's pixels
    bool uprightAsked = false;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListener = 0;
} g_screen;
}  // namespace

// A linear search by name. An unknown name is registered with value 0, even when it comes from a
// mere read through the by-name GetAxis.
AxisId Input::Axis(std::string_view name) {
    auto& s = S();
    for (std::size_t i = 0; i < s.axisNames.size(); ++i) {
        if (s.axisNames[i] == name) {
            return {static_cast<int>(i)};
        }
    }
    // Entries are not removed, not even by Clear, so an AxisId stays valid once handed out.
    s.axisNames.emplace_back(name);
    s.axisValues.push_back(0.0f);
    return {static_cast<int>(s.axisNames.size() - 1)};
}

float Input::GetAxis(AxisId id) {
    auto& s = S();
    // Covers a default AxisId, whose index is -1.
    if (id.index < 0 || static_cast<std::size_t>(id.index) >= s.axisValues.size()) {
        return 0.0f;
    }
    return s.axisValues[static_cast<std::size_t>(id.index)];
}

void Input::SetAxis(AxisId id, float value) {
    auto& s = S();
    if (id.index < 0 || static_cast<std::size_t>(id.index) >= s.axisValues.size()) {
        return;
    }
    s.axisValues[static_cast<std::size_t>(id.index)] = std::clamp(value, -1.0f, 1.0f);
}

const std::vector<Touch>& Input::touches() {
    return S().touches;
}

bool Input::GetKey(Key k) {
    return !keyboardTaken() && S().keys[static_cast<std::size_t>(k)];
}
bool Input::GetKeyDown(Key k) {
    return !keyboardTaken() && S().keysDown[static_cast<std::size_t>(k)];
}
bool Input::TextKeyDown(Key k) {
    return S().keysDown[static_cast<std::size_t>(k)];
}
// Looks at both flags so that a focus change inside a frame counts for all of it. If Enter ends an
// edit and textWanted turns false, textWantedAtStart still hides that Enter from GetKeyDown until
// the next BeginFrame.
bool Input::keyboardTaken() {
    const InputState& s = S();
    return s.textWanted || s.textWantedAtStart;
}

void Input::BeginFrame() {
    auto& s = S();
    // Must come before the loop below, which overwrites the phases that mark a touch as finished.
    // Until this call, an ended touch stays in the list so that the frame can see it.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // A finger that sends no event this frame is resting; PushTouch replaces the phase when one
    // arrives.
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
    }
    s.keysDown.fill(false);
    s.text.clear();
    s.textWantedAtStart = s.textWanted;
}

const std::string& Input::inputString() {
    return S().text;
}

bool Input::textInputWanted() {
    return S().textWanted;
}

void Input::SetTextInputWanted(bool wanted) {
    S().textWanted = wanted;
}

void Input::PushText(std::string_view utf8) {
    S().text.append(utf8);
}

void Input::PushTouch(const Touch& t) {
    auto& s = S();
    // One entry per fingerId: a later event in the same frame overwrites the earlier one, while
    // downPosition is carried over unless the finger lands anew.
    for (auto& existing : s.touches) {
        if (existing.fingerId == t.fingerId) {
            // Still beginning (moved within the frame it landed) or going on: it came down where it did.
            const bool landsAgain = t.phase == TouchPhase::Began && existing.phase != TouchPhase::Began;
            const Vec2 down = landsAgain ? t.position : existing.downPosition;
            existing = t;
            existing.downPosition = down;
            return;
        }
    }
    s.touches.push_back(t);
    s.touches.back().downPosition = t.position;
}

void Input::SetKey(Key k, bool down) {
    auto& s = S();
    const auto i = static_cast<std::size_t>(k);
    // Only a change from up to down counts as a press, so repeated down events for a held key add
    // none. A press and release within one frame leaves keysDown set although keys is false again.
    if (down && !s.keys[i]) {
        s.keysDown[i] = true;
    }
    s.keys[i] = down;
}

void Input::Clear() {
    auto& s = S();
    std::fill(s.axisValues.begin(), s.axisValues.end(), 0.0f);
    s.touches.clear();
    s.keys.fill(false);
    s.keysDown.fill(false);
    s.text.clear();
    s.textWanted = false;
    s.textWantedAtStart = false;
}

int Screen::width() {
    return g_screen.pictureWidth > 0 ? g_screen.pictureWidth : g_screen.width;
}
int Screen::height() {
    return g_screen.pictureHeight > 0 ? g_screen.pictureHeight : g_screen.height;
}
float Screen::dpiScale() {
    // A point covers fewer of the picture's pixels than of the surface's when the picture is smaller.
    return g_screen.width > 0 ? g_screen.dpi * static_cast<float>(width()) / static_cast<float>(g_screen.width)
                              : g_screen.dpi;
}
int Screen::surfaceWidth() {
    return g_screen.width;
}
int Screen::surfaceHeight() {
    return g_screen.height;
}
void Screen::Set(int width, int height, float dpiScale) {
    const bool resized = width != g_screen.width || height != g_screen.height;
    g_screen.width = width;
    g_screen.height = height;
    g_screen.dpi = dpiScale;
    // With the size unchanged, the new density is stored but the chosen resolution stays and no
    // listener runs.
    if (!resized) {
        return;
    }
    // Dropped before the listeners run, so they see the new surface size, and a resolution one of
    // them sets is kept.
    g_screen.pictureWidth = 0;
    g_screen.pictureHeight = 0;
    // A copy: a listener may add or remove listeners.
    const auto listeners = g_screen.listeners;
    // A listener removed during this loop still gets this call; one added waits for the next size
    // change.
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}
void Screen::SetResolution(int width, int height) {
    // Stores 0 for both sides or a positive value for both, so width() and height() switch to the
    // surface together.
    const bool surface = width <= 0 || height <= 0 || (width == g_screen.width && height == g_screen.height);
    g_screen.pictureWidth = surface ? 0 : width;
    g_screen.pictureHeight = surface ? 0 : height;
}
// Scales the insets to the picture, then shrinks each opposing pair in proportion if it takes over
// half. For a surface 1000 high, a picture 500 high and insets of 400 and 200, scaling gives 200
// and 100; the room is 250, so they become about 167 and 83.
Screen::Insets Screen::safeInsets() {
    const Insets& in = g_screen.insets;
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    const float sx = g_screen.width > 0 ? w / static_cast<float>(g_screen.width) : 1.0f;
    const float sy = g_screen.height > 0 ? h / static_cast<float>(g_screen.height) : 1.0f;
    // Whatever a platform reports, the game keeps half of each direction to draw its controls in.
    const auto pair = [](float a, float b, float size, float scale, float& outA, float& outB) {
        outA = std::max(0.0f, a) * scale;
        outB = std::max(0.0f, b) * scale;
        const float room = size * 0.5f;
        if (outA + outB > room && outA + outB > 0) {
            const float k = room / (outA + outB);
            outA *= k;
            outB *= k;
        }
    };
    Insets out;
    pair(in.top, in.bottom, h, sy, out.top, out.bottom);
    pair(in.left, in.right, w, sx, out.left, out.right);
    return out;
}
Vec2 Screen::safeSize() {
    const Insets in = safeInsets();
    return {static_cast<float>(width()) - in.left - in.right, static_cast<float>(height()) - in.top - in.bottom};
}
void Screen::SetSafeInsets(const Insets& insets) {
    g_screen.insets = insets;
}
bool Screen::uprightAsked() {
    return g_screen.uprightAsked;
}
void Screen::SetUprightAsked(bool asked) {
    g_screen.uprightAsked = asked;
}
int Screen::AddSurfaceChanged(std::function<void()> listener) {
    // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    const int id = ++g_screen.nextListener;
    g_screen.listeners.emplace_back(id, std::move(listener));
    return id;
}
void Screen::RemoveSurfaceChanged(int id) {
    std::erase_if(g_screen.listeners, [id](const auto& l) { return l.first == id; });
}

}  // namespace engine
