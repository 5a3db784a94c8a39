#pragma once
// Vector and rotation types of the engine. The world is y-up with +z forward and +x right (left-handed, as
// the renderer presents it); rotations compose as yaw * pitch * roll, so Euler angles read (pitch, yaw,
// roll).
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// RGBA colour, each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB with the given alpha.
    static constexpr Color Hex(unsigned rgb, float a = 1.0f) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Component-wise linear blend; t is not clamped.
constexpr Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace axis {
inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
}  // namespace axis

// Rotation from Euler angles in degrees: roll about z, then pitch about x, then yaw about y.
Quat FromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), that FromEuler turns back into q.
Vec3 ToEuler(const Quat& q);
// Rotation that looks along forward with the given up (both need not be normalised; forward must not be
// zero).
Quat LookRotation(const Vec3& forward, const Vec3& up = axis::Up);
// Angle between two directions in degrees, in [0, 180].
float Angle(const Vec3& from, const Vec3& to);
// Signed angle in degrees from `from` to `to` about `around`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& around);
// Moves `current` towards `target` by at most maxDelta (world units).
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// Rotates a direction towards another by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

}  // namespace engine
