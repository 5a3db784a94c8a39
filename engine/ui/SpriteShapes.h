#pragma once
// Signed-distance functions for pictures drawn in code into the sprite atlas. Cell space: [-1, 1] on both
// axes, y up; negative inside. Combine them with Union and Subtract, and hand the result to a SpritePainter.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/runtime/Math.h"

namespace engine::shapes {

float Circle(Vec2 p, Vec2 c, float r);
// A box of half-size `half` with corners rounded by `radius`.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius);
// A segment from a to b, thickened by r.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float r);
// Ring of radius r and half-thickness t, kept between two angles (degrees, counter-clockwise from +x), with
// rounded ends.
float Arc(Vec2 p, Vec2 c, float r, float t, float fromDeg, float toDeg);
Vec2 Rotate(Vec2 p, float degrees);
inline float Union(float a, float b) {
    return std::min(a, b);
}
inline float Subtract(float a, float b) {
    return std::max(a, -b);
}

// Exact distance to a closed polygon (any shape, no self-crossings).
template <std::size_t N>
float Polygon(Vec2 p, const std::array<Vec2, N>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

}  // namespace engine::shapes
