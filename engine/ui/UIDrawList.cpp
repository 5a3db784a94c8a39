/*
 * Maps an element's quads to the screen and appends them to the draw list in call order.
 * UIDrawContext::Emit transforms, tints and clips each quad, and drops those that are fully
 * transparent or outside the clip rectangle.
 */
#include "engine/ui/UIDrawList.h"

#include <algorithm>

namespace engine {

UIAffine UIAffine::Inverse() const {
    const float det = x.x * y.y - y.x * x.y;
    if (det == 0) {
        return {{0, 0}, {0, 0}, {-1e30f, -1e30f}};
    }
    const float inv = 1.0f / det;
    UIAffine r;
    r.x = Vec2(y.y, -x.y) * inv;
    r.y = Vec2(-y.x, x.x) * inv;
    // Chosen so that the original offset o maps back to (0, 0).
    r.o = -(r.x * o.x + r.y * o.y);
    return r;
}

void UIDrawContext::Emit(const UILocalQuad& q, Color color, UITexture* texture) const {
    UIQuad out;
    for (std::size_t i = 0; i < 4; ++i) {
        out.pos[i] = world.Apply(q.pos[i]);
        out.uv[i] = q.uv[i];
    }
    if (texture == nullptr && whiteTexture != nullptr) {
        // All corners share one texture point, so cutting the quad later cannot change its colour.
        const Vec2 c = whiteUv.center();
        out.uv = {c, c, c, c};
        texture = whiteTexture;
    }
    out.color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    out.texture = texture;
    if (out.color.a <= 0) {
        return;
    }
    if (clip != nullptr) {
        // Quads that stay axis-aligned are cut to the clip rectangle with their texture coordinates here, so
        // they batch with everything else; others that cross it are left to the renderer's clip.
        const bool aligned = out.pos[0].y == out.pos[1].y && out.pos[1].x == out.pos[2].x &&
                             out.pos[2].y == out.pos[3].y && out.pos[3].x == out.pos[0].x &&
                             out.pos[0].x < out.pos[1].x && out.pos[0].y < out.pos[3].y;
        UIRect box{out.pos[0], out.pos[0]};
        for (const Vec2& p : out.pos) {
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
        const UIRect cut = UIRect::Intersect(box, *clip);
        if (cut.Empty()) {
            return;
        }
        // A triangle, with its last corner repeated, fails the aligned test and is also left to
        // the renderer when it crosses the clip.
        if (!aligned && cut != box) {
            out.scissor = true;
            out.scissorRect = *clip;
        }
        if (aligned && cut != box) {
            // Two opposite corners are enough as long as u follows x and v follows y. Cutting a
            // box from 0 to 100 at x = 25 moves the left u from 0 to 0.25, so the picture is
            // cropped, not squeezed.
            const Vec2 uv0 = out.uv[0];  // bottom-left
            const Vec2 uv2 = out.uv[2];  // top-right
            auto uvAt = [&](Vec2 p) {
                const Vec2 f = (p - box.min) / box.size();
                return Vec2(uv0.x + (uv2.x - uv0.x) * f.x, uv0.y + (uv2.y - uv0.y) * f.y);
            };
            out.pos = {cut.min, Vec2(cut.max.x, cut.min.y), cut.max, Vec2(cut.min.x, cut.max.y)};
            for (std::size_t i = 0; i < 4; ++i) {
                out.uv[i] = uvAt(out.pos[i]);
            }
        }
    }
    list->quads.push_back(out);
}

}  // namespace engine
