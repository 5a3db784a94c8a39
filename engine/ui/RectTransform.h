#pragma once
// The rectangle of a UI element, laid out relative to its parent's rectangle.
//
// Units are canvas units: the reference layout is 1080 x 1920 (see CanvasScaler). The element's Transform
// stays the truth for where it is: its local position is the pivot's position relative to the parent's pivot,
// and its local scale and rotation apply as for any object. Anchored position, anchors and size are layered
// on top: whenever the parent's size changes the local position is rewritten so that the anchored position
// holds, and whenever something else (a tween, game code) moves the Transform, the move is taken over into
// the anchored position. So tweens move UI elements through the ordinary Transform, in the UI's world space.
//
// The UI's world space is the screen: world x, y are screen pixels with the origin at the bottom-left corner
// (the same space as touches), because every root canvas is placed over the screen at its scale factor.
#include <array>

#include "engine/runtime/Math.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIRect.h"

namespace engine {

class RectTransform final : public UIBehaviour {
  public:
    RectTransform() : UIBehaviour(kUIRect) {}

    // Anchors: fractions (0–1) of the parent's rectangle. Equal anchors pin the element to one point of the
    // parent; different anchors stretch it with the parent.
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vec2 a) { anchorMin_ = a; }
    void SetAnchorMax(Vec2 a) { anchorMax_ = a; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    // The point (fractions of the own rectangle) that the position refers to and that scale and rotation
    // turn about.
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 p) { pivot_ = p; }
    // Position of the pivot relative to the anchors' reference point (canvas units).
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Size minus the stretch the anchors give (canvas units). With equal anchors it is the size.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }

    // Size in canvas units (for a root canvas: the screen in canvas units).
    Vec2 size() const;
    // Sets sizeDelta so that size() becomes `size` with the current anchors and parent.
    void SetSize(Vec2 size);
    // The rectangle in the element's own space (the pivot at the origin), canvas units.
    UIRect rect() const;

    // Shorthands for common layouts.
    // Pinned to one point of the parent (anchor = pivot = `point`), at an offset, with a fixed size.
    void Place(Vec2 point, Vec2 offset, Vec2 size);
    // Stretched over the parent with insets (left, bottom) and (right, top) in canvas units.
    void Stretch(Vec2 insetMin = {0, 0}, Vec2 insetMax = {0, 0});

    // Corners in world space (screen pixels): bottom-left, bottom-right, top-right, top-left.
    std::array<Vec2, 4> WorldCorners() const;
    // Bounding box of the corners on the screen (pixels).
    UIRect ScreenRect() const;
    // Screen point (pixels) to the element's own space (canvas units, pivot at the origin).
    Vec2 ScreenToLocal(Vec2 screen) const;
    Vec2 LocalToScreen(Vec2 local) const;
    bool ContainsScreenPoint(Vec2 screen) const { return rect().Contains(ScreenToLocal(screen)); }

    // Layout step used by the UI pass (and by the queries above): given the parent's size and pivot, writes
    // the Transform's local position. Returns the own size.
    Vec2 Sync(Vec2 parentSize, Vec2 parentPivot);

    // Fit this element to the screen's safe area (Screen::safeInsets): stretched over its parent, which covers
    // the screen, less the insets in canvas units, at every layout and query. Controls placed under it stay
    // clear of a notch and a home indicator; backgrounds placed beside it still reach the edges.
    void SetFitsSafeArea(bool fits) { fitsSafeArea_ = fits; }
    bool fitsSafeArea() const { return fitsSafeArea_; }

  private:
    // For an element fitted to the safe area: anchors, size and anchored position from today's insets.
    void ApplySafeArea();
    Vec2 AnchorReference(Vec2 parentSize, Vec2 parentPivot) const;
    // Parent's size and pivot, or zero size when the parent has no rectangle.
    void ParentGeometry(Vec2& size, Vec2& pivot) const;
    void TakeOverMoves(Vec2 currentReference) const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    // The anchored position and what the last layout wrote, to tell outside moves from our own.
    mutable Vec2 anchored_{0, 0};
    mutable Vec2 lastReference_{0, 0};
    mutable Vec2 lastLocal_{0, 0};
    mutable bool synced_ = false;
    bool fitsSafeArea_ = false;
};

// The object's rectangle, added when it has none.
RectTransform& RectOf(GameObject& object);

}  // namespace engine
