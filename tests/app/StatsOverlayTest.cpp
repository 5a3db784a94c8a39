// The stats overlay: F3 shows and hides it, and once shown it reads out the frame rate, frame time, draw
// calls and allocations per frame of the frames since its last reading.
#include "app/StatsOverlay.h"

#include <gtest/gtest.h>

#include <chrono>
// GCC 12 with the sanitizers warns -Wmaybe-uninitialized inside <regex>'s own automaton (a std::function its
// states move only when they hold one), a false alarm about the library's code (its bug 105616): silenced for
// that header alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <thread>

#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UIService.h"

namespace {

class StatsOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Input::Clear();
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        // The services it draws through, there before it as in the game.
        engine::Engine::GetService<engine::Renderer>();
        engine::Engine::GetService<engine::UIService>();
    }
    void TearDown() override {
        engine::Input::Clear();
        engine::Engine::Reset();
    }
    // What a window's frame does: the event pump (F3 held or not), then the frame.
    static void Frame(bool f3 = false) {
        engine::Input::BeginFrame();
        engine::Input::SetKey(engine::Key::F3, f3);
        engine::Engine::Step(1.0f / 90.0f);
    }
    static void PressF3() {
        Frame(true);
        Frame(true);  // held: still one press
        Frame();
    }
};

TEST_F(StatsOverlayTest, F3ShowsAndHidesItAndAShownOverlayReadsOutTheFrames) {
    app::StatsOverlay& overlay = engine::Engine::GetService<app::StatsOverlay>();
    EXPECT_FALSE(overlay.shown());
    PressF3();
    EXPECT_TRUE(overlay.shown());
    // A reading covers at least half a second of frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Frame();
    EXPECT_TRUE(std::regex_match(overlay.text(),
                                 std::regex(R"(\d+ fps  \d+\.\d ms  \d+ draws  \d+\.\d\d allocs/frame)")))
        << overlay.text();
    PressF3();
    EXPECT_FALSE(overlay.shown());
}

}  // namespace
