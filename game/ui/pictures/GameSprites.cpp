/*
 * Draws small icons as signed distance fields: a shape function takes a point and returns a
 * distance that is negative inside. Union and Subtract combine shapes, taking a constant off a
 * distance grows the shape, and adding one shrinks it. Draw picks the layers for an id and fills
 * them back to front, so a later Fill covers an earlier one. Paint runs Draw on the caller's
 * painter, while Get registers the same Draw calls with the shared atlas, so both give the same
 * picture. Coordinates run roughly from -1 to 1, with y pointing up.
 */
#include "game/ui/pictures/GameSprites.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpriteShapes.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec2;
using namespace engine::shapes;

constexpr float kPi = 3.14159265358979f;

const Color kWhite{1, 1, 1, 1};
const Color kGoldDark = Color::Hex(0xD9901A);
const Color kGold = Color::Hex(0xFFC83D);
const Color kGoldLight = Color::Hex(0xFFE27A);

// The cone starts at x = -0.36, inside the box's right edge at -0.5 + 0.2 = -0.3, so the two
// overlap and leave no seam. Shared by both speaker icons, which add only what stands to its
// right.
float SpeakerBody(Vec2 p) {
    const float box = Box(p, {-0.5f, 0}, {0.2f, 0.26f}, 0.05f);
    const float cone =
        Polygon<4>(p, {Vec2(-0.36f, 0.26f), Vec2(0.08f, 0.66f), Vec2(0.08f, -0.66f), Vec2(-0.36f, -0.26f)});
    return Union(box, cone - 0.02f);
}

float NoteShape(Vec2 p) {
    const Vec2 h = Rotate(p - Vec2(-0.28f, -0.52f), 25.0f);
    // Stretching y by 1.45 turns a circle into an ellipse, 0.27 half-wide and about 0.19
    // half-high. It also makes the distance grow up to 1.45 times too fast, so the 0.75 brings the
    // slope back near 1 (0.75 to 1.09) and keeps the edge about as soft as on the other shapes.
    const float head = (glm::length(Vec2(h.x, h.y * 1.45f)) - 0.27f) * 0.75f;
    const float stem = Capsule(p, {-0.04f, -0.5f}, {-0.04f, 0.72f}, 0.07f);
    const float flag = Capsule(p, {-0.04f, 0.72f}, {0.42f, 0.34f}, 0.08f);
    return Union(Union(head, stem), flag);
}

float HandShape(Vec2 p) {
    const float finger = Capsule(p, {-0.08f, -0.1f}, {-0.08f, 0.78f}, 0.15f);
    const float palm = Box(p, {0.12f, -0.46f}, {0.4f, 0.36f}, 0.16f);
    // The folded fingers: each circle sits lower and is smaller than the one before, and all
    // overlap the palm, whose top is at -0.46 + 0.36 = -0.1.
    const float knuckles = Union(Union(Circle(p, {0.18f, -0.12f}, 0.15f), Circle(p, {0.42f, -0.16f}, 0.14f)),
                                 Circle(p, {0.6f, -0.24f}, 0.12f));
    const float thumb = Capsule(p, {-0.22f, -0.44f}, {-0.56f, -0.12f}, 0.13f);
    return Union(Union(finger, palm), Union(knuckles, thumb));
}

// A phone standing upright, its screen cut out.
float PhoneShape(Vec2 p) {
    const float body = Box(p, {0, 0}, {0.3f, 0.56f}, 0.1f);
    // Raised by 0.04, so the frame is 0.56 - 0.42 = 0.14 thick at the top and 0.56 - 0.34 = 0.22
    // at the bottom.
    const float screen = Box(p, {0, 0.04f}, {0.19f, 0.38f}, 0.03f);
    return Subtract(body, screen);
}

// The buzz: two short strokes on each side of the phone.
float BuzzMarks(Vec2 p) {
    // A huge distance stands for an empty shape, so the first Union simply yields the first
    // stroke.
    float d = 1e9f;
    for (const float side : {-1.0f, 1.0f}) {
        d = Union(d, Capsule(p, {0.5f * side, -0.2f}, {0.5f * side, 0.2f}, 0.06f));
        d = Union(d, Capsule(p, {0.72f * side, -0.12f}, {0.72f * side, 0.12f}, 0.06f));
    }
    return d;
}

