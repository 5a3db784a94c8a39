#pragma once
// What the UI pass produces for the renderer: textured, tinted quads in screen pixels, in drawing order
// (first drawn first). Building it needs no GL, so tests read it headless.
#include <array>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UITexture.h"

namespace engine {

class FontLibrary;

// 2D affine map: p -> o + x * p.x + y * p.y.
struct UIAffine {
    Vec2 x{1, 0};
    Vec2 y{0, 1};
    Vec2 o{0, 0};

    Vec2 Apply(Vec2 p) const { return o + x * p.x + y * p.y; }
    // This map after `inner`: (this ∘ inner)(p) = this(inner(p)).
    UIAffine Compose(const UIAffine& inner) const {
        return {x * inner.x.x + y * inner.x.y, x * inner.y.x + y * inner.y.y, Apply(inner.o)};
    }
    // Inverse map; a degenerate map (zero scale) gives one that sends everything far away.
    UIAffine Inverse() const;
    bool AxisAligned() const { return x.y == 0 && y.x == 0 && x.x > 0 && y.y > 0; }
};

// A quad in the element's own space (corners bottom-left, bottom-right, top-right, top-left) with texture
// coordinates. A triangle repeats its last corner.
struct UILocalQuad {
    std::array<Vec2, 4> pos;
    std::array<Vec2, 4> uv;
};

// A quad on the screen (pixels, origin bottom-left), corners as above.
struct UIQuad {
    std::array<Vec2, 4> pos;
    std::array<Vec2, 4> uv;
    Color color;
    UITexture* texture = nullptr;  // nullptr: plain colour
    // A turned quad that crosses its clip rectangle cannot be cut here: the renderer clips it.
    bool scissor = false;
    UIRect scissorRect;
};

struct UIDrawList {
    std::vector<UIQuad> quads;
    void Clear() { quads.clear(); }
};

// Everything a graphic needs to add its quads.
struct UIDrawContext {
    UIDrawList* list = nullptr;
    UIAffine world;                // element space -> screen pixels
    UIRect rect;                   // the element's rectangle in its own space
    Color tint{1, 1, 1, 1};        // group alpha and button press/disable looks, multiplied into colours
    const UIRect* clip = nullptr;  // screen rectangle to clip to, or none
    float canvasScale = 1;         // screen pixels per canvas unit of the root canvas
    UITexture* whiteTexture = nullptr;
    UIRect whiteUv{{0, 0}, {1, 1}};  // a fully white region of whiteTexture, for plain colour
    FontLibrary* fonts = nullptr;

    // Transforms, clips and appends one quad. Plain-colour quads (texture nullptr) are drawn from the white
    // region.
    void Emit(const UILocalQuad& q, Color color, UITexture* texture) const;
};

}  // namespace engine
