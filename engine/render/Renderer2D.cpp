/*
 * Queues quads in memory and hands them to the GlDevice in runs that share one texture, and keeps
 * the table of textures those quads name. Between Begin and End the drawing calls end in Emit,
 * which appends four vertices per quad. Flush sends the queue when it is full, or before a change
 * of texture, clip or the queued texture's pixels, so quads land in the order they were submitted.
 * A texture id is its index in the table plus one, and 0 means plain colour. Without a device,
 * pixels wait in the table until AttachDevice uploads them.
 */
#include "engine/render/Renderer2D.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GlDevice.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

constexpr int kMaxTextureSide = 8192;
constexpr std::size_t kBatchQuads = 4096;  // the device's overlay buffer holds this many

// Clamps before the cast, since a value beyond the byte's range has no defined conversion. Adding
// 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Linear filtering of straight alpha bleeds the colour of transparent texels (usually black) into edges;
// premultiplied texels filter cleanly.
void Premultiply(const std::uint8_t* src, std::size_t bytes, std::vector<std::uint8_t>& dst) {
    dst.resize(bytes);
    for (std::size_t i = 0; i + 3 < bytes; i += 4) {
        const unsigned a = src[i + 3];
        // Adding 127 makes the integer division round to nearest: 101 at alpha 128 is 12928 / 255
        // = 50.7 and gives 51, where plain division would give 50.
        dst[i + 0] = static_cast<std::uint8_t>((src[i + 0] * a + 127) / 255);
        dst[i + 1] = static_cast<std::uint8_t>((src[i + 1] * a + 127) / 255);
        dst[i + 2] = static_cast<std::uint8_t>((src[i + 2] * a + 127) / 255);
        dst[i + 3] = static_cast<std::uint8_t>(a);
    }
}

}  // namespace

Renderer2D::Renderer2D() {
    static std::uint32_t made = 0;
    serial_ = ++made;
    // Emit flushes at 16384 vertices, so the queue never outgrows this and adding a quad does not
    // allocate.
    vertices_.reserve(kBatchQuads * 4);
}

Renderer2D::~Renderer2D() {
    AttachDevice(nullptr);
}

// Moves the renderer to another device, or to none. The old device must still exist, as its
// textures are destroyed through it. Ids and sizes survive the change, but pictures already
// uploaded have no pixels afterwards until UpdateTexture gives them again, and targets need
// SetTargetGpu again. An open batch is dropped, not drawn.
void Renderer2D::AttachDevice(GlDevice* device) {
    if (device == device_) {
        return;
    }
    if (device_ != nullptr) {
        for (Texture& t : textures_) {
            // A target's GPU texture was not created here but came in through SetTargetGpu, so it
            // is only forgotten.
            if (t.live && t.gpu != 0 && !t.target) {
                device_->DestroyTexture(t.gpu);
            }
            t.gpu = 0;
        }
    }
    device_ = device;
    inBatch_ = false;
    vertices_.clear();
    if (device_ != nullptr) {
        // Pictures made before graphics started were kept in memory for this moment.
        for (Texture& t : textures_) {
            if (t.live && !t.pending.empty()) {
                t.gpu = device_->CreateTexture();
                device_->UploadTexture(t.gpu, t.width, t.height, t.pending.data(), false, t.filter);
                // Swapping with an empty vector frees the memory, which clear() would keep.
                std::vector<std::uint8_t>().swap(t.pending);
            }
        }
    }
}

bool Renderer2D::Upload(Texture& t, int width, int height, const std::uint8_t* rgba) {
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (device_ == nullptr) {
        Premultiply(rgba, bytes, t.pending);
    } else {
        Premultiply(rgba, bytes, staging_);
        // Must be worked out before a GPU texture is created and before the new size is stored
        // below. A texture that lost its GPU side counts as a different size even when the
        // dimensions match.
        const bool sameSize = t.gpu != 0 && t.width == width && t.height == height;
        if (t.gpu == 0) {
            t.gpu = device_->CreateTexture();
        }
        device_->UploadTexture(t.gpu, width, height, staging_.data(), sameSize, t.filter);
    }
    t.width = width;
    t.height = height;
    return true;
}

