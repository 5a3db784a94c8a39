#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overdraw.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Transform.h"

namespace engine {
namespace {

// Registration lists with O(1) removal: the component remembers its index.
template <class T>
void AddTo(std::vector<T*>& list, T& item, int& index) {
    if (index >= 0) {
        return;
    }
    index = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T, class Reindex>
void RemoveFrom(std::vector<T*>& list, T& item, int& index, Reindex reindex) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() ||
        list[static_cast<std::size_t>(index)] != &item) {
        index = -1;
        return;
    }
    T* last = list.back();
    list[static_cast<std::size_t>(index)] = last;
    reindex(*last, index);
    list.pop_back();
    index = -1;
}

// The six planes of the view volume, pointing inwards (x·n + d >= 0 inside).
struct Frustum {
    std::array<Vec4, 6> planes;

    explicit Frustum(const Mat4& m) {
        const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
        const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
        const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
        const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (Vec4& p : planes) {
            const float len = glm::length(Vec3(p));
            p /= len > 0 ? len : 1.0f;
        }
    }
    bool Sees(const Vec3& c, float radius) const {
        for (const Vec4& p : planes) {
            if (glm::dot(Vec3(p), c) + p.w < -radius) {
                return false;
            }
        }
        return true;
    }
};

// A round shape whose picture is smaller than this radius is drawn with its coarse twin: the twin's outline
// strays from the true one by under 2 % of the radius along its rings, so by under a pixel (a pixel and a half
// across a facet). Below the second and third, with the coarser twins, by the same pixel: the small parts the
// characters are made of (eyes, hands, feet, a few pixels across) would otherwise take more triangles than
// they have pixels, and a software renderer pays for every triangle, however small.
constexpr float kCoarseBelowPixels[3] = {48.0f, 12.0f, 6.0f};
// Opaque surfaces whose picture is larger than this radius are drawn after the smaller ones, the largest
// last: the props and characters that stand on a floor, and the floor that lies over the open ground far
// below, hide those pixels before they are shaded. Among large ones of a size the nearest go first: a map's
// walls and raised floors before the floor they stand on, whose pixels behind them are then never shaded.
constexpr float kLargePixels = 64.0f;

float MaxScale(const Mat4& m) {
    const float sx = glm::dot(Vec3(m[0]), Vec3(m[0]));
    const float sy = glm::dot(Vec3(m[1]), Vec3(m[1]));
    const float sz = glm::dot(Vec3(m[2]), Vec3(m[2]));
    return std::sqrt(std::max({sx, sy, sz}));
}

// Whether a flat square (the Plane shape under `model`) fills the whole view: the ray through each corner of
// the screen meets it between the near and the far plane. The square and the screen are both convex, so then
// every pixel lies on it.
bool CoversView(const Mat4& model, const Mat4& clipToWorld) {
    const Vec3 origin = Vec3(model[3]);
    const Vec3 ax = Vec3(model[0]), az = Vec3(model[2]);
    const Vec3 normal = glm::cross(az, ax);
    const float ax2 = glm::dot(ax, ax), az2 = glm::dot(az, az);
    if (ax2 <= 0.0f || az2 <= 0.0f || glm::dot(normal, normal) <= 0.0f) {
        return false;
    }
    for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
        const Vec4 n = clipToWorld * Vec4(corner, -1.0f, 1.0f);
        const Vec4 f = clipToWorld * Vec4(corner, 1.0f, 1.0f);
        if (n.w == 0.0f || f.w == 0.0f) {
            return false;
        }
        const Vec3 a = Vec3(n) / n.w, b = Vec3(f) / f.w;
        const float den = glm::dot(normal, b - a);
        if (den == 0.0f) {
            return false;
        }
        const float t = glm::dot(normal, origin - a) / den;
        if (t < 0.0f || t > 1.0f) {
            return false;
        }
        const Vec3 d = a + (b - a) * t - origin;
        if (std::abs(glm::dot(d, ax) / ax2) > 0.5f || std::abs(glm::dot(d, az) / az2) > 0.5f) {
            return false;
        }
    }
    return true;
}

Vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

Renderer::Renderer() {
    opaque_.reserve(1024);
    transparent_.reserve(128);
    instances_.reserve(2048);
    batches_.reserve(256);
}

Renderer::~Renderer() {
    ShutdownGraphics();
    for (RenderTexture* t : targets_) {
        t->renderer_ = nullptr;
        t->texture_ = 0;
    }
}

bool Renderer::InitGraphics() {
    if (device_ != nullptr) {
        return true;
    }
    std::string error;
    device_ = GlDevice::Create(error);
    if (device_ == nullptr) {
        LogError("Renderer: graphics unavailable (" + error + "); drawing nothing");
        return false;
    }
    overlay_.AttachDevice(device_.get());
    for (RenderTexture* t : targets_) {
        MakeTargetGpu(*t);
    }
    return true;
}

void Renderer::ShutdownGraphics() {
    if (device_ != nullptr) {
        if (scene_.framebuffer != 0) {
            device_->DestroyTarget(scene_);
        }
        refusedWidth_ = refusedHeight_ = 0;
        for (RenderTexture* t : targets_) {
            device_->DestroyTarget(t->gpu_);
            overlay_.SetTargetGpu(t->texture_, 0);
        }
    }
    overlay_.AttachDevice(nullptr);
    device_.reset();
}

bool Renderer::ReplaceLostGraphics() {
    if (device_ != nullptr) {
        device_->Abandon();
    }
    ShutdownGraphics();
    return InitGraphics();
}

void Renderer::MakeTargetGpu(RenderTexture& t) {
    std::string error;
    const int samples = std::min(t.requested_, std::max(device_->screenSamples(), 1));
    if (!device_->CreateTarget(t.width_, t.height_, samples, t.gpu_, error)) {
        LogError("Renderer: no " + std::to_string(t.width_) + "x" + std::to_string(t.height_) + " render texture (" +
            error + ")");
        return;
    }
    overlay_.SetTargetGpu(t.texture_, t.gpu_.color);
}

void Renderer::Add(RenderTexture& t) {
    if (std::find(targets_.begin(), targets_.end(), &t) != targets_.end()) {
        return;
    }
    targets_.push_back(&t);
    t.renderer_ = this;
    t.texture_ = overlay_.CreateTargetTexture(t.width_, t.height_);
    if (device_ != nullptr) {
        MakeTargetGpu(t);
    }
}

void Renderer::Remove(RenderTexture& t) {
    const auto it = std::find(targets_.begin(), targets_.end(), &t);
    if (it == targets_.end()) {
        return;
    }
    targets_.erase(it);
    if (device_ != nullptr) {
        device_->DestroyTarget(t.gpu_);
    }
    overlay_.DestroyTexture(t.texture_);
    t.texture_ = 0;
    t.renderer_ = nullptr;
}

void Renderer::Add(MeshRenderer& r) {
    AddTo(renderers_, r, r.registryIndex_);
}
void Renderer::Remove(MeshRenderer& r) {
    RemoveFrom(renderers_, r, r.registryIndex_, [](MeshRenderer& m, int i) { m.registryIndex_ = i; });
}
void Renderer::Add(Camera& c) {
    if (c.registryIndex_ < 0) {
        c.enableOrder_ = ++cameraEnables_;
    }
    AddTo(cameras_, c, c.registryIndex_);
}
void Renderer::Remove(Camera& c) {
    RemoveFrom(cameras_, c, c.registryIndex_, [](Camera& m, int i) { m.registryIndex_ = i; });
}
void Renderer::Add(BlobShadow& s) {
    AddTo(shadows_, s, s.registryIndex_);
}
void Renderer::Remove(BlobShadow& s) {
    RemoveFrom(shadows_, s, s.registryIndex_, [](BlobShadow& m, int i) { m.registryIndex_ = i; });
}

