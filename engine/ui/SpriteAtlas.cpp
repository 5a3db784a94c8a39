/*
 * Paints pictures into the cells of one shared texture and hands out a sprite for each. The
 * constructor passes DrawBuiltin to Add once per built-in picture, so those take the first cells
 * and later pictures follow. count_ is both the next free cell and the next sprite index, which
 * keeps pixels, texture coordinates and sprite in step.
 */
#include "engine/ui/SpriteAtlas.h"

#include <string>

#include "engine/runtime/Log.h"
#include "engine/ui/SpriteShapes.h"

namespace engine {

namespace {

using namespace shapes;

const Color kWhite{1, 1, 1, 1};
// Corner radius 0.62 of the half-cell is about 40 pixels: slices of 48 keep the whole curve in the corner.
const Vec4 kRoundedBorder{48, 48, 48, 48};

void DrawBuiltin(BuiltinSprite id, const SpritePainter& pt) {
    switch (id) {
        case BuiltinSprite::White:
            pt.Fill(kWhite, [](Vec2) { return -10.0f; });
            break;
        case BuiltinSprite::Panel:
            pt.Fill(kWhite, [](Vec2 p) { return Box(p, {0, 0}, {0.98f, 0.98f}, 0.62f); });
            break;
        case BuiltinSprite::ButtonBackground:
            // The grey box reaches down to y = -0.98 and the white one over it only to -0.78, so a
            // grey strip 0.2 high (about 13 pixels) stays visible below.
            pt.Fill({0.72f, 0.72f, 0.72f, 1}, [](Vec2 p) { return Box(p, {0, 0}, {0.98f, 0.98f}, 0.62f); });
            pt.Fill(kWhite, [](Vec2 p) { return Box(p, {0, 0.1f}, {0.98f, 0.88f}, 0.6f); });
            break;
        case BuiltinSprite::Circle:
            pt.Fill(kWhite, [](Vec2 p) { return Circle(p, {0, 0}, 0.96f); });
            break;
        case BuiltinSprite::Ring:
            // The absolute distance turns the disc into its outline, covering radii 0.80 to 0.96.
            pt.Fill(kWhite, [](Vec2 p) { return std::abs(Circle(p, {0, 0}, 0.88f)) - 0.08f; });
            break;
        case BuiltinSprite::Count:
            break;
    }
}

}  // namespace

SpriteAtlas& SpriteAtlas::Shared() {
    static SpriteAtlas atlas;
    return atlas;
}

SpriteAtlas::SpriteAtlas() {
    texture_.Resize(kColumns * kCell, kRows * kCell);
    // Must run in enum order and before any other Add: Get uses the enum value as the index into
    // sprites_.
    for (int i = 0; i < static_cast<int>(BuiltinSprite::Count); ++i) {
        const auto id = static_cast<BuiltinSprite>(i);
        const bool sliced = id == BuiltinSprite::Panel || id == BuiltinSprite::ButtonBackground;
        Add([id](const SpritePainter& pt) { DrawBuiltin(id, pt); }, sliced ? kRoundedBorder : Vec4(0));
    }
}

const Sprite& SpriteAtlas::Add(const Drawing& draw, Vec4 border) {
    if (count_ == kCapacity) {
        LogError("SpriteAtlas: no room for another picture (" + std::to_string(kCapacity) + " cells)");
        return Get(BuiltinSprite::White);
    }
    // Cells fill row by row: picture 10 lands in column 2, row 1, at pixel (256, 128).
    const int cx = (count_ % kColumns) * kCell;
    const int cy = (count_ / kColumns) * kCell;
    draw(SpritePainter(texture_, cx, cy, kCell));
    ++texture_.version;  // uploaded again with the new cell
    const float tw = static_cast<float>(texture_.width);
    const float th = static_cast<float>(texture_.height);
    Sprite& s = sprites_[static_cast<std::size_t>(count_++)];
    s.texture = &texture_;
    // Half a texel in from the cell's edges, so bilinear filtering stays inside the cell.
    s.uv = {{(static_cast<float>(cx) + 0.5f) / tw, (static_cast<float>(cy) + 0.5f) / th},
            {(static_cast<float>(cx + kCell) - 0.5f) / tw, (static_cast<float>(cy + kCell) - 0.5f) / th}};
    s.size = {static_cast<float>(kCell), static_cast<float>(kCell)};
    s.border = border;
    return s;
}

UIRect SpriteAtlas::whiteUv() const {
    const Sprite& w = Get(BuiltinSprite::White);
    const Vec2 c = w.uv.center();
    // A quarter of the extent each way from the centre keeps the middle half of the cell.
    const Vec2 h = (w.uv.max - w.uv.min) * 0.25f;
    return {c - h, c + h};
}

}  // namespace engine
