/*
 * Distance functions that SpritePainter samples per pixel; their values must stay in cell units,
 * because the painter compares them with the size of a pixel to soften edges.
 */
#include "engine/ui/SpriteShapes.h"

#include <algorithm>

namespace engine::shapes {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    // The first term measures outside the shrunken box, the second (zero or negative) inside it;
    // subtracting the radius grows the rounded corners back.
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

float Arc(Vec2 p, Vec2 c, float r, float t, float fromDeg, float toDeg) {
    const Vec2 d = p - c;
    float a = std::atan2(d.y, d.x) * 180.0f / kPi;
    auto inRange = [&](float x) {
        // Adding 720 keeps fmod's input positive, so ranges may cross 0: from 350 to 20 spans 30,
        // and a point at 10 gives 20, inside.
        float u = std::fmod(x - fromDeg + 720.0f, 360.0f);
        return u <= std::fmod(toDeg - fromDeg + 720.0f, 360.0f);
    };
    if (inRange(a)) {
        return std::abs(glm::length(d) - r) - t;
    }
    // Outside the angular range: distance to the nearer rounded end.
    const float f = fromDeg * kPi / 180.0f;
    const float g = toDeg * kPi / 180.0f;
    const Vec2 e0 = c + Vec2(std::cos(f), std::sin(f)) * r;
    const Vec2 e1 = c + Vec2(std::cos(g), std::sin(g)) * r;
    return std::min(glm::length(p - e0), glm::length(p - e1)) - t;
}

// Turns counter-clockwise: (1, 0) by 90 gives (0, 1). Applied to the sample point, it turns the
// picture the other way.
Vec2 Rotate(Vec2 p, float degrees) {
    const float a = degrees * kPi / 180.0f;
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

}  // namespace engine::shapes
