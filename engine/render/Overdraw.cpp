/*
 * Turns the blue bytes of a four-byte-a-pixel picture into overdraw figures: one pixel's count, or
 * a whole-frame summary that Describe words as text.
 */
#include "engine/render/Overdraw.h"

#include <algorithm>
#include <cstdio>

namespace engine {

int OverdrawAt(const Picture& frame, int x, int y) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
        return 0;
    }
    // Widened before multiplying, so a large frame cannot overflow int. At width 10, pixel (3, 2)
    // gives 23 * 4 = 92, its blue byte at 94.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)) * 4;
    return i + 2 < frame.rgba.size() ? frame.rgba[i + 2] : 0;
}

OverdrawCount CountOverdraw(const Picture& frame) {
    OverdrawCount c;
    const std::size_t pixels = static_cast<std::size_t>(std::max(frame.width, 0)) *
                               static_cast<std::size_t>(std::max(frame.height, 0));
    // An empty frame or short buffer yields all zeros, which also keeps the divisions below from
    // dividing by 0.
    if (pixels == 0 || frame.rgba.size() < pixels * 4) {
        return c;
    }
    std::size_t total = 0, threeOrMore = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const int n = frame.rgba[i * 4 + 2];
        total += static_cast<std::size_t>(n);
        threeOrMore += n >= 3 ? 1 : 0;
        c.most = std::max(c.most, n);
    }
    // Counts of 1, 1, 3 and 5 give 2.5 a pixel and a share of 0.5.
    c.perPixel = static_cast<double>(total) / static_cast<double>(pixels);
    c.threeOrMore = static_cast<double>(threeOrMore) / static_cast<double>(pixels);
    return c;
}

std::string Describe(const OverdrawCount& c) {
    char line[128];
    // snprintf cuts the text to fit the buffer rather than overrunning it.
    std::snprintf(line, sizeof line, "%.2f fragments a pixel, at most %d, %.1f %% of the pixels three times or more",
                  c.perPixel, c.most, c.threeOrMore * 100.0);
    return line;
}

}  // namespace engine