// Hands out the last freed id first, so an id kept after DestroyTexture may come to name another
// texture. Growing the table can move its entries: take references to them only after this call.
TextureId Renderer2D::NewId() {
    TextureId id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        textures_.emplace_back();
        id = static_cast<TextureId>(textures_.size());
    }
    textures_[id - 1] = Texture{};
    textures_[id - 1].live = true;
    return id;
}

// Returns 0 on failure, which is also the id for plain colour, so quads drawn with the result
// still appear, untextured.
TextureId Renderer2D::CreateTexture(int width, int height, const std::uint8_t* rgba, TextureFilter filter) {
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide || rgba == nullptr) {
        LogError("Renderer2D: cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " texture" +
            (rgba == nullptr ? " without pixels" : ""));
        return 0;
    }
    const TextureId id = NewId();
    Texture& t = textures_[id - 1];
    // Set before Upload, which passes it on to the device.
    t.filter = filter;
    Upload(t, width, height, rgba);
    return id;
}

bool Renderer2D::UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba) {
    if (!HasTexture(id) || textures_[id - 1].target) {
        LogWarning("Renderer2D: no texture " + std::to_string(id) + " to update");
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide || rgba == nullptr) {
        LogError("Renderer2D: cannot update texture " + std::to_string(id) + " to " + std::to_string(width) + "x" +
            std::to_string(height));
        return false;
    }
    if (inBatch_ && batchTexture_ == id) {
        Flush();  // quads already queued show the old picture
    }
    return Upload(textures_[id - 1], width, height, rgba);
}

void Renderer2D::DestroyTexture(TextureId id) {
    // Also stops a second destroy from putting the same id on the free list twice.
    if (!HasTexture(id)) {
        return;
    }
    if (inBatch_ && batchTexture_ == id) {
        // Flush looks up the GPU texture when it draws, so queued quads must go out while the
        // entry still has it.
        Flush();
    }
    Texture& t = textures_[id - 1];
    if (device_ != nullptr && t.gpu != 0 && !t.target) {
        device_->DestroyTexture(t.gpu);
    }
    t = Texture{};
    freeIds_.push_back(id);
}

// Makes an entry with a size but no pixels. Its GPU texture comes later through SetTargetGpu, and
// HasPixels is true for it even before that.
TextureId Renderer2D::CreateTargetTexture(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        LogError("Renderer2D: cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " target");
        return 0;
    }
    const TextureId id = NewId();
    Texture& t = textures_[id - 1];
    t.target = true;
    t.width = width;
    t.height = height;
    return id;
}

void Renderer2D::SetTargetGpu(TextureId id, std::uint32_t gpu) {
    if (!HasTexture(id) || !textures_[id - 1].target) {
        return;
    }
    if (inBatch_ && batchTexture_ == id) {
        Flush();
    }
    textures_[id - 1].gpu = gpu;
}

bool Renderer2D::HasTexture(TextureId id) const {
    // Zero is ruled out first because id - 1 is used as an index.
    return id != 0 && id <= textures_.size() && textures_[id - 1].live;
}

bool Renderer2D::HasPixels(TextureId id) const {
    if (!HasTexture(id)) {
        return false;
    }
    const Texture& t = textures_[id - 1];
    return t.target || t.gpu != 0 || !t.pending.empty();
}

Vec2 Renderer2D::TextureSize(TextureId id) const {
    if (!HasTexture(id)) {
        return {0, 0};
    }
    const Texture& t = textures_[id - 1];
    return {static_cast<float>(t.width), static_cast<float>(t.height)};
}

void Renderer2D::Begin() {
    if (inBatch_) {
        // A batch left open is drawn rather than lost.
        Flush();
    }
    inBatch_ = true;
    clip_ = false;
    batchTexture_ = 0;
    vertices_.clear();
    if (device_ != nullptr) {
        // In the picture's pixels, drawn at the surface's own: a picture the game draws smaller than the
        // window (Screen::SetResolution) still gets its text and edges at every pixel the window has.
        device_->Begin2D(Screen::width(), Screen::height(), Screen::surfaceWidth(), Screen::surfaceHeight());
        device_->Clip2D(false, 0, 0, 0, 0);
    }
}

void Renderer2D::End() {
    if (!inBatch_) {
        return;
    }
    // Comes before the clip is lifted, so the last quads are still cut by it.
    Flush();
    if (clip_ && device_ != nullptr) {
        device_->Clip2D(false, 0, 0, 0, 0);
    }
    clip_ = false;
    inBatch_ = false;
}

