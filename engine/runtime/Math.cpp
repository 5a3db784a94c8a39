/*
 * Converts between Euler angles, quaternions and directions, and steps positions and rotations
 * towards a target. FromEuler and ToEuler rely on the same rotation order, so a change to one
 * needs the matching change in the other. Values going into asin and acos are limited first,
 * because rounding can push them just past 1 and the result would be NaN.
 */
#include "engine/runtime/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) {
        r += 360.0f;
    }
    // fmod can hand back 360 for tiny negative inputs once the addition rounds.
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Quat FromEuler(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * kDegToRad, axis::Right);
    const Quat qy = glm::angleAxis(d.y * kDegToRad, axis::Up);
    const Quat qz = glm::angleAxis(d.z * kDegToRad, axis::Forward);
    return qy * qx * qz;
}

Vec3 ToEuler(const Quat& q) {
    const Mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R = Ry * Rx * Rz gives R(1,2) = -sin(pitch).
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y = 0;
    float z = 0;
    // Both atan2 calls share the factor cos(pitch), which cancels. Within about 0.26 degrees of
    // straight up or down it is nearly zero, so only yaw is kept: pitch 90, yaw 50, roll 20 comes
    // back as yaw 30, roll 0.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(m[1][0] * sx, m[0][0]);
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along up: pick any perpendicular right.
        r = std::abs(f.x) < 0.9f ? glm::cross(axis::Right, f) : glm::cross(axis::Forward, f);
        r = glm::cross(glm::cross(f, r), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    Mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Vec3& from, const Vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) {
        return 0;
    }
    const float c = glm::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

// `around` decides only the sign, the size is the full angle: x to y about z gives 90, y to x
// gives -90.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& around) {
    const float a = Angle(from, to);
    const Vec3 c = glm::cross(from, to);
    return glm::dot(around, c) < 0 ? -a : a;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // Returning the target itself lands on it exactly and avoids a division by zero: 10 units away
    // in steps of 3 goes 3, 6, 9, target.
    if (len <= maxDelta || len == 0.0f) {
        return target;
    }
    return current + d / len * maxDelta;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    // q and -q are the same rotation, so the absolute dot product measures the shorter way. At 90
    // degrees apart, maxDegrees 30 blends by 1/3.
    const float c = std::min(std::abs(glm::dot(from, to)), 1.0f);
    const float angle = 2.0f * std::acos(c) * kRadToDeg;
    if (angle <= maxDegrees || angle == 0.0f) {
        return to;
    }
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace engine
