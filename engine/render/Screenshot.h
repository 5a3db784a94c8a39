#pragma once
// Frame pictures: an RGBA image with rows from the top, and writing it as PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, top row first

    // Pixel at x from the left and y from the top, pixels.
    Color At(int x, int y) const;
    // Pixel at screen coordinates (origin bottom-left, like Input and Camera::WorldToScreenPoint).
    Color AtScreen(int x, int y) const { return At(x, height - 1 - y); }
};

// Writes the image as a PNG. False (logged) when the file cannot be written or the image is empty.
bool WritePng(const std::string& path, const Picture& image);

}  // namespace engine
