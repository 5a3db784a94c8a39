#pragma once
// Components that take touches routed by the UI pass: buttons, the joystick, the scroll list.
//
// A touch that begins on the screen is hit-tested against the UI, top-most first; the first raycast target it
// meets is handed to the nearest handler on that object or above it. The handler then owns the finger until
// it lifts: it gets OnPointerDown, OnPointerDrag each frame the finger moves, and OnPointerUp (or
// OnPointerCancel when the UI takes the finger away, e.g. the handler is switched off or a scroll list takes
// over the drag).
#include "engine/runtime/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position{0, 0};       // screen pixels, origin bottom-left
    Vec2 pressPosition{0, 0};  // where the finger came down
    Vec2 delta{0, 0};          // movement since the last event (pixels)
};

class PointerHandler : public UIBehaviour {
  public:
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerDrag(const PointerEvent& /*e*/) {}
    // releasedOver: the finger lifted over this same handler (nothing has been put on top of it meanwhile).
    virtual void OnPointerUp(const PointerEvent& /*e*/, bool /*releasedOver*/) {}
    virtual void OnPointerCancel(int /*fingerId*/) {}

    // Takes over a drag that begins on one of its children (a scroll list under its cells' buttons).
    virtual bool TakesOverDrags() const { return false; }
    // A drag taker that wants a press on its children right away (a coasting list that a touch stops).
    virtual bool ClaimsPress() const { return false; }
    // The handler's own rectangle counts as a raycast target (without an image on the object).
    virtual bool IsOwnRaycastTarget() const { return true; }
    // Whether it takes touches now; groups above are checked by the UI pass.
    virtual bool IsInteractable() const { return true; }
    // Smallest hit area in density-independent points (Screen::dpiScale pixels each); a smaller rectangle
    // is hit as if it were grown to this size about its centre.
    virtual float MinTouchSizeDp() const { return 0; }

  protected:
    PointerHandler() : UIBehaviour(kUIPointer) {}
};

}  // namespace engine
