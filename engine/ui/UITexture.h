#pragma once
// RGBA pictures the UI draws from (the sprite atlas, rendered texts) and the sprites cut out of them.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/ui/UIRect.h"

namespace engine {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows from the top of the picture down. The UI pass
// uploads it to the renderer when `version` differs from what it uploaded last.
struct UITexture {
    UITexture() = default;
    UITexture(const UITexture&) = delete;
    UITexture& operator=(const UITexture&) = delete;
    ~UITexture();

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint32_t version = 0;

    // Renderer bookkeeping: the overlay's texture id, and the upload epoch it belongs to (a new renderer or
    // graphics context starts a new epoch, and everything is uploaded again).
    std::uint32_t gpuHandle = 0;
    std::uint32_t gpuEpoch = 0;
    std::uint32_t uploadedVersion = 0;
    // A picture the renderer draws itself (a camera's render texture), by its overlay id: shown as it is,
    // never uploaded; `rgba` stays empty. 0 for an ordinary picture. An image of a texture with neither
    // pixels nor such an id draws nothing.
    std::uint32_t rendered = 0;

    // Resizes and clears to transparent (keeps the buffer's capacity); bumps the version.
    void Resize(int w, int h);
    // Called for every texture that dies with a GPU handle, so the renderer can free it.
    static void SetReleaseHook(std::function<void(UITexture&)> hook);
};

// A region of a texture. uv is in texture fractions: min = left/top, max = right/bottom (v grows downward,
// like the rows). An empty sprite (no texture) draws as plain colour.
struct Sprite {
    UITexture* texture = nullptr;
    UIRect uv{{0, 0}, {1, 1}};
    Vec2 size{0, 0};          // pixels
    Vec4 border{0, 0, 0, 0};  // pixels kept unstretched when sliced: left, bottom, right, top

    explicit operator bool() const { return texture != nullptr; }
    // Texture coordinate of a point given as fractions of the sprite (fx from the left, fy from the bottom).
    Vec2 UvAt(Vec2 f) const {
        return {uv.min.x + f.x * (uv.max.x - uv.min.x), uv.max.y - f.y * (uv.max.y - uv.min.y)};
    }
    friend bool operator==(const Sprite& a, const Sprite& b) {
        return a.texture == b.texture && a.uv == b.uv;
    }
};

}  // namespace engine
