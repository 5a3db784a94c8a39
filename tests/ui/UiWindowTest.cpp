// The UI drawn for real: a GLES 3.0 window (under Xvfb, or SDL's offscreen driver without a display), the UI
// pass handing its quads to the renderer's overlay, pixels read back before the swap.
//
// Pixels are read with GL directly: the renderer's screenshot picture type shares its name with the UI's
// Image component, so this file never names either and its scenes are built in UiWindowScene.cpp.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "UiWindowScene.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

struct Rgb {
    int r, g, b;
};

class UiWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        WindowOptions o;
        o.title = "Lurkabout UI tests";
        o.hidden = true;
        o.msaaSamples = 0;
        ASSERT_TRUE(window_.Open(o));
        ASSERT_TRUE(Engine::GetService<Renderer>().InitGraphics());
    }
    void TearDown() override {
        Engine::Reset();  // objects (and their textures) go first, while the context is current
        window_.Close();
    }
    // One frame; `touch` (if any) is fed after the window's own events, as the app's loop would.
    void Frame(const Touch* touch = nullptr) {
        window_.PumpEvents();
        if (touch != nullptr) {
            Input::PushTouch(*touch);
        }
        Engine::Step(1.0f / 60.0f);
    }
    static Rgb At(Vec2 screen) {
        std::uint8_t px[4] = {0, 0, 0, 0};
        glReadPixels(static_cast<GLint>(screen.x), static_cast<GLint>(screen.y), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }
    void Swap() { window_.SwapBuffers(); }
    Window window_;
};

TEST_F(UiWindowTest, PanelsButtonsAndTextsShowOnTheScreen) {
    const uiwindow::PanelScene scene = uiwindow::BuildPanelScene();
    Canvas* c = scene.canvas;
    Button* play = scene.play;
    Frame();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float s = c->scaleFactor();
    const Rgb red = At({w * 0.1f, h * 0.9f});
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 60);
    const Vec2 button = RectOf(play->gameObject()).ScreenRect().center();
    EXPECT_NEAR(button.y, 400 * s, 1.0f);
    const Rgb blue = At(button);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 60);
    // Somewhere across the label's middle row there is white (glyphs drawn over the red).
    int white = 0;
    for (float x = w * 0.25f; x < w * 0.75f; x += 1) {
        const Rgb p = At({x, h * 0.75f});
        white += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
    }
    EXPECT_GT(white, 10);
    Swap();
}

TEST_F(UiWindowTest, ATapPressesAndClicksAButton) {
    Button* play = uiwindow::BuildPanelScene().play;
    int clicks = 0;
    play->AddListener([&] { ++clicks; });
    Frame();
    Swap();
    const Vec2 at = RectOf(play->gameObject()).ScreenRect().center();
    const Rgb before = At(at);
    Touch t{0, at, TouchPhase::Began};
    Frame(&t);
    const Rgb pressed = At(at);
    Swap();
    EXPECT_LT(pressed.b, before.b);  // darker while held
    t.phase = TouchPhase::Ended;
    Frame(&t);
    Swap();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
