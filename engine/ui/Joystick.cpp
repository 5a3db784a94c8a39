/*
 * Turns one finger's travel from its touch-down point into a steering value and publishes it as
 * two input axes. The first finger down fixes the origin and owns the stick; its drags are
 * measured from there, divided by the effective radius and stored. Publish later writes the stored
 * value out, or one made from the keys while no finger is held. Lifting, cancelling and disabling
 * share one reset.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIService.h"

namespace engine {

namespace {
constexpr float kMinTouchDp = 48;
}

void Joystick::SetGraphics(RectTransform* background, RectTransform* knob) {
    background_ = background;
    knob_ = knob;
    restKnown_ = false;
    // ResetInput puts the ring back to the position read here, so call this while the ring is at
    // rest.
    if (background != nullptr) {
        restPosition_ = background->anchoredPosition();
        restKnown_ = true;
    }
    ShowGraphics(!hideWhenIdle || isHeld());
}

RectTransform* Joystick::background() const {
    return background_.Get();
}
RectTransform* Joystick::knob() const {
    return knob_.Get();
}

void Joystick::SetAxisNames(std::string_view horizontal, std::string_view vertical) {
    axisX_ = Input::Axis(horizontal);
    axisY_ = Input::Axis(vertical);
}

float Joystick::EffectiveRadius() const {
    float r = radius;
    if (r <= 0) {
        const RectTransform* bg = background_.Get();
        r = bg != nullptr ? bg->size().x * 0.5f : 100.0f;
    }
    // Travel never shorter than half a finger: below that the knob is lost under the thumb.
    const Canvas* c = GetComponentInParent<Canvas>();
    // The minimum of 24 dp becomes pixels through the density and canvas units through the canvas
    // scale: density 3 and scale 2 give 24 * 3 / 2 = 36 units.
    const float scale = c != nullptr ? c->scaleFactor() : 1.0f;
    return std::max(r, kMinTouchDp * 0.5f * Screen::dpiScale() / scale);
}

void Joystick::ShowGraphics(bool show) {
    if (RectTransform* bg = background_.Get()) {
        if (bg->gameObject().activeSelf() != show) {
            bg->gameObject().SetActive(show);
        }
    }
}

void Joystick::Awake() {
    RectOf(gameObject());
    // A negative index is taken as not named yet, so names set before Awake are kept.
    if (axisX_.index < 0) {
        SetAxisNames("Mouse X", "Mouse Y");
    }
}

void Joystick::OnEnable() {
    Engine::GetService<UIService>().AddJoystick(*this);
    ShowGraphics(!hideWhenIdle);
}

void Joystick::OnDisable() {
    ResetInput();
    if (auto* ui = Engine::FindService<UIService>()) {
        ui->RemoveJoystick(*this);
    }
}

void Joystick::ResetInput() {
    finger_ = -1;
    value_ = {0, 0};
    Input::SetAxis(axisX_, 0);
    Input::SetAxis(axisY_, 0);
    if (RectTransform* k = knob_.Get()) {
        k->SetAnchoredPosition({0, 0});
    }
    if (RectTransform* bg = background_.Get(); bg != nullptr && restKnown_) {
        bg->SetAnchoredPosition(restPosition_);
    }
    ShowGraphics(!hideWhenIdle);
}

void Joystick::OnPointerDown(const PointerEvent& e) {
    if (finger_ >= 0) {
        return;  // one thumb steers; a second finger in the zone is ignored
    }
    finger_ = e.fingerId;
    RectTransform& zone = RectOf(gameObject());
    origin_ = zone.ScreenToLocal(e.position);
    if (RectTransform* bg = background_.Get()) {
        // The background is a child of the zone, so the zone's own space is its parent space.
        const Vec3 old = bg->transform().localPosition();
        // origin_ is measured from the zone's pivot, as a child's local position is, so no anchor
        // arithmetic is needed.
        bg->transform().SetLocalPosition({origin_.x, origin_.y, old.z});
    }
    ShowGraphics(true);
    Track(e.position);
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
    if (e.fingerId == finger_) {
        Track(e.position);
    }
}

void Joystick::OnPointerUp(const PointerEvent& e, bool) {
    if (e.fingerId == finger_) {
        ResetInput();
    }
}

void Joystick::OnPointerCancel(int fingerId) {
    if (fingerId == finger_) {
        ResetInput();
    }
}

// With radius 100 and dead zone 0.1, an offset of 55 gives length 0.55 and output (0.55 - 0.1) /
// 0.9 = 0.5. An offset of 200 is cut to length 1, so the knob stops at the radius and the output
// is 1.
void Joystick::Track(Vec2 screen) {
    RectTransform& zone = RectOf(gameObject());
    const Vec2 offset = zone.ScreenToLocal(screen) - origin_;
    const float r = EffectiveRadius();
    Vec2 v = offset / r;
    float len = glm::length(v);
    if (len > 1) {
        v /= len;
        len = 1;
    }
    if (RectTransform* k = knob_.Get()) {
        const Vec3 old = k->transform().localPosition();
        k->transform().SetLocalPosition({v.x * r, v.y * r, old.z});
    }
    // The zero test protects the division by len when the dead zone is 0.
    if (len < deadZone || len <= 0) {
        value_ = {0, 0};
    } else {
        // Capped at 0.99 so that the divisor 1 - dz cannot reach zero.
        const float dz = std::clamp(deadZone, 0.0f, 0.99f);
        value_ = v / len * ((len - dz) / (1 - dz));
    }
}

void Joystick::Publish() {
    // While a finger is held the value of the last Track stands, so a motionless finger keeps
    // steering. Opposite keys cancel to 0.
    if (finger_ < 0) {
        value_ = {0, 0};
        if (keyboard) {
            const float x = static_cast<float>((Input::GetKey(Key::D) || Input::GetKey(Key::Right) ? 1 : 0) -
                                               (Input::GetKey(Key::A) || Input::GetKey(Key::Left) ? 1 : 0));
            const float y = static_cast<float>((Input::GetKey(Key::W) || Input::GetKey(Key::Up) ? 1 : 0) -
                                               (Input::GetKey(Key::S) || Input::GetKey(Key::Down) ? 1 : 0));
            value_ = {x, y};
            if (x != 0 && y != 0) {
                // Diagonals as long as a full push of the stick.
                value_ *= 0.70710678f;
            }
        }
    }
    Input::SetAxis(axisX_, value_.x);
    Input::SetAxis(axisY_, value_.y);
}

}  // namespace engine
