#pragma once
// How many screen pixels one canvas unit takes. The game is laid out on a 1080 x 1920 portrait reference.
//
// The default, Expand, scales by the smaller of width / 1080 and height / 1920: the whole reference area
// always fits on screen, and the spare room goes to the longer side. A tall phone (1080 x 2340) keeps scale 1
// and gains height; a landscape desktop window (1920 x 1080) scales by 0.5625 and gains width, so a portrait
// HUD stays whole and readable instead of being cut off at the top and bottom.
#include "engine/runtime/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class ScaleMode {
    ConstantPixelSize,  // scale = constantScale, whatever the screen
    Expand,             // min(width ratio, height ratio): the reference always fits
    Shrink,             // max(width ratio, height ratio): the reference always fills
    MatchWidthOrHeight  // geometric blend of the ratios: match 0 = width, 1 = height
};

struct CanvasScalerSettings {
    ScaleMode mode = ScaleMode::Expand;
    Vec2 referenceResolution{1080, 1920};  // canvas units
    float matchWidthOrHeight = 0;          // 0–1, MatchWidthOrHeight only
    float constantScale = 1;               // pixels per unit, ConstantPixelSize only
};

// Pixels per canvas unit for a screen of the given size (pixels). Never 0 or negative: a degenerate screen
// or reference gives 1.
float ComputeCanvasScale(const CanvasScalerSettings& settings, Vec2 screenSize);

// On a root canvas: sets its scale factor from the screen size each frame. Without one a canvas draws at one
// pixel per unit.
class CanvasScaler final : public UIBehaviour {
  public:
    CanvasScaler() : UIBehaviour(kUIScaler) {}
    CanvasScalerSettings settings;
    float ScaleFor(Vec2 screenSize) const { return ComputeCanvasScale(settings, screenSize); }
};

}  // namespace engine