Camera* Renderer::activeCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_) {
        if (c->targetTexture != nullptr) {
            continue;
        }
        if (best == nullptr || c->depth > best->depth ||
            (c->depth == best->depth && c->enableOrder_ < best->enableOrder_)) {
            best = c;
        }
    }
    return best;
}

void Renderer::OnRender() {
    current_ = {};
    overlay_.ResetCounters();
    if (device_ != nullptr) {
        device_->ResetDrawCalls();
        if (device_->overdraw() != overdraw_ && !device_->SetOverdraw(overdraw_)) {
            overdraw_ = false;
        }
    }
    // Pictures first, so the overlay that shows them later in the frame shows this frame's drawing.
    for (Camera* c : cameras_) {
        if (RenderTexture* target = c->targetTexture.get()) {
            RenderTarget(*c, *target);
        }
    }
    if (device_ != nullptr) {
        RenderScene();
    }
}

void Renderer::RenderTarget(Camera& cam, RenderTexture& target) {
    if (target.renderer_ != this) {
        return;
    }
    ++target.framesDrawn_;
    if (device_ == nullptr || target.gpu_.framebuffer == 0) {
        return;
    }
    device_->BindTarget(&target.gpu_);
    // Drawn upside down, so the picture's rows run from the top like every other overlay texture.
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1.0f, -1.0f, 1.0f));
    const float aspect = static_cast<float>(target.width_) / static_cast<float>(target.height_);
    DrawView(cam, target.width_, target.height_, aspect, flip, cam.cullingMask, false);
    device_->EndTarget(target.gpu_, target.width_, target.height_);
}

void Renderer::SceneSize(int width, int height, int pixelLimit, int& sceneWidth, int& sceneHeight) {
    sceneWidth = std::max(width, 1);
    sceneHeight = std::max(height, 1);
    const double pixels = static_cast<double>(sceneWidth) * static_cast<double>(sceneHeight);
    if (pixelLimit <= 0 || pixels <= static_cast<double>(pixelLimit)) {
        return;
    }
    // The same shape, shrunk until it fits; rounded down so the limit holds.
    const double shrink = std::sqrt(static_cast<double>(pixelLimit) / pixels);
    sceneWidth = std::max(1, static_cast<int>(std::floor(sceneWidth * shrink)));
    sceneHeight = std::max(1, static_cast<int>(std::floor(sceneHeight * shrink)));
}

const RenderTexture::Gpu* Renderer::SceneTarget(int width, int height) {
    if ((width == Screen::surfaceWidth() && height == Screen::surfaceHeight()) ||
        (width == refusedWidth_ && height == refusedHeight_)) {
        if (scene_.framebuffer != 0) {
            device_->DestroyTarget(scene_);
        }
        return nullptr;
    }
    if (scene_.framebuffer == 0 || width != sceneWidth_ || height != sceneHeight_) {
        if (scene_.framebuffer != 0) {
            device_->DestroyTarget(scene_);
        }
        std::string error;
        if (!device_->CreateTarget(width, height, device_->screenSamples(), scene_, error)) {
            Log("Renderer: cannot draw the scene at " + std::to_string(width) + " x " + std::to_string(height) +
                " (" + error + "); drawing it at the window's size");
            refusedWidth_ = width;
            refusedHeight_ = height;
            return nullptr;
        }
        sceneWidth_ = width;
        sceneHeight_ = height;
    }
    return &scene_;
}

void Renderer::OnFrameEnd() {
    for (const std::string& path : screenshotPaths_) {
        if (device_ == nullptr) {
            LogError("Screenshot: no graphics, " + path + " not written");
        } else if (ReadFrame(screenshot_)) {
            WritePng(path, screenshot_);
            if (overdraw_) {
                Log("Overdraw: " + Describe(CountOverdraw(screenshot_)));
            }
        } else {
            LogError("Screenshot: could not read the frame for " + path);
        }
    }
    screenshotPaths_.clear();
    last_ = current_;
    last_.drawCalls = device_ != nullptr ? device_->drawCalls() : 0;
    last_.overlayQuads = overlay_.quadCount();
}

