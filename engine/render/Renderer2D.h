#pragma once
// The 2D overlay: coloured and textured quads in screen pixels (origin bottom-left), drawn over the 3D
// scene in the order submitted. The UI pass calls it from its own OnRender, which runs after the renderer's:
//
//   Renderer2D& r2d = Engine::GetService<Renderer>().overlay();
//   r2d.Begin();  r2d.DrawQuad(...);  r2d.DrawTexturedQuad(...);  r2d.End();
//
// Quads that share a texture and a clip go out in one draw call. Textures are straight-alpha RGBA, 8 bits
// a channel, rows from the top of the picture down; texture coordinate (0, 0) is the top-left corner.
// Without graphics (headless) every call is accepted and counted, and nothing touches GL.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {

class GlDevice;

// 0 means no texture (plain colour).
using TextureId = std::uint32_t;

// Rectangle in screen pixels: left, bottom, width, height.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// Region of a texture in fractions: min = left/top, max = right/bottom.
struct UvRect {
    Vec2 min{0, 0};
    Vec2 max{1, 1};
};

enum class TextureFilter : std::uint8_t { Linear, Nearest };

class Renderer2D {
  public:
    Renderer2D();
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    // Uploads a picture (width × height × 4 bytes); returns its id, or 0 for a bad size or missing pixels
    // (logged). Made before graphics start, the picture is kept and uploaded when they do. The GPU holds the
    // only copy after that: when the graphics go (ShutdownGraphics, a lost context) ids stay valid but show
    // plain colour until their picture is given again (see HasPixels).
    TextureId CreateTexture(int width, int height, const std::uint8_t* rgba,
                            TextureFilter filter = TextureFilter::Linear);
    // Replaces the picture of a texture (any new size). False for an unknown id or bad input (logged).
    bool UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba);
    void DestroyTexture(TextureId id);
    bool HasTexture(TextureId id) const;
    // Whether the texture still has its picture: false from the moment the graphics holding it went until
    // UpdateTexture gives it again, so whoever keeps the pixels can hand them over once more. A render
    // texture's picture is the renderer's to draw and always counts as there.
    bool HasPixels(TextureId id) const;
    // Tells this overlay from any other, also one made later at the same address (ids belong to one).
    std::uint32_t serial() const { return serial_; }
    // An id for a picture the renderer draws itself (a RenderTexture): it has no pixels here and is never
    // uploaded; the renderer hands over its GL name (0 without graphics, drawn as plain colour then).
    TextureId CreateTargetTexture(int width, int height);
    void SetTargetGpu(TextureId id, std::uint32_t gpu);
    // Size in pixels, (0, 0) for an unknown id.
    Vec2 TextureSize(TextureId id) const;

    // Starts a batch in the current frame's screen space. Quads outside Begin/End are refused (logged).
    void Begin();
    // Axis-aligned rectangle, optionally turned about its centre (degrees, counter-clockwise).
    void DrawQuad(const ScreenRect& rect, const Color& color, float rotationDegrees = 0.0f);
    void DrawTexturedQuad(TextureId texture, const ScreenRect& rect, const UvRect& uv, const Color& tint,
                          float rotationDegrees = 0.0f);
    // Any four corners: bottom-left, bottom-right, top-right, top-left, with their texture coordinates.
    void DrawQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, const Color& color,
                  TextureId texture = 0);
    // Quads after this are cut to the rectangle (screen pixels) until ClearClip or End.
    void SetClip(const ScreenRect& rect);
    void ClearClip();
    // Draws what is left of the batch.
    void End();

    // Quads and draw calls since the renderer's frame began.
    int quadCount() const { return quads_; }
    int drawCalls() const { return drawCalls_; }

    // Renderer wiring.
    void AttachDevice(GlDevice* device);
    void ResetCounters() {
        quads_ = 0;
        drawCalls_ = 0;
    }

    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };

  private:
    struct Texture {
        std::uint32_t gpu = 0;  // GL name (0 without graphics)
        int width = 0;
        int height = 0;
        TextureFilter filter = TextureFilter::Linear;
        bool live = false;
        bool target = false;  // a render texture's picture: its GL name belongs to the renderer
        std::vector<std::uint8_t> pending;  // premultiplied pixels kept until graphics start
    };
    void Emit(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, const Color& color,
              TextureId texture);
    void Flush();
    // A live, empty entry.
    TextureId NewId();
    bool Refuse(const char* what);
    bool Upload(Texture& t, int width, int height, const std::uint8_t* rgba);

    GlDevice* device_ = nullptr;
    std::uint32_t serial_;
    std::vector<Texture> textures_;  // id - 1
    std::vector<TextureId> freeIds_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint8_t> staging_;  // premultiplied copy for uploads
    TextureId batchTexture_ = 0;
    bool inBatch_ = false;
    bool clip_ = false;
    ScreenRect clipRect_;
    bool warned_ = false;
    int quads_ = 0;
    int drawCalls_ = 0;
};

}  // namespace engine
