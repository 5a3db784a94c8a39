/*
 * Looks up single pixels in a picture, and checks a picture before handing its rows unchanged to
 * stb_image_write, whose function bodies are compiled into this source file.
 */
#include "engine/render/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/runtime/Log.h"

namespace engine {

Color Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return Color::Clear();
    }
    // Widened before multiplying, so a large picture does not overflow int. With width 10, pixel
    // (3, 2) starts at byte (2 × 10 + 3) × 4 = 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

bool WritePng(const std::string& path, const Picture& image) {
    // stb is given no buffer length, so a short buffer must stop here.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        LogError("Screenshot: nothing to write to " + path);
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        LogError("Screenshot: cannot write " + path);
        return false;
    }
    Log("Screenshot: wrote " + path + " (" + std::to_string(image.width) + "x" +
        std::to_string(image.height) + ")");
    return true;
}

}  // namespace engine