void Renderer::RequestScreenshot(std::string path) {
    screenshotPaths_.push_back(std::move(path));
}

bool Renderer::ReadFrame(Picture& out) const {
    return device_ != nullptr && device_->ReadPixels(out);
}

bool Renderer::ReadPicture(const RenderTexture& texture, Picture& out) const {
    if (device_ == nullptr || texture.renderer_ != this || texture.gpu_.framebuffer == 0 ||
        texture.framesDrawn_ == 0) {
        return false;
    }
    return device_->ReadTarget(texture.gpu_, texture.width_, texture.height_, out);
}

void Renderer::FinishGpu() const {
    if (device_ != nullptr) {
        device_->Finish();
    }
}

namespace {
// The screen's clear without a flat background: the gradient's bottom, which distance haze also fades to.
Color SkyClear(const RenderSettings& s) {
    return Color(s.skyBottom.r, s.skyBottom.g, s.skyBottom.b, 1.0f);
}
}  // namespace

void Renderer::RenderScene() {
    if (device_ == nullptr) {
        return;
    }
    // The picture's shape: the aspect every camera of the screen sees.
    const int width = std::max(Screen::width(), 1);
    const int height = std::max(Screen::height(), 1);
    int sceneWidth = 0, sceneHeight = 0;
    SceneSize(width, height, scenePixelLimit_, sceneWidth, sceneHeight);
    const RenderTexture::Gpu* target = SceneTarget(sceneWidth, sceneHeight);
    if (target == nullptr) {
        sceneWidth = std::max(Screen::surfaceWidth(), 1);
        sceneHeight = std::max(Screen::surfaceHeight(), 1);
    }
    device_->BindTarget(target);
    if (Camera* cam = activeCamera()) {
        DrawView(*cam, sceneWidth, sceneHeight, static_cast<float>(width) / static_cast<float>(height), Mat4(1.0f),
                 cam->cullingMask, true);
    } else {
        device_->BeginScene(sceneWidth, sceneHeight, settings_, FrameUniforms{}, SkyClear(settings_));
        device_->DrawBackground();
    }
    if (target != nullptr) {
        // Onto the whole window, smoothly; the overlay then draws over it at the window's pixels.
        device_->PresentTarget(*target, sceneWidth, sceneHeight, std::max(Screen::surfaceWidth(), 1),
                               std::max(Screen::surfaceHeight(), 1));
    }
}

void Renderer::DrawView(Camera& cam, int width, int height, float aspect, const Mat4& flip, std::uint32_t mask,
                        bool background) {
    const bool target = !background;
    // An opaque background colour on the screen's camera is the clear colour: no gradient pass at all.
    const bool flat = !target && cam.backgroundColor.a >= 1.0f;
    FrameUniforms f;
    f.viewProj = flip * cam.projectionMatrix(aspect) * cam.viewMatrix();
    f.eye = cam.transform().position();
    const Vec3 viewDir = cam.transform().forward();
    device_->BeginScene(width, height, settings_, f,
                        target || flat ? cam.backgroundColor : SkyClear(settings_));
    if (target) {
        device_->BeginTarget();
    }
    const float pixelsPerUnit = cam.projectionMatrix(aspect)[1][1] * 0.5f * static_cast<float>(height);
    Collect(f.viewProj, f.eye, viewDir, pixelsPerUnit, mask);
    // Debug lines, when asked for, go over everything else on the screen's view: last, far to near.
    if (DebugLines* lines = Engine::FindService<DebugLines>();
        !target && lines != nullptr && !lines->segments().empty()) {
        const Mesh& mesh = lines->BuildMesh(f.eye);
        device_->Prepare(mesh);
        transparent_.push_back(Item{&mesh, &lines->material(), Mat4(1.0f), -1e30f, 0});
    }
    BuildBatches(mask);
    device_->UploadInstances(instances_);
    // The background only where nothing covers it: not at all behind open ground that fills the view.
    bool drewBackground = !background || flat || viewCovered_;
    for (const Batch& b : batches_) {
        const bool blend = b.mode == GlDevice::kBlob || b.transparent;
        if (blend && !drewBackground) {
            device_->DrawBackground();
            drewBackground = true;
        }
        const GlDevice::Cull cull = b.mode == GlDevice::kOutline ? GlDevice::Cull::Front
                                    : b.doubleSided              ? GlDevice::Cull::None
                                                                 : GlDevice::Cull::Back;
        device_->DrawInstances(*b.mesh, b.first, b.count, static_cast<GlDevice::Mode>(b.mode), cull, blend,
                               !blend);
        current_.triangles += b.count * (b.mesh->indexCount() / 3);
    }
    if (!drewBackground) {
        device_->DrawBackground();
    }
}

