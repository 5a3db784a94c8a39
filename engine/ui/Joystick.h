#pragma once
// The floating virtual joystick. It sits on an object whose rectangle is its zone (for example the lower half
// of the screen, so either thumb can use it). Where a finger comes down inside the zone the joystick appears
// (its background is moved there) and the knob follows the finger within `radius`. Each frame, before the
// components' updates, it publishes two axes in [-1, 1] through engine::Input:
//
//   "Mouse X"  sideways, right positive
//   "Mouse Y"  forward (up the screen) positive
//
// Inside the dead zone (a fraction of the radius) both read 0; beyond it the magnitude rises from 0 at the
// dead zone's edge to 1 at the radius, and pushes further out read 1. With no finger on it, the W/A/S/D and
// arrow keys drive the same axes (desktop). Disabling the joystick (or its object) lets go of the finger and
// sets both axes to 0.
#include <string>

#include "engine/runtime/Input.h"
#include "engine/runtime/Object.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

class Joystick : public PointerHandler {
  public:
    // Knob travel in canvas units; 0 = half the background's width. Never less than half of the smallest
    // touch size (48 dp).
    float radius = 0;
    // Fraction of the radius inside which both axes read 0.
    float deadZone = 0.1f;
    // Hide the background and knob while no finger is on the joystick.
    bool hideWhenIdle = true;
    // Let the keyboard drive the axes while no finger is on the joystick.
    bool keyboard = true;

    // The ring that appears under the finger (a child of the zone) and the knob (a child of the ring).
    void SetGraphics(RectTransform* background, RectTransform* knob);
    RectTransform* background() const;
    RectTransform* knob() const;

    // Names of the published axes.
    void SetAxisNames(std::string_view horizontal, std::string_view vertical);

    // Current output, each axis in [-1, 1].
    Vec2 value() const { return value_; }
    bool isHeld() const { return finger_ >= 0; }
    // Radius used now (canvas units), after the minimum.
    float EffectiveRadius() const;
    // Lets go of the finger, centres the knob, and publishes zero axes.
    void ResetInput();

    // Writes the axes (the UI pass calls it each frame).
    void Publish();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool releasedOver) override;
    void OnPointerCancel(int fingerId) override;

  private:
    void Track(Vec2 screen);
    void ShowGraphics(bool show);

    Ref<RectTransform> background_;
    Ref<RectTransform> knob_;
    AxisId axisX_;
    AxisId axisY_;
    Vec2 restPosition_{0, 0};  // background's anchored position when idle
    bool restKnown_ = false;
    int finger_ = -1;
    Vec2 origin_{0, 0};  // where the finger came down, in the zone's space
    Vec2 value_{0, 0};
};

}  // namespace engine
