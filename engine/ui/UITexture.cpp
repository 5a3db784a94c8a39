/*
 * Keeps pixels and version in step on a resize, and passes dying textures to one hook shared by
 * all.
 */
#include "engine/ui/UITexture.h"

#include <utility>

namespace engine {

namespace {
std::function<void(UITexture&)>& ReleaseHook() {
    static std::function<void(UITexture&)> hook;
    return hook;
}
}  // namespace

UITexture::~UITexture() {
    // Calling an empty hook would throw, and out of a destructor that ends the program.
    if (gpuHandle != 0 && ReleaseHook()) {
        ReleaseHook()(*this);
    }
}

void UITexture::Resize(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    // Widened before multiplying: 32768 x 16384 x 4 would overflow int.
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    ++version;
}

void UITexture::SetReleaseHook(std::function<void(UITexture&)> hook) {
    ReleaseHook() = std::move(hook);
}

}  // namespace engine