namespace {
bool OnMask(const Component& c, std::uint32_t mask) {
    return ((mask >> static_cast<unsigned>(c.gameObject().layer() & 31)) & 1u) != 0;
}
}  // namespace

void Renderer::Collect(const Mat4& viewProj, const Vec3& eye, const Vec3& viewDir, float pixelsPerUnit,
                       std::uint32_t mask) {
    opaque_.clear();
    transparent_.clear();
    viewCovered_ = false;
    const Frustum frustum(viewProj);
    const Mesh* plane = PrimitiveMesh(PrimitiveType::Plane).get();
    const Mat4 clipToWorld = glm::inverse(viewProj);
    for (MeshRenderer* r : renderers_) {
        if (!OnMask(*r, mask)) {
            continue;
        }
        const MeshFilter* filter = r->filter();
        const Mesh* mesh = filter != nullptr ? filter->mesh() : nullptr;
        if (mesh == nullptr || mesh->indexCount() == 0) {
            continue;
        }
        const Material& m = *r->material_;
        if (m.color.a <= 0.002f) {
            continue;  // faded out entirely
        }
        const Mat4 model = r->transform().localToWorldMatrix();
        const Vec3 centre = Vec3(model * Vec4(mesh->bounds().center, 1.0f));
        const float radius = mesh->boundingRadius() * MaxScale(model);
        if (!frustum.Sees(centre, radius)) {
            ++current_.renderersCulled;
            continue;
        }
        const float depth = glm::dot(centre - eye, viewDir);
        const float pixels = radius * pixelsPerUnit / std::max(depth, 1e-3f);
        const bool flatSquare = mesh == plane;
        const int level = pixels < kCoarseBelowPixels[2]   ? 3
                          : pixels < kCoarseBelowPixels[1] ? 2
                          : pixels < kCoarseBelowPixels[0] ? 1
                                                           : 0;
        if (const Mesh* coarse = CoarsePrimitive(*mesh, level); coarse != nullptr) {
            mesh = coarse;
        }
        if (device_->Prepare(*mesh)) {
            ++current_.meshUploads;
        }
        const int size = pixels < kLargePixels ? 0 : 1 + static_cast<int>(std::log2(pixels / kLargePixels));
        const Item item{mesh, &m, model, depth, size};
        if (flatSquare && !m.IsTransparent() && m.seeThrough <= 0.0f && !viewCovered_) {
            viewCovered_ = CoversView(model, clipToWorld);
        }
        (m.IsTransparent() ? transparent_ : opaque_).push_back(item);
        ++current_.renderersDrawn;
    }
}

void Renderer::AddBatch(const Item& item, int mode, bool doubleSided, bool transparent) {
    const Material& m = *item.material;
    const int index = static_cast<int>(instances_.size());
    instances_.push_back({item.model, ToVec4(m.color),
                          Vec4(m.emission.r, m.emission.g, m.emission.b, m.unlit ? 1.0f : 0.0f),
                          Vec4(m.rim, m.outlineWidth, 0.0f, 0.0f)});
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.mesh == item.mesh && last.mode == mode && last.doubleSided == doubleSided &&
            last.transparent == transparent && last.first + last.count == index) {
            ++last.count;
            return;
        }
    }
    batches_.push_back({item.mesh, index, 1, mode, doubleSided, transparent});
}

