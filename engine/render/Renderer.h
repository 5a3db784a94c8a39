#pragma once
// The renderer service. Every frame (OnRender) it draws, through the active Camera, every enabled
// MeshRenderer whose object is active in hierarchy:
//
//   opaque pass (instanced: one draw call per mesh and cull mode) → outlines → background gradient where
//   nothing was drawn → blob shadows → transparent pass (back to front, no depth write) → the scene
//   scaled onto the window when it was drawn at fewer pixels (SetScenePixelLimit, Screen::SetResolution)
//   → the UI's 2D overlay at the window's pixels (Renderer2D, submitted by services ordered after this
//   one) → a requested screenshot (OnFrameEnd)
//
// Graphics start when the app calls InitGraphics with a GLES 3.0 context current (engine/platform/sdl
// makes one). Until then — and always when headless — it is the null renderer: components register and
// keep their data, the overlay accepts quads, nothing touches GL. Steady frames allocate nothing: the draw
// lists keep their capacity.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Service.h"

namespace engine {

class BlobShadow;
class Camera;
class GlDevice;
struct Material;
class Mesh;
class MeshRenderer;
class RenderTexture;

// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;        // every GL draw: background, batches, shadows, overlay
    int triangles = 0;        // triangles submitted (instances × mesh triangles)
    int renderersDrawn = 0;   // renderers that passed the camera's view test
    int renderersCulled = 0;  // renderers outside the view
    int shadowsDrawn = 0;
    int meshUploads = 0;  // meshes (re)uploaded this frame
    int overlayQuads = 0;
};

class Renderer final : public Service {
  public:
    Renderer();
    ~Renderer() override;

    // Before the UI pass (1000), which submits the overlay from its own OnRender.
    int Order() const override { return 100; }
    void OnRender() override;
    void OnFrameEnd() override;

    // Starts drawing with the GLES 3.0 context current on this thread. False (with a log line) when the
    // context is unusable; the renderer then stays null.
    bool InitGraphics();
    // Frees every GPU object; call it while the context is still current (before the window closes).
    void ShutdownGraphics();
    // The GL context was lost (phones and browsers take it back) and a new one is current: the old device
    // is dropped without touching GL and drawing starts again on the new context. Meshes upload again from
    // their own arrays and render textures are made again, each when next needed; the overlay's pictures
    // read as gone (Renderer2D::HasPixels) until whoever keeps their pixels gives them again, as the UI
    // does for its texts and sprites.
    bool ReplaceLostGraphics();
    bool hasGraphics() const { return device_ != nullptr; }

    // The most pixels the 3D scene of the screen is drawn with (0: no limit). A larger picture has its scene
    // drawn at this many pixels, its shape kept, and scaled to the window; the overlay is still drawn at the
    // window's own pixels. A phone's screen has far more pixels than its GPU can shade at the frame rate.
    void SetScenePixelLimit(int pixels) { scenePixelLimit_ = pixels > 0 ? pixels : 0; }
    int scenePixelLimit() const { return scenePixelLimit_; }
    // The size the screen's scene is drawn at (the picture's size, or less under the limit).
    static void SceneSize(int width, int height, int pixelLimit, int& sceneWidth, int& sceneHeight);

    RenderSettings& settings() { return settings_; }
    Renderer2D& overlay() { return overlay_; }
    const RenderStats& lastFrameStats() const { return last_; }

    // The camera drawn through (see Camera::main), or nullptr.
    Camera* activeCamera() const;

    // Draws the 3D scene now (OnRender does it every frame).
    void RenderScene();
    // Writes the frame to a PNG at the end of this frame, after the overlay. Logs the outcome.
    void RequestScreenshot(std::string path);
    // Reads the frame drawn so far (rows from the top). False without graphics.
    bool ReadFrame(Picture& out) const;
    // Reads what a camera last drew into the render texture, rows from the top, straight alpha (as the UI's
    // pictures are): a picture drawn once can be kept as pixels, which outlive the graphics. False without
    // graphics or before anything was drawn into it.
    bool ReadPicture(const RenderTexture& texture, Picture& out) const;
    // Waits until the GPU has finished everything submitted (benchmarks: the frame's whole cost).
    void FinishGpu() const;
    // Debug: frames from the next one show how often each pixel is shaded instead of the scene (dark red
    // once, bright red 8 times, yellow 32); CountOverdraw reads a frame's figures, and a screenshot logs
    // them.
    void ShowOverdraw(bool on) { overdraw_ = on; }
    bool overdrawShown() const { return overdraw_; }

    // Registration, done by the components when they are enabled and disabled.
    void Add(MeshRenderer& r);
    void Remove(MeshRenderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(BlobShadow& s);
    void Remove(BlobShadow& s);
    int rendererCount() const { return static_cast<int>(renderers_.size()); }
    // Render textures alive (RenderTexture does this itself).
    void Add(RenderTexture& t);
    void Remove(RenderTexture& t);
    int renderTextureCount() const { return static_cast<int>(targets_.size()); }

    // Per-instance data handed to the GPU (model matrix, colour, emission + unlit flag, rim and outline).
    struct Instance {
        Mat4 model;
        Vec4 color;
        Vec4 emission;
        Vec4 params;
    };

  private:
    struct Item {
        const Mesh* mesh;
        const Material* material;
        Mat4 model;
        float depth;  // distance along the view direction, for sorting
        int size;     // how large it looks: 0 small, then one more for each doubling (opaque order)
    };
    struct Batch {
        const Mesh* mesh;
        int first;
        int count;
        int mode;  // GlDevice::Mode
        bool doubleSided;
        bool transparent;
    };
    // The passes of one view into the bound framebuffer, of width × height pixels.
    void DrawView(Camera& cam, int width, int height, float aspect, const Mat4& flip, std::uint32_t mask,
                  bool background);
    void RenderTarget(Camera& cam, RenderTexture& target);
    // Where this frame's scene is drawn: the window itself (nullptr) when the scene has its pixels, else a
    // picture of the scene's size, scaled onto the window once drawn.
    const RenderTexture::Gpu* SceneTarget(int width, int height);
    void MakeTargetGpu(RenderTexture& t);
    // pixelsPerUnit: pixels a unit at unit distance along the view covers on the target (round shapes
    // drawn small use their coarse twins).
    void Collect(const Mat4& viewProj, const Vec3& eye, const Vec3& viewDir, float pixelsPerUnit,
                 std::uint32_t mask);
    void BuildBatches(std::uint32_t mask);
    void AddBatch(const Item& item, int mode, bool doubleSided, bool transparent);

    std::unique_ptr<GlDevice> device_;
    RenderSettings settings_;
    Renderer2D overlay_;
    RenderStats current_;
    RenderStats last_;

    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<BlobShadow*> shadows_;
    std::vector<RenderTexture*> targets_;
    int cameraEnables_ = 0;

    // Reused every frame.
    std::vector<Item> opaque_;
    std::vector<Item> transparent_;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    bool viewCovered_ = false;  // an opaque flat square fills the whole view (Collect)
    int scenePixelLimit_ = 0;
    RenderTexture::Gpu scene_;
    int sceneWidth_ = 0;
    int sceneHeight_ = 0;
    // A size the GPU refused to make a scene picture of: the scene is drawn at the window's pixels instead.
    int refusedWidth_ = 0;
    int refusedHeight_ = 0;
    bool overdraw_ = false;
    std::vector<std::string> screenshotPaths_;
    Picture screenshot_;
};

}  // namespace engine
