#pragma once
// Pictures drawn in code into one RGBA atlas: no image files to ship or load. Shapes are signed-distance
// functions (SpriteShapes.h) painted by a SpritePainter, so every edge is anti-aliased at the atlas
// resolution. The atlas draws the UI's own few shapes when it is made; a game adds its pictures with Add.
// The built-in shapes are white (tint them with the Image colour); Panel and ButtonBackground are rounded
// rectangles with borders for nine-slicing (ImageType::Sliced).
#include <array>
#include <cstddef>
#include <functional>

#include "engine/ui/SpritePainter.h"
#include "engine/ui/UITexture.h"

namespace engine {

enum class BuiltinSprite {
    White,             // plain white, for solid colour
    Panel,             // rounded rectangle, sliced
    ButtonBackground,  // rounded rectangle with a darker lower lip, sliced
    Circle,            // filled disc (joystick knob)
    Ring,              // circle outline (joystick background)
    Count
};

class SpriteAtlas {
  public:
    // Pixels of one atlas cell (each sprite is one cell), and the cells there are room for.
    static constexpr int kCell = 128;
    static constexpr int kColumns = 8;
    static constexpr int kRows = 4;
    static constexpr int kCapacity = kColumns * kRows;

    using Drawing = std::function<void(const SpritePainter&)>;

    // The process-wide atlas, made on first use.
    static SpriteAtlas& Shared();

    const Sprite& Get(BuiltinSprite id) const { return sprites_[static_cast<std::size_t>(id)]; }
    // Draws a picture into the next free cell. The sprite stays where it is for the atlas's life. When the
    // atlas is full it logs an error and gives the White sprite.
    const Sprite& Add(const Drawing& draw, Vec4 border = {0, 0, 0, 0});
    int size() const { return count_; }
    UITexture& texture() { return texture_; }
    const UITexture& texture() const { return texture_; }
    // A region of the White sprite away from its edges, so filtering never blends in a neighbour.
    UIRect whiteUv() const;

  private:
    SpriteAtlas();
    UITexture texture_;
    std::array<Sprite, kCapacity> sprites_{};
    int count_ = 0;
};

}  // namespace engine
