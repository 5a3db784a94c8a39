// The sandbox scene in a real window (run under Xvfb): it draws a varied picture, and a click synthesised as
// a window event goes through the event pump and the tap routing to the button's listener.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "app/Demo.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

// Gives each test a fresh engine, a real 540 by 960 window and the sandbox scene. The tests
// advance time themselves through Frame.
class DemoWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        WindowOptions wo;
        wo.width = 540;
        wo.height = 960;
        // The window comes before the renderer's graphics, which draw into it. A failed ASSERT
        // leaves SetUp, and the test body is then not run.
        ASSERT_TRUE(window.Open(wo));
        ASSERT_TRUE(Engine::GetService<Renderer>().InitGraphics());
        app::RegisterDemoScene();
        SceneManager::LoadScene(app::kDemoScene);
    }
    void TearDown() override {
        // Undoes SetUp backwards: graphics are released while the window is still open and before
        // the reset of the engine the renderer is fetched from.
        Engine::GetService<Renderer>().ShutdownGraphics();
        Engine::Reset();
        window.Close();
    }
    void Frame() {
        // Pumped before the step, so an event pushed by Mouse is handled in the very next Frame.
        window.PumpEvents();
        Engine::Step(1.0f / 90.0f);
        window.SwapBuffers();
    }
    void Mouse(Uint32 type, Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.windowID = 0;
        // SDL counts window points from the top.
        e.button.x = static_cast<int>(screen.x);
        // Engine screen coordinates count from the bottom, so y is flipped: at a height of 960, y
        // = 5 becomes 955.
        e.button.y = static_cast<int>(static_cast<float>(Screen::height()) - screen.y);
        SDL_PushEvent(&e);
    }
    Window window;
};

TEST_F(DemoWindowTest, DrawsAVariedPicture) {
    // Thirty frames of 1/90 s give the scene a third of a second of game time before the picture
    // is read.
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    engine::Picture frame;
    ASSERT_TRUE(Engine::GetService<Renderer>().ReadFrame(frame));
    ASSERT_EQ(frame.width, 540);
    std::set<unsigned> colours;
    for (int y = 0; y < frame.height; y += 8) {
        for (int x = 0; x < frame.width; x += 8) {
            const Color c = frame.At(x, y);
            // Samples every eighth pixel and cuts each channel to 16 levels, so slight shading
            // differences do not count as new colours. The channels are packed into one number:
            // (1, 0.5, 0) gives 15, 7 and 0, or 0xF70.
            colours.insert((static_cast<unsigned>(c.r * 15) << 8) | (static_cast<unsigned>(c.g * 15) << 4) |
                           static_cast<unsigned>(c.b * 15));
        }
    }
    EXPECT_GT(colours.size(), 20u) << "floor, walls, characters, fans and the panel differ";
}

TEST_F(DemoWindowTest, AClickOnTheButtonFiresItsListener) {
    // Lets the scene run a few frames before the button is looked up and its rectangle measured.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    GameObject* button = FindGameObject("Button");
    ASSERT_NE(button, nullptr);
    const UIRect r = button->GetComponent<RectTransform>()->ScreenRect();
    const Vec2 centre = r.center();
    // Press and release go into separate frames, as with a real click, so the routing sees the
    // button held for one step.
    Mouse(SDL_MOUSEBUTTONDOWN, centre);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, centre);
    Frame();
    Frame();
    EXPECT_EQ(app::DemoClicks(), 1);
    // A click beside the button does nothing.
    Mouse(SDL_MOUSEBUTTONDOWN, {5, 5});
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, {5, 5});
    Frame();
    // The counter is cumulative: still 1 means the click near the corner added nothing.
    EXPECT_EQ(app::DemoClicks(), 1);
}

}  // namespace
