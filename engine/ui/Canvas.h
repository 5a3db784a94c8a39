#pragma once
// A canvas holds a tree of UI elements. A root canvas (no canvas above it) covers the screen; one nested
// inside another (a popup's own canvas) is laid out like any element but draws, and takes taps, in its own
// place in the sorting order. Canvases with a higher sortingOrder are on top; within one canvas later
// siblings are on top of earlier ones, children on top of their parent. Equal orders: the canvas met first
// in the hierarchy (root canvases: the one enabled first) is below.
#include "engine/runtime/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas final : public UIBehaviour {
  public:
    Canvas() : UIBehaviour(kUICanvas) {}

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // No enabled-or-not canvas on any parent.
    bool isRootCanvas() const;
    // The root canvas this one belongs to (itself when it is one).
    Canvas* rootCanvas();
    // Screen pixels per canvas unit, from the root canvas's CanvasScaler (1 without one).
    float scaleFactor() const;
    // The screen in canvas units (for the root canvas; nested canvases answer for their root).
    Vec2 canvasSize() const;

    // Puts a root canvas's Transform over the screen: at the screen point of its pivot, scaled by the scale
    // factor, unrotated. The root canvas's own parents are not considered (keep root canvases at the root).
    void PlaceOnScreen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    int sortingOrder_ = 0;
};

}  // namespace engine