void Renderer::BuildBatches(std::uint32_t mask) {
    instances_.clear();
    batches_.clear();

    // Opaque: grouped by cull mode, size on the screen (large last, see kLargePixels) and, for small ones, mesh
    // so each group is one instanced draw; near first inside a group so hidden pixels are rejected early.
    // Large ones are few and seldom share a mesh: they go nearest first, whatever their meshes.
    // Surfaces with a see-through silhouette come last: the silhouettes are drawn between the two groups, so
    // they show where the rest of the scene hides them but never where they hide one another.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        const bool seenA = a.material->seeThrough > 0.0f, seenB = b.material->seeThrough > 0.0f;
        if (seenA != seenB) {
            return seenB;
        }
        if (a.material->doubleSided != b.material->doubleSided) {
            return b.material->doubleSided;
        }
        if (a.size != b.size) {
            return a.size < b.size;
        }
        if (a.size > 0 && a.depth != b.depth) {
            return a.depth < b.depth;
        }
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        return a.depth < b.depth;
    });
    const auto firstSeen = std::find_if(opaque_.begin(), opaque_.end(),
                                        [](const Item& it) { return it.material->seeThrough > 0.0f; });
    for (auto it = opaque_.begin(); it != firstSeen; ++it) {
        AddBatch(*it, GlDevice::kLit, it->material->doubleSided, false);
    }
    for (auto it = firstSeen; it != opaque_.end(); ++it) {
        AddBatch(*it, GlDevice::kHidden, false, true);
        instances_.back().color.w = std::min(it->material->seeThrough, 1.0f);
    }
    for (auto it = firstSeen; it != opaque_.end(); ++it) {
        AddBatch(*it, GlDevice::kLit, it->material->doubleSided, false);
    }
    for (const Item& it : opaque_) {
        if (it.material->outlineWidth > 0.0f) {
            AddBatch(it, GlDevice::kOutline, false, false);
        }
    }

    // Blob shadows: one instanced draw of the flat square.
    if (!shadows_.empty()) {
        const Mesh* plane = CoarsePrimitive(*PrimitiveMesh(PrimitiveType::Plane));
        device_->Prepare(*plane);
        static const Material kShadow = [] {
            Material m;
            m.transparent = true;
            return m;
        }();
        for (BlobShadow* s : shadows_) {
            if (!OnMask(*s, mask)) {
                continue;
            }
            const Transform& t = s->transform();
            const Vec3 scale = t.lossyScale();
            const float d = 2.0f * s->radius * std::max(std::abs(scale.x), std::abs(scale.z));
            if (d <= 0.0f || s->opacity <= 0.0f) {
                continue;
            }
            // Lifted a hair above the ground, on top of the polygon offset, so floors never cover it.
            const Vec3 p = t.position() + Vec3(0.0f, s->groundOffset + 0.01f, 0.0f);
            Mat4 model = glm::translate(Mat4(1.0f), p) * glm::scale(Mat4(1.0f), Vec3(d, 1.0f, d));
            Item item{plane, &kShadow, model, 0.0f, 0};
            const int index = static_cast<int>(instances_.size());
            AddBatch(item, GlDevice::kBlob, true, true);
            instances_[static_cast<std::size_t>(index)].color = Vec4(0, 0, 0, std::min(s->opacity, 1.0f));
            ++current_.shadowsDrawn;
        }
    }

    // Transparent: far to near, no depth write, so cones and fades blend over what lies behind.
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
        if (a.depth != b.depth) {
            return a.depth > b.depth;
        }
        return a.mesh < b.mesh;
    });
    for (const Item& it : transparent_) {
        AddBatch(it, GlDevice::kLit, it.material->doubleSided, true);
    }
}

}  // namespace engine
