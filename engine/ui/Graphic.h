#pragma once
// Base of what the UI draws (Image, Text): a colour and whether taps stop on it.
#include "engine/runtime/Math.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Graphic : public UIBehaviour {
  public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // A raycast target takes taps within its rectangle: it hands them to the button (or other handler) it
    // belongs to, or swallows them, so nothing underneath is hit.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // Adds this graphic's quads (the UI pass calls it in drawing order).
    virtual void Emit(const UIDrawContext& ctx) = 0;

    void Awake() override;

  protected:
    explicit Graphic(bool raycastByDefault) : UIBehaviour(kUIGraphic), raycastTarget_(raycastByDefault) {}

  private:
    Color color_{1, 1, 1, 1};
    bool raycastTarget_;
};

}  // namespace engine
