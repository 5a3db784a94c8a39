#pragma once
// Frame statistics drawn over the game for developers and testers: frames per second, frame time, draw
// calls and heap allocations per frame, in a corner of the screen. Shown from the start with --stats; F3
// shows and hides it in a window. The figures are averages over half a second, and the text is redrawn
// only then, so the overlay costs next to nothing while it is shown and nothing at all while hidden.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/runtime/Service.h"
#include "engine/ui/UITexture.h"

namespace app {

class StatsOverlay final : public engine::Service {
  public:
    // After the UI (1000), so it draws on top of everything.
    int Order() const override { return 2000; }
    void OnRender() override;

    void SetShown(bool shown) { shown_ = shown; }
    bool shown() const { return shown_; }
    // The last line drawn (for tests).
    const std::string& text() const { return text_; }

  private:
    void Measure();
    void Redraw();

    bool shown_ = false;
    bool measuring_ = false;
    std::chrono::steady_clock::time_point since_;
    std::uint64_t allocationsSince_ = 0;
    int frames_ = 0;
    long drawCalls_ = 0;
    std::string text_;
    engine::UITexture picture_;
    std::uint32_t texture_ = 0;
    bool textureMade_ = false;
};

}  // namespace app
