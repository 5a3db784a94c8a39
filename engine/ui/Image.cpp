/*
 * Turns a sprite and a rectangle into at most nine textured quads, which Emit passes on with the
 * image's colour and texture. BuildQuads picks the path: a sliced image with a border becomes a 3
 * x 3 grid, a filled one is cropped along an axis or swept around its centre, and the rest is a
 * single quad. Positions and sprite fractions are cut together, so a partial fill reveals the
 * picture rather than squeezing it. Here y grows upwards.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// f0 and f1 are the sprite fractions at r.min and r.max. Corners run counter-clockwise from r.min,
// and pos and uv must keep the same order.
UILocalQuad RectQuad(const UIRect& r, const Sprite& s, Vec2 f0, Vec2 f1) {
    UILocalQuad q;
    q.pos = {r.min, Vec2(r.max.x, r.min.y), r.max, Vec2(r.min.x, r.max.y)};
    q.uv = {s.UvAt(f0), s.UvAt({f1.x, f0.y}), s.UvAt(f1), s.UvAt({f0.x, f1.y})};
    return q;
}

UIRect FitAspect(const UIRect& r, Vec2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.Empty()) {
        return r;
    }
    // Shrinks the side that is too long and keeps the centre. A 100 x 50 sprite in a 200 x 200
    // rectangle has want 2 and have 1, so the height becomes 200 / 2 = 100.
    const float want = spriteSize.x / spriteSize.y;
    const float have = r.width() / r.height();
    Vec2 size = r.size();
    if (have > want) {
        size.x = r.height() * want;
    } else {
        size.y = r.width() / want;
    }
    const Vec2 c = r.center();
    return {c - size * 0.5f, c + size * 0.5f};
}

// Axis directions counter-clockwise from +x: right, top, left, bottom.
constexpr Vec2 kAxis[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// The result indexes kAxis, whose order differs from that of the enum, so a plain cast would not
// do.
int AxisOf(FillOrigin o) {
    switch (o) {
        case FillOrigin::Right:
            return 0;
        case FillOrigin::Top:
            return 1;
        case FillOrigin::Left:
            return 2;
        case FillOrigin::Bottom:
            return 3;
    }
    return 1;
}

// Point where the ray from the centre at `degrees` leaves the square [-1, 1]².
Vec2 OnSquare(float degrees) {
    const float a = degrees * kPi / 180.0f;
    const Vec2 d{std::cos(a), std::sin(a)};
    // Dividing by the larger component puts that one at 1 or -1: 45 degrees gives the corner (1,
    // 1), not a point on the circle.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

int RadialQuads(const UIRect& r, const Sprite& s, float amount, FillOrigin origin, bool clockwise,
                std::array<UILocalQuad, 9>& out) {
    const Vec2 c = r.center();
    const Vec2 half = r.size() * 0.5f;
    auto place = [&](Vec2 n) { return c + n * half; };
    auto uv = [&](Vec2 n) { return s.UvAt((n + Vec2(1, 1)) * 0.5f); };

    // One quad is made per quarter turn begun. Amount 0.3 sweeps 108 degrees: k = 0 covers 90, k =
    // 1 covers 18, and k = 2 is negative and ends the loop, giving two quads.
    const float sweep = amount * 360.0f;
    const int step = clockwise ? -1 : 1;
    const int first = AxisOf(origin);
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        const float span = std::min(sweep - 90.0f * static_cast<float>(k), 90.0f);
        if (span <= 0) {
            break;
        }
        // In C++ the remainder of a negative number is negative, so 4 is added before the second
        // modulo. Clockwise from the right, first 0 and k 1 give -1, which becomes 3, the bottom.
        const int a = ((first + step * k) % 4 + 4) % 4;
        const int b = ((a + step) % 4 + 4) % 4;
        const Vec2 start = kAxis[a];
        const Vec2 corner = kAxis[a] + kAxis[b];
        const Vec2 end = span >= 90.0f
                             ? kAxis[b]
                             : OnSquare(90.0f * static_cast<float>(a) + static_cast<float>(step) * span);
        // Corners listed counter-clockwise whichever way the sweep runs; a sweep that stops before the
        // square's corner is a triangle (its last corner repeated).
        std::array<Vec2, 4> n;
        // The corner lies 45 degrees into each quarter, so only a longer sweep has to include it.
        if (span > 45.0f) {
            n = clockwise ? std::array<Vec2, 4>{Vec2(0, 0), end, corner, start}
                          : std::array<Vec2, 4>{Vec2(0, 0), start, corner, end};
        } else {
            n = clockwise ? std::array<Vec2, 4>{Vec2(0, 0), end, start, start}
                          : std::array<Vec2, 4>{Vec2(0, 0), start, end, end};
        }
        UILocalQuad& q = out[static_cast<std::size_t>(count++)];
        for (std::size_t i = 0; i < 4; ++i) {
            q.pos[i] = place(n[i]);
            q.uv[i] = uv(n[i]);
        }
    }
    return count;
}

}  // namespace

void Image::SetFillAmount(float f) {
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
}

int Image::BuildQuads(const UIRect& rectIn, std::array<UILocalQuad, 9>& out) const {
    if (rectIn.Empty()) {
        return 0;
    }
    const Sprite& s = sprite_;
    const bool hasBorder = s && (s.border.x > 0 || s.border.y > 0 || s.border.z > 0 || s.border.w > 0);

    if (type_ == ImageType::Sliced && hasBorder && s.size.x > 0 && s.size.y > 0) {
        const UIRect& r = rectIn;
        // Borders in canvas units, shrunk together when the rectangle is smaller than they are.
        Vec4 b = s.border / pixelsPerUnit_;
        // Left and right shrink by one factor so they keep their proportion. Borders of 30 and 30
        // in a width of 40 give 40 / 60, so each becomes 20 and no middle column is left.
        const float kx = (b.x + b.z) > r.width() ? r.width() / (b.x + b.z) : 1.0f;
        const float ky = (b.y + b.w) > r.height() ? r.height() / (b.y + b.w) : 1.0f;
        b.x *= kx;
        b.z *= kx;
        b.y *= ky;
        b.w *= ky;
        const float xs[4] = {r.min.x, r.min.x + b.x, r.max.x - b.z, r.max.x};
        const float ys[4] = {r.min.y, r.min.y + b.y, r.max.y - b.w, r.max.y};
        // Fractions come from the unshrunk borders: a squeezed corner still shows its whole part
        // of the sprite, only smaller.
        const float fx[4] = {0, s.border.x / s.size.x, 1 - s.border.z / s.size.x, 1};
        const float fy[4] = {0, s.border.y / s.size.y, 1 - s.border.w / s.size.y, 1};
        int n = 0;
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // Drops cells with no area, such as the middle column when the borders meet or a
                // side without a border.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) {
                    continue;
                }
                out[static_cast<std::size_t>(n++)] = RectQuad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, s,
                                                              {fx[i], fy[j]}, {fx[i + 1], fy[j + 1]});
            }
        }
        return n;
    }

    // The aspect fit comes before the fill, so the amount is a part of the fitted picture and not
    // of the whole rectangle.
    const UIRect r = preserveAspect_ && s ? FitAspect(rectIn, s.size) : rectIn;
    if (type_ != ImageType::Filled) {
        out[0] = RectQuad(r, s, {0, 0}, {1, 1});
        return 1;
    }
    const float f = fillAmount_;
    if (f <= 0) {
        return 0;
    }
    switch (fillMethod_) {
        case FillMethod::Horizontal: {
            const float w = r.width() * f;
            if (fillOrigin_ == FillOrigin::Right) {
                // From the right, amount 0.25 over a width of 200 draws the last 50 units with
                // sprite fractions 0.75 to 1. An origin other than Right fills from the left.
                out[0] = RectQuad({{r.max.x - w, r.min.y}, r.max}, s, {1 - f, 0}, {1, 1});
            } else {
                out[0] = RectQuad({r.min, {r.min.x + w, r.max.y}}, s, {0, 0}, {f, 1});
            }
            return 1;
        }
        case FillMethod::Vertical: {
            const float h = r.height() * f;
            if (fillOrigin_ == FillOrigin::Top) {
                out[0] = RectQuad({{r.min.x, r.max.y - h}, r.max}, s, {0, 1 - f}, {1, 1});
            } else {
                out[0] = RectQuad({r.min, {r.max.x, r.min.y + h}}, s, {0, 0}, {1, f});
            }
            return 1;
        }
        case FillMethod::Radial360:
            return RadialQuads(r, s, f, fillOrigin_, fillClockwise_, out);
    }
    return 0;
}

void Image::Emit(const UIDrawContext& ctx) {
    std::array<UILocalQuad, 9> quads;
    const int n = BuildQuads(ctx.rect, quads);
    for (int i = 0; i < n; ++i) {
        ctx.Emit(quads[static_cast<std::size_t>(i)], color(), sprite_.texture);
    }
}

}  // namespace engine
