#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- Distance functions (cell space: [-1, 1] on both axes, y up; negative inside) ----

float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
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

// Ring of radius r and half-thickness t, kept between two angles (degrees, counter-clockwise from +x).
float Arc(Vec2 p, Vec2 c, float r, float t, float fromDeg, float toDeg) {
    const Vec2 d = p - c;
    float a = std::atan2(d.y, d.x) * 180.0f / kPi;
    auto inRange = [&](float x) {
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

Vec2 Rotate(Vec2 p, float degrees) {
    const float a = degrees * kPi / 180.0f;
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

float Union(float a, float b) {
    return std::min(a, b);
}
float Subtract(float a, float b) {
    return std::max(a, -b);
}

// ---- Painting ----

struct Painter {
    UITexture& tex;
    int x0, y0;  // cell origin in the atlas (pixels, rows down)
    int size;

    // Paints colour c where the shape covers, with coverage from the distance: a one-pixel ramp.
    void Fill(Color c, const std::function<float(Vec2)>& sdf) const {
        const float px = 2.0f / static_cast<float>(size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Vec2 p{(static_cast<float>(x) + 0.5f) * px - 1.0f,
                             1.0f - (static_cast<float>(y) + 0.5f) * px};
                const float cover = std::clamp(0.5f - sdf(p) / px, 0.0f, 1.0f);
                if (cover <= 0) {
                    continue;
                }
                Over(x, y, c, cover * c.a);
            }
        }
    }

    void Over(int x, int y, Color c, float a) const {
        std::uint8_t* d = &tex.rgba[(static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(tex.width) +
                                     static_cast<std::size_t>(x0 + x)) *
                                    4];
        const float da = d[3] / 255.0f;
        const float oa = a + da * (1 - a);
        if (oa <= 0) {
            return;
        }
        auto mix = [&](float s, std::uint8_t dc) {
            const float v = (s * a + (dc / 255.0f) * da * (1 - a)) / oa;
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        d[0] = mix(c.r, d[0]);
        d[1] = mix(c.g, d[1]);
        d[2] = mix(c.b, d[2]);
        d[3] = static_cast<std::uint8_t>(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255.0f));
    }
};

const Color kWhite{1, 1, 1, 1};
const Color kGoldDark = Color::Hex(0xD9901A);
const Color kGold = Color::Hex(0xFFC83D);
const Color kGoldLight = Color::Hex(0xFFE27A);

float SpeakerBody(Vec2 p) {
    const float box = Box(p, {-0.5f, 0}, {0.2f, 0.26f}, 0.05f);
    const float cone =
        Polygon<4>(p, {Vec2(-0.36f, 0.26f), Vec2(0.08f, 0.66f), Vec2(0.08f, -0.66f), Vec2(-0.36f, -0.26f)});
    return Union(box, cone - 0.02f);
}

float NoteShape(Vec2 p) {
    const Vec2 h = Rotate(p - Vec2(-0.28f, -0.52f), 25.0f);
    const float head = (glm::length(Vec2(h.x, h.y * 1.45f)) - 0.27f) * 0.75f;
    const float stem = Capsule(p, {-0.04f, -0.5f}, {-0.04f, 0.72f}, 0.07f);
    const float flag = Capsule(p, {-0.04f, 0.72f}, {0.42f, 0.34f}, 0.08f);
    return Union(Union(head, stem), flag);
}

float CrossOut(Vec2 p) {
    return Capsule(p, {-0.78f, -0.78f}, {0.78f, 0.78f}, 0.08f);
}

void Draw(BuiltinSprite id, const Painter& pt) {
    switch (id) {
        case BuiltinSprite::White:
            pt.Fill(kWhite, [](Vec2) { return -10.0f; });
            break;
        case BuiltinSprite::Coin:
            pt.Fill(kGoldDark, [](Vec2 p) { return Circle(p, {0, 0}, 0.92f); });
            pt.Fill(kGold, [](Vec2 p) { return Circle(p, {0, 0.02f}, 0.8f); });
            pt.Fill(kGoldDark, [](Vec2 p) { return std::abs(Circle(p, {0, 0.02f}, 0.6f)) - 0.035f; });
            pt.Fill(kGoldDark, [](Vec2 p) {
                return Polygon<10>(
                    p, {Vec2(0, 0.42f), Vec2(0.1f, 0.14f), Vec2(0.4f, 0.13f), Vec2(0.16f, -0.05f),
                        Vec2(0.25f, -0.34f), Vec2(0, -0.17f), Vec2(-0.25f, -0.34f), Vec2(-0.16f, -0.05f),
                        Vec2(-0.4f, 0.13f), Vec2(-0.1f, 0.14f)});
            });
            pt.Fill({1, 1, 1, 0.55f}, [](Vec2 p) { return Arc(p, {0, 0.02f}, 0.7f, 0.04f, 110, 160); });
            break;
        case BuiltinSprite::Key: {
            auto key = [](Vec2 p) {
                const float head = std::abs(Circle(p, {-0.5f, 0}, 0.3f)) - 0.13f;
                const float shaft = Capsule(p, {-0.2f, 0}, {0.86f, 0}, 0.1f);
                const float t1 = Box(p, {0.55f, -0.2f}, {0.07f, 0.16f}, 0.02f);
                const float t2 = Box(p, {0.78f, -0.17f}, {0.07f, 0.13f}, 0.02f);
                return Union(Union(head, shaft), Union(t1, t2));
            };
            pt.Fill(kGoldDark, [&](Vec2 p) { return key(p) - 0.05f; });
            pt.Fill(kGold, key);
            break;
        }
        case BuiltinSprite::Gear:
            pt.Fill(kWhite, [](Vec2 p) {
                float d = Circle(p, {0, 0}, 0.6f);
                for (int i = 0; i < 8; ++i) {
                    const Vec2 q = Rotate(p, -45.0f * static_cast<float>(i));
                    d = Union(d, Box(q, {0.74f, 0}, {0.18f, 0.14f}, 0.04f));
                }
                return Subtract(d, Circle(p, {0, 0}, 0.26f));
            });
            break;
        case BuiltinSprite::Pause:
            pt.Fill(kWhite, [](Vec2 p) {
                return Union(Box(p, {-0.3f, 0}, {0.15f, 0.62f}, 0.07f),
                             Box(p, {0.3f, 0}, {0.15f, 0.62f}, 0.07f));
            });
            break;
        case BuiltinSprite::Play:
            pt.Fill(kWhite, [](Vec2 p) {
                return Polygon<3>(p, {Vec2(-0.42f, 0.62f), Vec2(0.66f, 0), Vec2(-0.42f, -0.62f)}) - 0.06f;
            });
            break;
        case BuiltinSprite::Speaker:
            pt.Fill(kWhite, [](Vec2 p) {
                const float waves = Union(Arc(p, {0.08f, 0}, 0.32f, 0.06f, -45, 45),
                                          Arc(p, {0.08f, 0}, 0.6f, 0.06f, -45, 45));
                return Union(SpeakerBody(p), waves);
            });
            break;
        case BuiltinSprite::SpeakerOff:
            pt.Fill(kWhite, [](Vec2 p) {
                const float x = Union(Capsule(p, {0.3f, -0.26f}, {0.8f, 0.26f}, 0.07f),
                                      Capsule(p, {0.3f, 0.26f}, {0.8f, -0.26f}, 0.07f));
                return Union(SpeakerBody(p), x);
            });
            break;
        case BuiltinSprite::Note:
            pt.Fill(kWhite, NoteShape);
            break;
        case BuiltinSprite::NoteOff:
            // The slash cuts a gap through the note so it reads at small sizes.
            pt.Fill(kWhite,
                    [](Vec2 p) { return Union(Subtract(NoteShape(p), CrossOut(p) - 0.1f), CrossOut(p)); });
            break;
        case BuiltinSprite::Star: {
            std::array<Vec2, 10> v;
            for (std::size_t i = 0; i < 10; ++i) {
                const float a = (90.0f + 36.0f * static_cast<float>(i)) * kPi / 180.0f;
                const float r = (i % 2 == 0) ? 0.95f : 0.42f;
                v[i] = Vec2(std::cos(a), std::sin(a)) * r + Vec2(0, -0.04f);
            }
            pt.Fill(kGoldDark, [&](Vec2 p) { return Polygon(p, v) - 0.02f; });
            pt.Fill(kGoldLight, [&](Vec2 p) { return Polygon(p, v) + 0.08f; });
            break;
        }
        case BuiltinSprite::Lock:
            pt.Fill(kWhite, [](Vec2 p) {
                const float body = Box(p, {0, -0.3f}, {0.62f, 0.48f}, 0.12f);
                const float shackle = Union(Arc(p, {0, 0.3f}, 0.36f, 0.1f, 0, 180),
                                            Union(Capsule(p, {-0.36f, 0.3f}, {-0.36f, 0.05f}, 0.1f),
                                                  Capsule(p, {0.36f, 0.3f}, {0.36f, 0.05f}, 0.1f)));
                const float hole =
                    Union(Circle(p, {0, -0.22f}, 0.12f), Box(p, {0, -0.42f}, {0.05f, 0.15f}, 0.02f));
                return Subtract(Union(body, shackle), hole);
            });
            break;
        case BuiltinSprite::Panel:
            pt.Fill(kWhite, [](Vec2 p) { return Box(p, {0, 0}, {0.98f, 0.98f}, 0.62f); });
            break;
        case BuiltinSprite::ButtonBackground:
            pt.Fill({0.72f, 0.72f, 0.72f, 1}, [](Vec2 p) { return Box(p, {0, 0}, {0.98f, 0.98f}, 0.62f); });
            pt.Fill(kWhite, [](Vec2 p) { return Box(p, {0, 0.1f}, {0.98f, 0.88f}, 0.6f); });
            break;
        case BuiltinSprite::Circle:
            pt.Fill(kWhite, [](Vec2 p) { return Circle(p, {0, 0}, 0.96f); });
            break;
        case BuiltinSprite::Ring:
            pt.Fill(kWhite, [](Vec2 p) { return std::abs(Circle(p, {0, 0}, 0.88f)) - 0.08f; });
            break;
        case BuiltinSprite::Close:
            pt.Fill(kWhite, [](Vec2 p) {
                return Union(Capsule(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.13f),
                             Capsule(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.13f));
            });
            break;
        case BuiltinSprite::Home:
            pt.Fill(kWhite, [](Vec2 p) {
                const float roof =
                    Polygon<3>(p, {Vec2(-0.85f, 0.02f), Vec2(0, 0.8f), Vec2(0.85f, 0.02f)}) - 0.04f;
                const float body = Box(p, {0, -0.38f}, {0.56f, 0.42f}, 0.06f);
                const float door = Box(p, {0, -0.52f}, {0.16f, 0.3f}, 0.04f);
                return Subtract(Union(roof, body), door);
            });
            break;
        case BuiltinSprite::Retry:
            pt.Fill(kWhite, [](Vec2 p) {
                const float arc = Arc(p, {0, 0}, 0.56f, 0.12f, 60, 350);
                const float head =
                    Polygon<3>(p, {Vec2(0.12f, 0.7f), Vec2(0.5f, 0.3f), Vec2(0.56f, 0.86f)}) - 0.02f;
                return Union(arc, head);
            });
            break;
        case BuiltinSprite::Count:
            break;
    }
}

}  // namespace

SpriteAtlas& SpriteAtlas::Shared() {
    static SpriteAtlas atlas;
    return atlas;
}

SpriteAtlas::SpriteAtlas() {
    constexpr int n = static_cast<int>(BuiltinSprite::Count);
    constexpr int rows = (n + kColumns - 1) / kColumns;
    texture_.Resize(kColumns * kCell, rows * kCell);
    const float tw = static_cast<float>(texture_.width);
    const float th = static_cast<float>(texture_.height);
    for (int i = 0; i < n; ++i) {
        const int cx = (i % kColumns) * kCell;
        const int cy = (i / kColumns) * kCell;
        Draw(static_cast<BuiltinSprite>(i), Painter{texture_, cx, cy, kCell});
        Sprite& s = sprites_[static_cast<std::size_t>(i)];
        s.texture = &texture_;
        // Half a texel in from the cell's edges, so bilinear filtering stays inside the cell.
        s.uv = {{(static_cast<float>(cx) + 0.5f) / tw, (static_cast<float>(cy) + 0.5f) / th},
                {(static_cast<float>(cx + kCell) - 0.5f) / tw, (static_cast<float>(cy + kCell) - 0.5f) / th}};
        s.size = {static_cast<float>(kCell), static_cast<float>(kCell)};
    }
    // Corner radius 0.62 of the half-cell is about 40 pixels: slices of 48 keep the whole curve in the
    // corner.
    sprites_[static_cast<std::size_t>(BuiltinSprite::Panel)].border = {48, 48, 48, 48};
    sprites_[static_cast<std::size_t>(BuiltinSprite::ButtonBackground)].border = {48, 48, 48, 48};
}

UIRect SpriteAtlas::whiteUv() const {
    const Sprite& w = Get(BuiltinSprite::White);
    const Vec2 c = w.uv.center();
    const Vec2 h = (w.uv.max - w.uv.min) * 0.25f;
    return {c - h, c + h};
}

}  // namespace engine
