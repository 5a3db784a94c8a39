#pragma once
// A sprite (or plain colour) drawn over the element's rectangle: whole, nine-sliced (a rounded panel that
// keeps its corners at any size), or filled part-way for bars and timers.
#include <array>

#include "engine/ui/Graphic.h"
#include "engine/ui/UITexture.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where the fill starts: Left/Right for horizontal fills, Bottom/Top for vertical ones, any of the four for
// radial fills (the direction from the centre the sweep starts at).
enum class FillOrigin { Bottom, Right, Top, Left };

class Image : public Graphic {
  public:
    Image() : Graphic(true) {}

    const Sprite& sprite() const { return sprite_; }
    void SetSprite(const Sprite& s) { sprite_ = s; }
    void ClearSprite() { sprite_ = {}; }

    ImageType type() const { return type_; }
    void SetType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }
    // Radial fills: sweep clockwise (true) or counter-clockwise.
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }
    // 0–1, the part shown of a Filled image (values outside are clamped).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    // Simple and Filled: fit the sprite's aspect inside the rectangle instead of stretching it.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }
    // Sliced: sprite pixels per canvas unit for the borders (2 = borders half as wide on screen).
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float p) { pixelsPerUnit_ = p > 0 ? p : 1; }

    // The quads of this image over `rect` (own space), at most 9. Returns how many were written.
    int BuildQuads(const UIRect& rect, std::array<UILocalQuad, 9>& out) const;

    void Emit(const UIDrawContext& ctx) override;

  private:
    Sprite sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    FillOrigin fillOrigin_ = FillOrigin::Left;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
    float pixelsPerUnit_ = 1;
};

}  // namespace engine
