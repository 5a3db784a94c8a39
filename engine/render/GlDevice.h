#pragma once
// Internal to engine/render: everything that speaks GL. It exists only while the app has a GLES 3.0
// context; the rest of the renderer works without it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshSlots.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/RenderTexture.h"

namespace engine {

struct Picture;

struct FrameUniforms {
    Mat4 viewProj{1.0f};
    Vec3 eye{0, 0, 0};
};

class GlDevice {
  public:
    // kHidden: a flat silhouette only where something nearer was drawn already (depth test "greater").
    enum Mode : int { kLit = 0, kOutline = 1, kBlob = 2, kHidden = 3 };
    enum class Cull : std::uint8_t { Back, Front, None };

    // Compiles the programs and makes the shared buffers; nullptr with `error` set on failure.
    static std::unique_ptr<GlDevice> Create(std::string& error);
    ~GlDevice();
    // The context was lost with every object in it: nothing is freed through GL from here on, and every
    // mesh reads as not uploaded (a device made for the next context uploads them again).
    void Abandon();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Viewport, clear to `clear` (straight alpha), the scene program's frame uniforms.
    void BeginScene(int width, int height, const RenderSettings& s, const FrameUniforms& f, const Color& clear);
    // The background gradient wherever the depth buffer is still clear.
    void DrawBackground();
    // Copies this frame's instances to the GPU once.
    void UploadInstances(std::span<const Renderer::Instance> instances);
    // Uploads the mesh if it changed since its last upload; true when it did.
    bool Prepare(const Mesh& mesh);
    // Draws instances [first, first + count) of the uploaded instance data with the mesh.
    void DrawInstances(const Mesh& mesh, int first, int count, Mode mode, Cull cull, bool blend,
                       bool depthWrite);

    // Render targets. Makes the picture (a texture in a framebuffer, with depth) and, when the context
    // offers more than one sample, a multisampled framebuffer to draw into; false with `error` set.
    bool CreateTarget(int width, int height, int samples, RenderTexture::Gpu& out, std::string& error);
    void DestroyTarget(RenderTexture::Gpu& gpu);
    // Draws go to the target (its multisampled buffer when it has one), or to the screen for nullptr.
    void BindTarget(const RenderTexture::Gpu* gpu);
    // After BeginScene on a target: turns the winding that faces front (targets are drawn upside down so
    // their rows run from the top like every other picture).
    void BeginTarget();
    // Resolves a multisampled target into its picture, drops its depth, and goes back to the screen.
    void EndTarget(const RenderTexture::Gpu& gpu, int width, int height);
    // Samples a pixel of the screen's own framebuffer (0 or 1: none).
    int screenSamples() const { return screenSamples_; }
    // The screen's picture drawn into a target of width × height (right way up, not flipped): resolved,
    // then scaled onto the whole screen of surfaceWidth × surfaceHeight pixels, smoothly.
    void PresentTarget(const RenderTexture::Gpu& gpu, int width, int height, int surfaceWidth,
                       int surfaceHeight);

    // 2D overlay.
    std::uint32_t CreateTexture();
    void UploadTexture(std::uint32_t tex, int width, int height, const std::uint8_t* premultipliedRgba,
                       bool sameSize, TextureFilter filter);
    void DestroyTexture(std::uint32_t tex);
    // Quads given in a space of width × height pixels, drawn over a viewport of viewportWidth × viewportHeight
    // (the picture's pixels onto a surface that has more or fewer of them; clips scale alike).
    void Begin2D(int width, int height, int viewportWidth, int viewportHeight);
    void Begin2D(int width, int height) { Begin2D(width, height, width, height); }
    void Clip2D(bool on, int x, int y, int w, int h);
    void Draw2D(std::span<const Renderer2D::Vertex> quadVertices, std::uint32_t texture);

    // Debug: each fragment adds one to its pixel's count instead of drawing its colour (Overdraw.h reads
    // the counts from the frame). False (logged) when the counting programs cannot be made.
    bool SetOverdraw(bool on);
    bool overdraw() const { return overdraw_; }

    bool ReadPixels(Picture& out) const;
    // The (resolved) picture of a target: its rows already run from the top; colours un-premultiplied.
    bool ReadTarget(const RenderTexture::Gpu& gpu, int width, int height, Picture& out) const;
    void Finish() const;

    int drawCalls() const { return drawCalls_; }
    void ResetDrawCalls() { drawCalls_ = 0; }
    int maxOverlayQuads() const { return kMaxQuads; }

  private:
    struct GpuMesh {
        std::uint32_t vao = 0;
        std::uint32_t buffers[5] = {0, 0, 0, 0, 0};  // positions, normals, colours, uvs, indices
        std::size_t capacity[5] = {0, 0, 0, 0, 0};   // bytes
        int indexCount = 0;
        bool normals = false, colors = false, uvs = false;
    };
    static constexpr int kMaxQuads = 4096;

    enum class Blend : std::uint8_t { Off, Straight, Premultiplied };

    GlDevice() = default;
    bool Init(std::string& error);
    void LookUpUniforms();
    void SetBlend(Blend blend);
    GpuMesh& SlotFor(const Mesh& mesh);
    static void ReleaseHook(void* self, std::uint32_t index);
    void ApplyCull(Cull cull);
    void UseProgram(std::uint32_t program);

    std::unique_ptr<MeshSlots> slots_;
    std::vector<GpuMesh> meshes_;  // by slot
    bool abandoned_ = false;

    std::uint32_t sceneProgram_ = 0;
    std::uint32_t shadowProgram_ = 0;
    std::uint32_t silhouetteProgram_ = 0;
    std::uint32_t skyProgram_ = 0;
    std::uint32_t program_ = 0;  // in use
    std::uint32_t overlayProgram_ = 0;
    // The programs not drawn with: the overdraw view's counting ones (scene, shadow, silhouette, sky, overlay,
    // made when first asked for), or while it is shown the normal ones.
    std::uint32_t otherPrograms_[5] = {0, 0, 0, 0, 0};
    bool overdraw_ = false;
    std::uint32_t emptyVao_ = 0;
    std::uint32_t instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::uint32_t overlayVao_ = 0;
    std::uint32_t overlayVbo_ = 0;
    std::uint32_t overlayIbo_ = 0;
    std::uint32_t whiteTexture_ = 0;

    // Uniform locations.
    struct {
        int viewProj, mode, outlineAlongPos, twoSided, eye, lightDir, lightColor, ambientSky, ambientGround, rimColor,
            fogColor, fog, outlineDarkness;
    } u_{};
    struct {
        int viewProj, color;
    } shadow_{};
    struct {
        int viewProj, stripe;
    } silhouette_{};
    struct {
        int top, bottom, height;
        Color colors[2];
    } sky_{};
    struct {
        int screen, tex;
    } ov_{};

    int mode_ = -1;
    int overlayCursor_ = 0;  // quads of the overlay buffer used so far
    int drawCalls_ = 0;
    int width_ = 0;   // the viewport last set
    int height_ = 0;
    float clipScaleX_ = 1.0f;  // viewport pixels per pixel of the 2D space
    float clipScaleY_ = 1.0f;
    int screenSamples_ = 0;
};

}  // namespace engine
