/*
 * Measures the running frames and draws one line of figures over them. Each OnRender call handles
 * the F3 toggle, lets Measure count the frame, then draws the backing and the text texture.
 * Measure only sums until its window is full; then it writes text_ and calls Redraw, which paints
 * the line into picture_ and uploads it to texture_. Between those moments the same texture is
 * drawn again.
 */
#include "app/StatsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/heap/HeapCounter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Input.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UIService.h"

namespace app {
namespace {

constexpr double kWindowSeconds = 0.5;
constexpr int kPointSize = 15;
constexpr int kPadPoints = 6;

}  // namespace

void StatsOverlay::OnRender() {
    if (engine::Input::GetKeyDown(engine::Key::F3)) {
        shown_ = !shown_;
    }
    if (!shown_) {
        // Ends the window, so that hidden time never enters the averages; the next showing starts
        // a new one and keeps the old text until that is full.
        measuring_ = false;
        return;
    }
    Measure();
    if (text_.empty()) {
        return;
    }
    engine::Renderer2D& r2d = engine::Engine::GetService<engine::Renderer>().overlay();
    const float pad = static_cast<float>(kPadPoints) * engine::Screen::dpiScale();
    const float w = static_cast<float>(picture_.width);
    const float h = static_cast<float>(picture_.height);
    const float top = static_cast<float>(engine::Screen::height());
    r2d.Begin();
    r2d.DrawQuad({0, top - h - 2 * pad, w + 2 * pad, h + 2 * pad}, engine::Color(0, 0, 0, 0.6f));
    r2d.DrawTexturedQuad(texture_, {pad, top - h - pad, w, h}, {}, engine::Color(1, 1, 1, 1));
    r2d.End();
}

void StatsOverlay::Measure() {
    const auto now = std::chrono::steady_clock::now();
    const engine::Renderer& renderer = engine::Engine::GetService<engine::Renderer>();
    // The first call only takes the starting marks; counting it as a frame would give one frame
    // too many for the time elapsed.
    if (!measuring_) {
        measuring_ = true;
        since_ = now;
        allocationsSince_ = engine::HeapCounter::Allocations();
        frames_ = 0;
        drawCalls_ = 0;
        if (text_.empty()) {
            text_ = "measuring...";
            Redraw();
        }
        return;
    }
    ++frames_;
    drawCalls_ += renderer.lastFrameStats().drawCalls;
    const double seconds = std::chrono::duration<double>(now - since_).count();
    if (seconds < kWindowSeconds || frames_ == 0) {
        return;
    }
    const std::uint64_t allocations = engine::HeapCounter::Allocations() - allocationsSince_;
    char line[160];
    // 45 frames in 0.5 s print as 90 fps and 11.1 ms. Draws are a whole-number division, so 100
    // calls over 45 frames print 2.
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms  %ld draws  %.2f allocs/frame", frames_ / seconds,
                  seconds * 1000.0 / frames_, drawCalls_ / frames_,
                  static_cast<double>(allocations) / frames_);
    text_ = line;
    Redraw();
    since_ = now;
    // The redraw's own allocations are not the game's.
    allocationsSince_ = engine::HeapCounter::Allocations();
    frames_ = 0;
    drawCalls_ = 0;
}

void StatsOverlay::Redraw() {
    engine::FontLibrary& fonts = engine::Engine::GetService<engine::UIService>().fonts();
    const int size = std::max(8, static_cast<int>(kPointSize * engine::Screen::dpiScale() + 0.5f));
    engine::FontLibrary::Face* face = fonts.Get(size, true);
    if (face == nullptr) {
        return;
    }
    // One spare pixel on each side, which is why the text is drawn at 1, 1.
    picture_.Resize(engine::FontLibrary::Width(*face, text_) + 2, engine::FontLibrary::Height(*face) + 2);
    engine::FontLibrary::Draw(*face, text_, picture_, 1, 1);
    engine::Renderer2D& r2d = engine::Engine::GetService<engine::Renderer>().overlay();
    if (!textureMade_) {
        texture_ = r2d.CreateTexture(picture_.width, picture_.height, picture_.rgba.data());
        // An id of 0 leaves this false, so the next Redraw tries to create the texture again.
        textureMade_ = texture_ != 0;
    } else {
        r2d.UpdateTexture(texture_, picture_.width, picture_.height, picture_.rgba.data());
    }
}

}  // namespace app
