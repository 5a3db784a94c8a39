#pragma once
// Reading a frame drawn with the overdraw view (Renderer::ShowOverdraw): how many fragments each pixel
// took — the opaque surfaces the depth test let through, every blended layer, the background, the overlay.
// What a software renderer spends its time on is about this count times the pixels.
#include <string>

#include "engine/render/Screenshot.h"

namespace engine {

struct OverdrawCount {
    double perPixel = 0;       // fragments a pixel, over the whole frame
    int most = 0;              // the most that one pixel took
    double threeOrMore = 0;    // share of the pixels shaded three times or more, 0…1
};

// A pixel's count (its blue channel counts one a fragment, up to 255).
int OverdrawAt(const Picture& frame, int x, int y);
OverdrawCount CountOverdraw(const Picture& frame);
// "2.41 fragments a pixel, at most 14, 31.0 % of the pixels three times or more"
std::string Describe(const OverdrawCount& count);

}  // namespace engine
