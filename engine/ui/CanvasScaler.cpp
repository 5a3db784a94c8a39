#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float ComputeCanvasScale(const CanvasScalerSettings& s, Vec2 screen) {
    if (s.mode == ScaleMode::ConstantPixelSize) {
        return s.constantScale > 0 ? s.constantScale : 1.0f;
    }
    if (screen.x <= 0 || screen.y <= 0 || s.referenceResolution.x <= 0 || s.referenceResolution.y <= 0) {
        return 1.0f;
    }
    const float rw = screen.x / s.referenceResolution.x;
    const float rh = screen.y / s.referenceResolution.y;
    switch (s.mode) {
        case ScaleMode::Expand:
            return std::min(rw, rh);
        case ScaleMode::Shrink:
            return std::max(rw, rh);
        case ScaleMode::MatchWidthOrHeight: {
            // Blending in log space makes half-way mean the same on a screen twice as wide as on one twice as
            // tall.
            const float m = std::clamp(s.matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp2(std::log2(rw) * (1 - m) + std::log2(rh) * m);
        }
        case ScaleMode::ConstantPixelSize:
            break;
    }
    return 1.0f;
}

}  // namespace engine
