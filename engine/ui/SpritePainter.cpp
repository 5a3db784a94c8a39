/*
 * Turns a distance function into pixels: Fill samples it at each pixel centre of the cell,
 * converts the distance to coverage, and Over blends the colour into the texture, so later fills
 * lie on top of earlier ones.
 */
#include "engine/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SpritePainter::Fill(Color c, const std::function<float(Vec2)>& sdf) const {
    const float px = 2.0f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f) * px - 1.0f,
                         1.0f - (static_cast<float>(y) + 0.5f) * px};
            // A distance of 0 gives half coverage; half a pixel inside gives 1, half a pixel
            // outside gives 0.
            const float cover = std::clamp(0.5f - sdf(p) / px, 0.0f, 1.0f);
            if (cover <= 0) {
                continue;
            }
            Over(x, y, c, cover * c.a);
        }
    }
}

void SpritePainter::Over(int x, int y, Color c, float a) const {
    std::uint8_t* d = &tex_.rgba[(static_cast<std::size_t>(y0_ + y) * static_cast<std::size_t>(tex_.width) +
                                  static_cast<std::size_t>(x0_ + x)) *
                                 4];
    const float da = d[3] / 255.0f;
    // Colours are stored unmultiplied, so mix divides by the combined alpha: 0.5 over 0.5 gives
    // 0.75.
    const float oa = a + da * (1 - a);
    if (oa <= 0) {
        return;
    }
    auto mix = [&](float s, std::uint8_t dc) {
        const float v = (s * a + (dc / 255.0f) * da * (1 - a)) / oa;
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    d[0] = mix(c.r, d[0]);
    d[1] = mix(c.g, d[1]);
    d[2] = mix(c.b, d[2]);
    d[3] = static_cast<std::uint8_t>(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255.0f));
}

}  // namespace engine
