#pragma once
// The UI's own pictures, drawn in code at start into one RGBA atlas: no image files to ship or load. Shapes
// are signed-distance functions, so every edge is anti-aliased at the atlas resolution. Icons are white (tint
// them with the Image colour) except the coin, key and star, which carry their gold. Panel and
// ButtonBackground are rounded rectangles with borders for nine-slicing (ImageType::Sliced).
#include <array>

#include "engine/ui/UITexture.h"

namespace engine {

enum class BuiltinSprite {
    White,  // plain white, for solid colour
    Coin,
    Key,
    Gear,
    Pause,
    Play,
    Speaker,
    SpeakerOff,
    Note,
    NoteOff,
    Star,
    Lock,
    Panel,             // rounded rectangle, sliced
    ButtonBackground,  // rounded rectangle with a darker lower lip, sliced
    Circle,            // filled disc (joystick knob)
    Ring,              // circle outline (joystick background)
    Close,
    Home,
    Retry,
    Count
};

class SpriteAtlas {
  public:
    // Pixels of one atlas cell (each sprite is one cell).
    static constexpr int kCell = 128;
    static constexpr int kColumns = 8;

    // The process-wide atlas, drawn on first use.
    static SpriteAtlas& Shared();

    const Sprite& Get(BuiltinSprite id) const { return sprites_[static_cast<std::size_t>(id)]; }
    UITexture& texture() { return texture_; }
    // A region of the White sprite away from its edges, so filtering never blends in a neighbour.
    UIRect whiteUv() const;

  private:
    SpriteAtlas();
    UITexture texture_;
    std::array<Sprite, static_cast<std::size_t>(BuiltinSprite::Count)> sprites_{};
};

}  // namespace engine