// True tells the caller to give up. Only the first refused call is logged, so a mistake repeated
// every frame does not fill the log.
bool Renderer2D::Refuse(const char* what) {
    if (inBatch_) {
        return false;
    }
    if (!warned_) {
        warned_ = true;
        LogWarning(std::string("Renderer2D: ") + what + " outside Begin/End ignored");
    }
    return true;
}

void Renderer2D::SetClip(const ScreenRect& rect) {
    if (Refuse("SetClip")) {
        return;
    }
    // Quads already queued belong under the previous clip.
    Flush();
    clip_ = true;
    clipRect_ = rect;
    if (device_ != nullptr) {
        // Edges are rounded outwards so that partly covered pixels stay inside. The size comes
        // from the rounded edges: x 10.6 and width 5.6 span 10 to 17, which is 7 pixels, where
        // rounding the width alone would give 6.
        const int x0 = static_cast<int>(std::floor(rect.x));
        const int y0 = static_cast<int>(std::floor(rect.y));
        const int x1 = static_cast<int>(std::ceil(rect.x + rect.w));
        const int y1 = static_cast<int>(std::ceil(rect.y + rect.h));
        device_->Clip2D(true, x0, y0, x1 - x0, y1 - y0);
    }
}

void Renderer2D::ClearClip() {
    if (Refuse("ClearClip")) {
        return;
    }
    Flush();
    clip_ = false;
    if (device_ != nullptr) {
        device_->Clip2D(false, 0, 0, 0, 0);
    }
}

void Renderer2D::DrawQuad(const ScreenRect& rect, const Color& color, float rotationDegrees) {
    DrawTexturedQuad(0, rect, UvRect{}, color, rotationDegrees);
}

void Renderer2D::DrawTexturedQuad(TextureId texture, const ScreenRect& rect, const UvRect& uv,
                                  const Color& tint, float rotationDegrees) {
    std::array<Vec2, 4> c = {Vec2{rect.x, rect.y}, Vec2{rect.x + rect.w, rect.y},
                             Vec2{rect.x + rect.w, rect.y + rect.h}, Vec2{rect.x, rect.y + rect.h}};
    if (rotationDegrees != 0.0f) {
        const Vec2 mid{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
        const float a = glm::radians(rotationDegrees);
        const float cs = std::cos(a), sn = std::sin(a);
        for (Vec2& p : c) {
            const Vec2 d = p - mid;
            // Turns the corner about the rect's centre. For a 20 by 10 rect at the origin turned
            // 90 degrees, corner (0, 0) lies (-10, -5) from the centre (10, 5) and lands at (15,
            // -5).
            p = mid + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
        }
    }
    // Same corner order as above, with v reversed: the edge at rect.y takes uv.max.y.
    const std::array<Vec2, 4> t = {Vec2{uv.min.x, uv.max.y}, Vec2{uv.max.x, uv.max.y},
                                   Vec2{uv.max.x, uv.min.y}, Vec2{uv.min.x, uv.min.y}};
    Emit(c, t, tint, texture);
}

void Renderer2D::DrawQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                          const Color& color, TextureId texture) {
    Emit(corners, uvs, color, texture);
}

void Renderer2D::Emit(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, const Color& color,
                      TextureId texture) {
    if (Refuse("DrawQuad")) {
        return;
    }
    if (texture != 0 && !HasTexture(texture)) {
        texture = 0;  // a texture that is gone draws as plain colour rather than not at all
    }
    // Compared after the fallback above, so quads whose texture is gone share a batch with plain
    // ones.
    if (texture != batchTexture_ || vertices_.size() >= kBatchQuads * 4) {
        Flush();
        batchTexture_ = texture;
    }
    const std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        vertices_.push_back({corners[k].x, corners[k].y, uvs[k].x, uvs[k].y, r, g, b, a});
    }
    ++quads_;
}

// Draws the queue as one call and empties it, leaving the batch open with the same texture.
// Without a device the quads are discarded but the call is still counted.
void Renderer2D::Flush() {
    if (vertices_.empty()) {
        return;
    }
    if (device_ != nullptr) {
        const std::uint32_t gpu = batchTexture_ != 0 ? textures_[batchTexture_ - 1].gpu : 0;
        device_->Draw2D(vertices_, gpu);
    }
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace engine
