#pragma once
// A picture a camera draws into instead of the screen: a small stage shown inside the interface (the
// character preview of the popups). Give it to a Camera's `targetTexture`; the renderer draws that camera
// into it before the screen's own view each frame the camera is enabled, and the overlay shows it under
// `texture()` like any other picture (rows from the top). With multisampling the drawing is made with
// several samples a pixel and resolved into the picture after each frame.
//
//   auto target = RenderTexture::Create(512, 512);
//   stageCamera->targetTexture = target;
//   overlay.DrawTexturedQuad(target->texture(), rect, {}, Color::White());
//
// Without graphics (headless) it is the null target: it keeps its size and overlay id, counts the frames
// drawn into it, and nothing touches GL. Its GPU objects are freed with the last reference.
#include <cstdint>
#include <memory>

#include "engine/render/Renderer2D.h"

namespace engine {

class Renderer;

class RenderTexture {
  public:
    // A width × height picture (pixels, 1…4096) asking for `samples` samples a pixel (1 = none), and
    // getting no more than the screen has: a window without multisampling draws its pictures without too.
    // Made through the running renderer. nullptr for a bad size (logged).
    static std::shared_ptr<RenderTexture> Create(int width, int height, int samples = 4);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The overlay's id of the picture (0 once the renderer has gone).
    TextureId texture() const { return texture_; }
    // Samples asked for, and those the graphics gave (0 without graphics; 1 without multisampling).
    int requestedSamples() const { return requested_; }
    int samples() const { return gpu_.samples; }
    // Frames drawn into it so far, with or without graphics.
    int framesDrawn() const { return framesDrawn_; }

  private:
    friend class Renderer;
    friend class GlDevice;
    // The GL names behind it: the picture (a texture in a framebuffer, with a depth buffer), and when
    // multisampled a second framebuffer the camera draws into, resolved into the first.
    struct Gpu {
        std::uint32_t framebuffer = 0;
        std::uint32_t color = 0;
        std::uint32_t depth = 0;
        std::uint32_t msaaFramebuffer = 0;
        std::uint32_t msaaColor = 0;
        std::uint32_t msaaDepth = 0;
        int samples = 0;
    };
    RenderTexture(int width, int height, int samples) : width_(width), height_(height), requested_(samples) {}

    Renderer* renderer_ = nullptr;
    int width_;
    int height_;
    int requested_;
    TextureId texture_ = 0;
    Gpu gpu_;
    int framesDrawn_ = 0;
};

}  // namespace engine
