#pragma once
// Paints one cell of the sprite atlas: colour laid over what is there wherever a shape covers, with coverage
// from the shape's distance (a one-pixel ramp), so every edge is anti-aliased at the atlas resolution.
#include <functional>

#include "engine/runtime/Math.h"
#include "engine/ui/UITexture.h"

namespace engine {

class SpritePainter {
  public:
    // The cell of `size` pixels at (x0, y0) of the texture (pixels, rows down).
    SpritePainter(UITexture& texture, int x0, int y0, int size)
        : tex_(texture), x0_(x0), y0_(y0), size_(size) {}

    // `sdf` is a signed distance in cell space (see SpriteShapes.h).
    void Fill(Color c, const std::function<float(Vec2)>& sdf) const;

  private:
    void Over(int x, int y, Color c, float a) const;

    UITexture& tex_;
    int x0_, y0_;
    int size_;
};

}  // namespace engine