float ArrowShape(Vec2 p) {
    // The head's base at 0.02 lies below the stem's top at -0.36 + 0.42 = 0.06, so the two join
    // without a gap.
    const float head = Polygon<3>(p, {Vec2(0, 0.82f), Vec2(0.72f, 0.02f), Vec2(-0.72f, 0.02f)}) - 0.04f;
    const float stem = Box(p, {0, -0.36f}, {0.24f, 0.42f}, 0.04f);
    return Union(head, stem);
}

// The slash of the crossed-out icons. They first subtract it grown by 0.1 (half-width 0.18) and
// then unite it at its own 0.08, which leaves a clear gap of 0.1 on both sides. In the other order
// the cut would remove the slash itself.
float CrossOut(Vec2 p) {
    return Capsule(p, {-0.78f, -0.78f}, {0.78f, 0.78f}, 0.08f);
}

void Draw(GameSprite id, const engine::SpritePainter& pt) {
    switch (id) {
        case GameSprite::Coin:
            pt.Fill(kGoldDark, [](Vec2 p) { return Circle(p, {0, 0}, 0.92f); });
            pt.Fill(kGold, [](Vec2 p) { return Circle(p, {0, 0.02f}, 0.8f); });
            // The absolute value of a circle's distance is zero on its edge, so taking off 0.035
            // leaves a ring from radius 0.565 to 0.635.
            pt.Fill(kGoldDark, [](Vec2 p) { return std::abs(Circle(p, {0, 0.02f}, 0.6f)) - 0.035f; });
            pt.Fill(kGoldDark, [](Vec2 p) {
                return Polygon<10>(
                    p, {Vec2(0, 0.42f), Vec2(0.1f, 0.14f), Vec2(0.4f, 0.13f), Vec2(0.16f, -0.05f),
                        Vec2(0.25f, -0.34f), Vec2(0, -0.17f), Vec2(-0.25f, -0.34f), Vec2(-0.16f, -0.05f),
                        Vec2(-0.4f, 0.13f), Vec2(-0.1f, 0.14f)});
            });
            // A half-transparent glint at the upper left, angles counted in degrees anticlockwise
            // from the right. It spans radii 0.66 to 0.74, between the ring and the edge of the
            // gold face.
            pt.Fill({1, 1, 1, 0.55f}, [](Vec2 p) { return Arc(p, {0, 0.02f}, 0.7f, 0.04f, 110, 160); });
            break;
        case GameSprite::Key: {
            auto key = [](Vec2 p) {
                const float head = std::abs(Circle(p, {-0.5f, 0}, 0.3f)) - 0.13f;
                const float shaft = Capsule(p, {-0.2f, 0}, {0.86f, 0}, 0.1f);
                const float t1 = Box(p, {0.55f, -0.2f}, {0.07f, 0.16f}, 0.02f);
                const float t2 = Box(p, {0.78f, -0.17f}, {0.07f, 0.13f}, 0.02f);
                return Union(Union(head, shaft), Union(t1, t2));
            };
            // The same key grown by 0.05 goes underneath, so the gold one painted over it keeps a
            // dark rim of that width.
            pt.Fill(kGoldDark, [&](Vec2 p) { return key(p) - 0.05f; });
            pt.Fill(kGold, key);
            break;
        }
        case GameSprite::Gear:
            pt.Fill(kWhite, [](Vec2 p) {
                float d = Circle(p, {0, 0}, 0.6f);
                for (int i = 0; i < 8; ++i) {
                    // Turning the point instead of the box lets one tooth serve for all eight, 45
                    // degrees apart. A tooth starts at radius 0.74 - 0.18 = 0.56, inside the 0.6
                    // disc, so it is joined to it.
                    const Vec2 q = Rotate(p, -45.0f * static_cast<float>(i));
                    d = Union(d, Box(q, {0.74f, 0}, {0.18f, 0.14f}, 0.04f));
                }
                return Subtract(d, Circle(p, {0, 0}, 0.26f));
            });
            break;
        case GameSprite::Pause:
            pt.Fill(kWhite, [](Vec2 p) {
                return Union(Box(p, {-0.3f, 0}, {0.15f, 0.62f}, 0.07f),
                             Box(p, {0.3f, 0}, {0.15f, 0.62f}, 0.07f));
            });
            break;
        case GameSprite::Play:
            pt.Fill(kWhite, [](Vec2 p) {
                return Polygon<3>(p, {Vec2(-0.42f, 0.62f), Vec2(0.66f, 0), Vec2(-0.42f, -0.62f)}) - 0.06f;
            });
            break;
        case GameSprite::Speaker:
            pt.Fill(kWhite, [](Vec2 p) {
                // Both waves are centred on the cone's mouth at x = 0.08 and open 45 degrees up
                // and down to the right.
                const float waves = Union(Arc(p, {0.08f, 0}, 0.32f, 0.06f, -45, 45),
                                          Arc(p, {0.08f, 0}, 0.6f, 0.06f, -45, 45));
                return Union(SpeakerBody(p), waves);
            });
            break;
        case GameSprite::SpeakerOff:
            pt.Fill(kWhite, [](Vec2 p) {
                const float x = Union(Capsule(p, {0.3f, -0.26f}, {0.8f, 0.26f}, 0.07f),
                                      Capsule(p, {0.3f, 0.26f}, {0.8f, -0.26f}, 0.07f));
                return Union(SpeakerBody(p), x);
            });
            break;
        case GameSprite::Note:
            pt.Fill(kWhite, NoteShape);
            break;
        case GameSprite::NoteOff:
            // The slash cuts a gap through the note so it reads at small sizes.
            pt.Fill(kWhite,
                    [](Vec2 p) { return Union(Subtract(NoteShape(p), CrossOut(p) - 0.1f), CrossOut(p)); });
            break;
        case GameSprite::Star: {
            std::array<Vec2, 10> v;
            for (std::size_t i = 0; i < 10; ++i) {
                // Corners go round in steps of 36 degrees from straight up: i = 0 is the top point
                // at 90, i = 1 the notch at 126.
                const float a = (90.0f + 36.0f * static_cast<float>(i)) * kPi / 180.0f;
                const float r = (i % 2 == 0) ? 0.95f : 0.42f;
                // Unshifted, the star would reach 0.95 up but only about 0.77 down. Moving it by
                // -0.04 evens that out to 0.91 and 0.81.
                v[i] = Vec2(std::cos(a), std::sin(a)) * r + Vec2(0, -0.04f);
            }
            // The fills refer to v by reference, and v lives only until the end of this case, so
            // they must be evaluated before Fill returns.
            pt.Fill(kGoldDark, [&](Vec2 p) { return Polygon(p, v) - 0.02f; });
            // Adding 0.08 shrinks the light star while the dark one below is grown by 0.02,
            // leaving a rim 0.1 wide.
            pt.Fill(kGoldLight, [&](Vec2 p) { return Polygon(p, v) + 0.08f; });
            break;
        }
        case GameSprite::Lock:
            pt.Fill(kWhite, [](Vec2 p) {
                const float body = Box(p, {0, -0.3f}, {0.62f, 0.48f}, 0.12f);
                // The legs run down to y = 0.05, below the body's top at 0.18, so the shackle is
                // anchored in the body.
                const float shackle = Union(Arc(p, {0, 0.3f}, 0.36f, 0.1f, 0, 180),
                                            Union(Capsule(p, {-0.36f, 0.3f}, {-0.36f, 0.05f}, 0.1f),
                                                  Capsule(p, {0.36f, 0.3f}, {0.36f, 0.05f}, 0.1f)));
                const float hole =
                    Union(Circle(p, {0, -0.22f}, 0.12f), Box(p, {0, -0.42f}, {0.05f, 0.15f}, 0.02f));
                return Subtract(Union(body, shackle), hole);
            });
            break;
        case GameSprite::Close:
            pt.Fill(kWhite, [](Vec2 p) {
                return Union(Capsule(p, {-0.55f, -0.55f}, {0.55f, 0.55f}, 0.13f),
                             Capsule(p, {-0.55f, 0.55f}, {0.55f, -0.55f}, 0.13f));
            });
            break;
        case GameSprite::Home:
            pt.Fill(kWhite, [](Vec2 p) {
                const float roof =
                    Polygon<3>(p, {Vec2(-0.85f, 0.02f), Vec2(0, 0.8f), Vec2(0.85f, 0.02f)}) - 0.04f;
                const float body = Box(p, {0, -0.38f}, {0.56f, 0.42f}, 0.06f);
                // The door reaches down to -0.82, just past the body's bottom at -0.8, so the
                // opening is not closed off by a sill.
                const float door = Box(p, {0, -0.52f}, {0.16f, 0.3f}, 0.04f);
                return Subtract(Union(roof, body), door);
            });
            break;
        case GameSprite::Retry:
            pt.Fill(kWhite, [](Vec2 p) {
                // The ring is left open for 70 degrees, from 350 round to 60. The arrowhead's base
                // is centred near (0.31, 0.5), on the arc's end at about (0.28, 0.48).
                const float arc = Arc(p, {0, 0}, 0.56f, 0.12f, 60, 350);
                const float head =
                    Polygon<3>(p, {Vec2(0.12f, 0.7f), Vec2(0.5f, 0.3f), Vec2(0.56f, 0.86f)}) - 0.02f;
                return Union(arc, head);
            });
            break;
        case GameSprite::Hand:
            pt.Fill(Color::Hex(0x3A2A1E), [](Vec2 p) { return HandShape(p) - 0.06f; });
            pt.Fill(Color::Hex(0xFFE0C2), HandShape);
            // The two creases run at x = 0.3 and 0.52, between the knuckles centred at 0.18, 0.42
            // and 0.6.
            pt.Fill(Color::Hex(0xE8B894), [](Vec2 p) {
                return Union(Capsule(p, {0.3f, -0.2f}, {0.3f, -0.05f}, 0.02f),
                             Capsule(p, {0.52f, -0.26f}, {0.52f, -0.12f}, 0.02f));
            });
            break;
        case GameSprite::Vibrate:
            pt.Fill(kWhite, [](Vec2 p) { return Union(PhoneShape(p), BuzzMarks(p)); });
            break;
        case GameSprite::VibrateOff:
            // No buzz, and the slash cuts a gap through the phone, as the note's does.
            pt.Fill(kWhite,
                    [](Vec2 p) { return Union(Subtract(PhoneShape(p), CrossOut(p) - 0.1f), CrossOut(p)); });
            break;
        case GameSprite::Arrow:
            pt.Fill(Color(0.08f, 0.1f, 0.18f, 0.85f), [](Vec2 p) { return ArrowShape(p) - 0.1f; });
            pt.Fill(kWhite, ArrowShape);
            break;
        case GameSprite::Calendar:
            pt.Fill(kWhite, [](Vec2 p) {
                const float page = Box(p, {0, -0.1f}, {0.74f, 0.66f}, 0.12f);
                // The band the month would be written on, cut off from the days by a gap.
                const float gap = Box(p, {0, 0.2f}, {0.8f, 0.045f}, 0);
                float days = 1e9f;
                for (int row = 0; row < 2; ++row) {
                    for (int col = 0; col < 3; ++col) {
                        days = Union(days, Box(p, {-0.38f + 0.38f * static_cast<float>(col),
                                                   -0.12f - 0.34f * static_cast<float>(row)},
                                               {0.11f, 0.1f}, 0.03f));
                    }
                }
                const float rings = Union(Capsule(p, {-0.36f, 0.5f}, {-0.36f, 0.86f}, 0.08f),
                                          Capsule(p, {0.36f, 0.5f}, {0.36f, 0.86f}, 0.08f));
                // Holes of 0.15 around rings of 0.08 leave a gap of 0.07. The rings are united
                // last, or the holes would cut them away.
                const float holes = Union(Circle(p, {-0.36f, 0.5f}, 0.15f), Circle(p, {0.36f, 0.5f}, 0.15f));
                return Union(Subtract(Subtract(Subtract(page, gap), days), holes), rings);
            });
            break;
        case GameSprite::Tick:
            pt.Fill(kWhite, [](Vec2 p) {
                return Union(Capsule(p, {-0.56f, 0.02f}, {-0.18f, -0.4f}, 0.14f),
                             Capsule(p, {-0.18f, -0.4f}, {0.62f, 0.5f}, 0.14f));
            });
            break;
        case GameSprite::Count:
            break;
    }
}

}  // namespace

void GameSprites::Paint(GameSprite id, const engine::SpritePainter& painter) {
    Draw(id, painter);
}

const engine::Sprite& GameSprites::Get(GameSprite id) {
    // Built once, on the first call, for all the pictures together. Only pointers are kept, so the
    // atlas has to leave its sprites at the same address when more are added.
    static const std::array<const engine::Sprite*, static_cast<std::size_t>(GameSprite::Count)> sprites = [] {
        std::array<const engine::Sprite*, static_cast<std::size_t>(GameSprite::Count)> all{};
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto sprite = static_cast<GameSprite>(i);
            // The id is captured by value because the loop variable is gone by the time the atlas
            // may run the painter again.
            all[i] = &engine::SpriteAtlas::Shared().Add(
                [sprite](const engine::SpritePainter& pt) { Draw(sprite, pt); });
        }
        return all;
    }();
    // The index is not checked: id must be a real picture, not Count, which is one past the end.
    return *sprites[static_cast<std::size_t>(id)];
}

}  // namespace game
