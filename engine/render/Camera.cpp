/*
 * Turns a transform and lens settings into view and projection matrices, and converts between
 * world points and screen pixels. Both conversions use the same two matrices, so the pixel
 * WorldToScreenPoint finds for a point in front of the camera gives a ray back through that point.
 * OnEnable and OnDisable enter the camera in the Renderer service and take it out again, and main
 * asks that service which camera is active.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Transform.h"

namespace engine {

Camera* Camera::main() {
    Renderer* r = Engine::FindService<Renderer>();
    return r != nullptr ? r->activeCamera() : nullptr;
}

float Camera::ScreenAspect() {
    const int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

// At 60 degrees with keepWidthBelowAspect 1, an aspect of 0.5 gives halfH 0.577, then atan(1.155)
// = 49.1 degrees, so an opening of 98.2.
float Camera::VerticalFieldOfView(float aspect) const {
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    // Written as negations so that NaN too falls back to the plain opening.
    if (!(keepWidthBelowAspect > 0) || !(aspect > 0) || aspect >= keepWidthBelowAspect) {
        return fov;
    }
    // The same horizontal half-opening as at keepWidthBelowAspect: tan(h) = tan(v) * aspect.
    const float halfH = std::tan(glm::radians(fov) * 0.5f) * keepWidthBelowAspect;
    return std::min(glm::degrees(2.0f * std::atan(halfH / aspect)), 179.0f);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    const float fov = VerticalFieldOfView(aspect);
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    // Equal planes would divide by zero in the projection.
    const float farZ = std::max(farClipPlane, nearZ * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0 ? aspect : 1.0f, nearZ, farZ);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1.0f);
    const float w = clip.w;  // the distance in front of the camera, for a left-handed projection
    // A point in the camera's own plane has no projection; it lands at the centre of the screen
    // with z near 0.
    const float iw = std::abs(w) > 1e-12f ? 1.0f / w : 0.0f;
    const float x = (clip.x * iw * 0.5f + 0.5f) * static_cast<float>(Screen::width());
    const float y = (clip.y * iw * 0.5f + 0.5f) * static_cast<float>(Screen::height());
    return {x, y, w};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const float w = static_cast<float>(std::max(Screen::width(), 1));
    const float h = static_cast<float>(std::max(Screen::height(), 1));
    const Vec2 ndc{screen.x / w * 2.0f - 1.0f, screen.y / h * 2.0f - 1.0f};
    const Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    Vec4 nearP = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farP = inv * Vec4(ndc, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    const Vec3 origin = transform().position();
    // The ray starts at the eye, not on the near plane; the two unprojected points give only its
    // direction.
    return {origin, glm::normalize(Vec3(farP) - Vec3(nearP))};
}

void Camera::OnEnable() {
    Engine::GetService<Renderer>().Add(*this);
}

void Camera::OnDisable() {
    if (Renderer* r = Engine::FindService<Renderer>()) {
        r->Remove(*this);
    }
}

}  // namespace engine
