#pragma once
// Reads back what the sprite atlas drew in one sprite's cell, for tests of pictures drawn in code.
#include <cmath>
#include <cstdint>

#include "engine/ui/SpriteAtlas.h"

namespace atlas_probe {

// Alpha at a point of the sprite given as fractions (fx from the left, fy from the bottom).
inline std::uint8_t AlphaAt(const engine::Sprite& s, float fx, float fy) {
    const engine::UITexture& tex = *s.texture;
    const engine::Vec2 uv = s.UvAt({fx, fy});
    const auto x = static_cast<std::size_t>(uv.x * static_cast<float>(tex.width));
    const auto y = static_cast<std::size_t>(uv.y * static_cast<float>(tex.height));
    return tex.rgba[(y * static_cast<std::size_t>(tex.width) + x) * 4 + 3];
}

struct Coverage {
    int opaque = 0;
    int partial = 0;  // anti-aliased edge pixels
};

// Counts over the sprite's whole cell.
inline Coverage CoverageOf(const engine::Sprite& s) {
    const engine::UITexture& tex = *s.texture;
    const int x0 = static_cast<int>(std::lround(s.uv.min.x * static_cast<float>(tex.width) - 0.5f));
    const int y0 = static_cast<int>(std::lround(s.uv.min.y * static_cast<float>(tex.height) - 0.5f));
    Coverage c;
    for (int y = 0; y < engine::SpriteAtlas::kCell; ++y) {
        for (int x = 0; x < engine::SpriteAtlas::kCell; ++x) {
            const std::uint8_t a =
                tex.rgba[(static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(tex.width) +
                          static_cast<std::size_t>(x0 + x)) *
                             4 +
                         3];
            c.opaque += a == 255 ? 1 : 0;
            c.partial += a > 0 && a < 255 ? 1 : 0;
        }
    }
    return c;
}

}  // namespace atlas_probe
