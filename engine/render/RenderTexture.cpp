/*
 * Checks the size of a new picture and registers it with the Renderer, which gives it an overlay
 * id and any GPU objects; the destructor undoes this.
 */
#include "engine/render/RenderTexture.h"

#include <string>

#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {
constexpr int kMaxSide = 4096;
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int samples) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        LogError("RenderTexture: cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " picture");
        return nullptr;
    }
    std::shared_ptr<RenderTexture> t(new RenderTexture(width, height, samples < 1 ? 1 : samples));
    Engine::GetService<Renderer>().Add(*t);
    return t;
}

RenderTexture::~RenderTexture() {
    // Null when the renderer was destroyed first, as its destructor clears the pointer.
    if (renderer_ != nullptr) {
        renderer_->Remove(*this);
    }
}

}  // namespace engine
