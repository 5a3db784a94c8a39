#include "game/level/LevelMeshes.h"

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace game {

using engine::Color;
using engine::Quat;
using engine::Vec3;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Alpha stays as it is and nothing is clamped, so a factor above 1 could push a channel past 1.
Color Scale(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Turns and scales everything built so far about the origin.
void Lean(ShapeBuilder& b, const Quat& q, float scale) {
    // Parts added after this call are not affected, so it comes last, once the whole shape is in
    // place.
    for (std::size_t i = 0; i < b.positions.size(); ++i) {
        b.positions[i] = q * b.positions[i] * scale;
        // Normals are turned but not scaled: a uniform scale leaves their direction alone, and
        // they keep their unit length.
        b.normals[i] = q * b.normals[i];
    }
}

// Two directions at right angles to a unit axis.
void Basis(const Vec3& axis, Vec3& u, Vec3& v) {
    // The helper must not be parallel to the axis, or the cross product would be zero and could
    // not be normalised. For axis (0, 1, 0) the x axis steps in and gives u = (0, 0, -1), v = (-1,
    // 0, 0).
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    u = glm::normalize(glm::cross(axis, helper));
    // Needs no normalising: axis and u are unit vectors at right angles.
    v = glm::cross(axis, u);
}
}  // namespace

void ShapeBuilder::Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal,
                            const Color& color) {
    // Read before the corners are pushed, so it is the index of the first one. With 4 vertices
    // already present the triangle becomes 4, 5, 6, or 4, 6, 5 when its corners run the other way
    // round.
    const int base = static_cast<int>(positions.size());
    for (const Vec3& p : {a, b, c}) {
        positions.push_back(p);
        normals.push_back(normal);
        colors.push_back(color);
    }
    // Front faces: cross(b − a, c − a) towards the viewer.
    const bool forward = glm::dot(glm::cross(b - a, c - a), normal) >= 0;
    indices.insert(indices.end(), {base, base + (forward ? 1 : 2), base + (forward ? 2 : 1)});
}

// The corners must go round the rim in order, either way, because the quad is split along the
// diagonal a-c. Only a, b, c are tested for direction and the answer serves both halves, so the
// four corners should lie in one plane.
void ShapeBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                        const Color& color) {
    const int base = static_cast<int>(positions.size());
    for (const Vec3& p : {a, b, c, d}) {
        positions.push_back(p);
        normals.push_back(normal);
        colors.push_back(color);
    }
    const bool forward = glm::dot(glm::cross(b - a, c - a), normal) >= 0;
    if (forward) {
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// Each face gets its own four vertices, 24 in all, so that edges stay hard: a shared corner could
// carry only one normal and one colour. The shading is baked into the vertex colours and turns
// with the box.
void ShapeBuilder::ShadedBox(const Vec3& center, const Vec3& size, const Color& top, const Color& sides,
                             const Quat& rotation) {
    const Vec3 h = size * 0.5f;
    // P takes corner signs of -1 or 1 and turns the offset before adding the centre, so the box
    // rotates in place. N turns a face direction without the half size, which keeps it unit
    // length.
    auto P = [&](float x, float y, float z) { return center + rotation * Vec3(x * h.x, y * h.y, z * h.z); };
    auto N = [&](float x, float y, float z) { return rotation * Vec3(x, y, z); };
    Quad(P(-1, 1, -1), P(1, 1, -1), P(1, 1, 1), P(-1, 1, 1), N(0, 1, 0), top);
    Quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1), N(0, -1, 0), Scale(sides, 0.7f));
    Quad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), N(0, 0, 1), sides);
    Quad(P(-1, -1, -1), P(1, -1, -1), P(1, 1, -1), P(-1, 1, -1), N(0, 0, -1), sides);
    Quad(P(1, -1, -1), P(1, -1, 1), P(1, 1, 1), P(1, 1, -1), N(1, 0, 0), Scale(sides, 0.92f));
    Quad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), N(-1, 0, 0), Scale(sides, 0.92f));
}

void ShapeBuilder::Box(const Vec3& center, const Vec3& size, const Color& color, const Quat& rotation) {
    // Even with one colour the underside comes out at 0.7 and the x faces at 0.92 of it.
    ShadedBox(center, size, color, color, rotation);
}

// The axis must be unit length, since it is scaled by half the length and also used as the cap
// normal. With 20 segments this adds 42 side vertices and 120 cap vertices.
void ShapeBuilder::Cylinder(const Vec3& center, const Vec3& axis, float radius, float length, int segments,
                            const Color& side, const Color& caps) {
    Vec3 u, v;
    Basis(axis, u, v);
    const Vec3 a = center - axis * (length / 2), b = center + axis * (length / 2);
    const int base = static_cast<int>(positions.size());
    // Side ring: smooth normals, two vertices a segment edge.
    for (int i = 0; i <= segments; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 n = u * std::cos(t) + v * std::sin(t);
        for (const Vec3& end : {a, b}) {
            positions.push_back(end + n * radius);
            normals.push_back(n);
            colors.push_back(side);
        }
    }
    // Even offsets lie on end a and odd ones on end b, so p to p + 3 are the corners of one side
    // panel. The last panel ends on the repeated closing column, which spares the index a wrap
    // back to the start.
    for (int i = 0; i < segments; ++i) {
        const int p = base + 2 * i;
        const Vec3 pa = positions[static_cast<std::size_t>(p)],
                   pb = positions[static_cast<std::size_t>(p + 1)];
        const Vec3 pc = positions[static_cast<std::size_t>(p + 2)];
        const Vec3 out = normals[static_cast<std::size_t>(p)];
        const bool forward = glm::dot(glm::cross(pb - pa, pc - pa), out) >= 0;
        if (forward) {
            indices.insert(indices.end(), {p, p + 1, p + 2, p + 2, p + 1, p + 3});
        } else {
            indices.insert(indices.end(), {p, p + 2, p + 1, p + 2, p + 3, p + 1});
        }
    }
    // The caps are fans with vertices of their own. Reusing the side ring would give them its
    // outward normals and blur the rim.
    for (int i = 0; i < segments; ++i) {
        const float t0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float t1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 r0 = (u * std::cos(t0) + v * std::sin(t0)) * radius;
        const Vec3 r1 = (u * std::cos(t1) + v * std::sin(t1)) * radius;
        Triangle(b, b + r0, b + r1, axis, caps);
        Triangle(a, a + r1, a + r0, -axis, Scale(caps, 0.85f));
    }
}

// Vertices form a grid of rings + 1 rows from the top pole down, each with segments + 1 columns;
// the last column repeats the first. At the poles a whole row falls on one point.
void ShapeBuilder::Sphere(const Vec3& center, float radius, int rings, int segments, const Color& color) {
    const int base = static_cast<int>(positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            positions.push_back(center + n * radius);
            normals.push_back(n);
            colors.push_back(color);
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // The four corners of a grid cell: i0 and i1 on the upper row, i2 and i3 below them.
            // With 20 segments a row holds 21 vertices, so the cell at r = 1, s = 0 uses offsets
            // 21, 22, 42 and 43.
            const int i0 = base + r * row + s, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            const Vec3 p0 = positions[static_cast<std::size_t>(i0)],
                       p2 = positions[static_cast<std::size_t>(i2)];
            const Vec3 p3 = positions[static_cast<std::size_t>(i3)];
            const Vec3 out = glm::normalize((p0 + p2 + p3) / 3.0f - center);
            const bool forward = glm::dot(glm::cross(p2 - p0, p3 - p0), out) >= 0;
            if (forward) {
                indices.insert(indices.end(), {i0, i2, i3, i0, i3, i1});
            } else {
                indices.insert(indices.end(), {i0, i3, i2, i0, i1, i3});
            }
        }
    }
}

void ShapeBuilder::Capsule(const Vec3& bottom, float radius, float height, int rings, int segments,
                           const Color& color) {
    // A height below twice the radius leaves no straight part; the result is then a sphere 2 *
    // radius tall, taller than asked for.
    const float body = std::max(0.0f, height - 2 * radius);
    const int base = static_cast<int>(positions.size());
    // Pass an even ring count, so that this ring is the equator: 12 rings give 6, where phi is 90
    // degrees and the body is widest.
    const int half = rings / 2;
    // Rings from the top pole to the bottom pole; the upper half sits `body` above the lower half.
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        const float lift = r <= half ? body : 0.0f;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            positions.push_back(bottom + Vec3(0, radius + lift, 0) + n * radius);
            normals.push_back(n);
            colors.push_back(color);
        }
        if (r == half && body > 0) {  // the same ring again at the bottom of the straight part
            for (int s = 0; s <= segments; ++s) {
                const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
                const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
                positions.push_back(bottom + Vec3(0, radius, 0) + n * radius);
                normals.push_back(n);
                colors.push_back(color);
            }
        }
    }
    // The repeated equator ring adds one row of cells, the straight wall. With 12 rings that makes
    // 13 rows, or 12 when there is no straight part and the ring was not repeated.
    const int rows = rings + (body > 0 ? 1 : 0);
    const int row = segments + 1;
    const Vec3 mid = bottom + Vec3(0, height / 2, 0);
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int i0 = base + r * row + s, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            const Vec3 p0 = positions[static_cast<std::size_t>(i0)],
                       p2 = positions[static_cast<std::size_t>(i2)];
            const Vec3 p3 = positions[static_cast<std::size_t>(i3)];
            Vec3 out = (p0 + p2 + p3) / 3.0f - mid;
            out.y *= 0.01f;  // sideways on the straight part, which is what matters for the winding
            // A centroid on the axis leaves almost nothing to normalise, so up is used instead of
            // dividing by nearly zero.
            out = glm::length(out) > 1e-6f ? glm::normalize(out) : Vec3(0, 1, 0);
            const bool forward = glm::dot(glm::cross(p2 - p0, p3 - p0), out) >= 0;
            if (forward) {
                indices.insert(indices.end(), {i0, i2, i3, i0, i3, i1});
            } else {
                indices.insert(indices.end(), {i0, i3, i2, i0, i1, i3});
            }
        }
    }
}

std::shared_ptr<engine::Mesh> ShapeBuilder::Finish(const char* name) {
    // Positions, normals and colours must be equally long here, one entry per vertex; each adding
    // method pushes to all three.
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(std::move(positions));
    mesh->SetTriangles(std::move(indices));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colors));
    *this = ShapeBuilder();
    mesh->dynamic = false;
    return mesh;
}

// ---- The shapes

std::shared_ptr<engine::Mesh> LevelMeshes::Key() {
    // Built on the first call and then handed to every caller, so changing the returned mesh would
    // change every key.
    static std::shared_ptr<engine::Mesh> mesh = [] {
        ShapeBuilder b;
        const Color gold = Color::Hex(0xFFC531), deep = Color::Hex(0xE59A12);
        // The bow: a ring of short bars round a hole, on the left.
        constexpr int bars = 10;
        // Ten bars, 36 degrees apart, each turned so that its 0.13 side follows the ring. Together
        // they measure 1.3 against a circumference of about 1.19, so neighbours overlap and leave
        // no gaps.
        for (int i = 0; i < bars; ++i) {
            const float t = 2 * kPi * static_cast<float>(i) / bars;
            const Vec3 c(-0.26f + 0.19f * std::cos(t), 0.19f * std::sin(t), 0);
            b.ShadedBox(c, Vec3(0.09f, 0.13f, 0.09f), gold, deep, glm::angleAxis(t, Vec3(0, 0, 1)));
        }
        // Shaft and bit.
        b.ShadedBox(Vec3(0.16f, 0, 0), Vec3(0.56f, 0.09f, 0.09f), gold, deep);
        // Both teeth start at y = -0.025, inside the shaft, whose underside is at -0.045, and hang
        // down to different depths.
        b.ShadedBox(Vec3(0.33f, -0.09f, 0), Vec3(0.07f, 0.13f, 0.09f), gold, deep);
        b.ShadedBox(Vec3(0.42f, -0.11f, 0), Vec3(0.07f, 0.17f, 0.09f), gold, deep);
        // Bigger, and leaning back so that its outline reads from the camera above as it spins.
        Lean(b, glm::angleAxis(glm::radians(-55.0f), Vec3(1, 0, 0)), 1.35f);
        return b.Finish("Key");
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> LevelMeshes::Door() {
    static std::shared_ptr<engine::Mesh> mesh = [] {
        ShapeBuilder b;
        const Color frame = Color::Hex(0x7A4A2A), frameTop = Color::Hex(0x9C6238);
        const Color panel = Color::Hex(0x2FD6B5), light = Color::Hex(0xB8FFF0);
        // The parts are sized to meet: the posts span 0.49 to 0.65 on either side, which matches
        // the 0.98 wide panel between them and the 1.3 wide lintel above. Change one and the
        // others have to follow.
        b.ShadedBox(Vec3(-0.57f, 1.0f, 0), Vec3(0.16f, 2.0f, 0.3f), frameTop, frame);
        b.ShadedBox(Vec3(0.57f, 1.0f, 0), Vec3(0.16f, 2.0f, 0.3f), frameTop, frame);
        b.ShadedBox(Vec3(0, 2.05f, 0), Vec3(1.3f, 0.18f, 0.34f), frameTop, frame);
        b.ShadedBox(Vec3(0, 0.98f, 0), Vec3(0.98f, 1.96f, 0.08f), light, panel);
        // A bright arch over the opening and a step in front make it read as the way out.
        b.ShadedBox(Vec3(0, 1.6f, 0.05f), Vec3(0.7f, 0.12f, 0.04f), light, light);
        b.ShadedBox(Vec3(0, 0.03f, 0.3f), Vec3(1.2f, 0.06f, 0.4f), frameTop, frame);
        return b.Finish("Door");
    }();
    return mesh;
}

namespace {
// Tipped back so its face shows from above as well as from the side.
const Quat kCoinLean = glm::angleAxis(glm::radians(-45.0f), Vec3(1, 0, 0));
}  // namespace

Vec3 LevelMeshes::CoinFace() {
    // Coin leans its mesh by the same quaternion, so the two agree. The result is about (0, 0.71,
    // 0.71), half up and half forward.
    return kCoinLean * Vec3(0, 0, 1);
}

std::shared_ptr<engine::Mesh> LevelMeshes::Coin(int value) {
    static std::map<int, std::shared_ptr<engine::Mesh>> meshes;
    // A new value inserts an empty entry, which the block below fills through this reference;
    // later calls find it filled.
    auto& mesh = meshes[value];
    if (!mesh) {
        ShapeBuilder b;
        // Values between the steps take the lower one: 7 is sized like 5. Colours change only at
        // 10. Lean later enlarges the radius by 1.2, so 0.42 ends up near 0.5.
        const float radius = value >= 10 ? 0.42f : value >= 5 ? 0.35f : 0.28f;
        const Color rim = value >= 10 ? Color::Hex(0xF08A00) : Color::Hex(0xF2A900);
        const Color face = value >= 10 ? Color::Hex(0xFFD54A) : Color::Hex(0xFFDD55);
        b.Cylinder(Vec3(0), Vec3(0, 0, 1), radius, 0.09f, 20, rim, face);
        // A raised centre on both faces.
        b.Cylinder(Vec3(0), Vec3(0, 0, 1), radius * 0.6f, 0.13f, 16, rim, Color::Hex(0xFFE98A));
        Lean(b, kCoinLean, 1.2f);
        mesh = b.Finish("Coin");
    }
    return mesh;
}

std::shared_ptr<engine::Mesh> LevelMeshes::Crate() {
    static std::shared_ptr<engine::Mesh> mesh = [] {
        ShapeBuilder b;
        const Color wood = Color::Hex(0xC98A4B), woodTop = Color::Hex(0xE0A566), band = Color::Hex(0x8E5A2B);
        // The body's faces lie at 0.47, while the boards, centred at 0.46 and 0.1 thick, reach
        // 0.51 and so stand out by 0.04.
        b.ShadedBox(Vec3(0), Vec3(0.94f), woodTop, wood);
        // Darker boards along the edges, slightly proud of the faces.
        for (float s : {-1.0f, 1.0f}) {
            for (float t : {-1.0f, 1.0f}) {
                // Each pass adds one board along y, one along z and one along x; the four sign
                // pairs cover all 12 edges.
                b.Box(Vec3(s * 0.46f, 0, t * 0.46f), Vec3(0.1f, 1.0f, 0.1f), band);
                b.Box(Vec3(s * 0.46f, t * 0.46f, 0), Vec3(0.1f, 0.1f, 1.0f), band);
                b.Box(Vec3(0, s * 0.46f, t * 0.46f), Vec3(1.0f, 0.1f, 0.1f), band);
            }
        }
        return b.Finish("Crate");
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> LevelMeshes::Ball() {
    static std::shared_ptr<engine::Mesh> mesh = [] {
        ShapeBuilder b;
        b.Sphere(Vec3(0), 0.5f, 14, 20, Color::Hex(0xF25C54));
        // Colour bands by ring: repaint a middle band white so it reads as rolling.
        for (std::size_t i = 0; i < b.positions.size(); ++i) {
            // The limit depends on the 14 rings: they put rows at y = 0.111, 0 and -0.111, which
            // turn white, while the next at 0.217 stays red. Another ring count can widen or thin
            // the band.
            if (std::fabs(b.positions[i].y) < 0.12f) {
                b.colors[i] = Color::Hex(0xFFF4E6);
            }
        }
        return b.Finish("Ball");
    }();
    return mesh;
}

// Nothing is cached here, so a caller that wants several bodies to share one mesh has to keep it.
std::shared_ptr<engine::Mesh> LevelMeshes::StandIn(const Color& color, float radius, float height) {
    ShapeBuilder b;
    b.Capsule(Vec3(0), radius, height, 12, 18, color);
    const Color white = Color::Hex(0xFFFFFF), pupil = Color::Hex(0x222233);
    for (float s : {-1.0f, 1.0f}) {
        // The eye's centre is about 0.94 radius from the axis, just under the surface of the
        // straight part, so the front of the 0.2 radius ball bulges out.
        const Vec3 eye(s * radius * 0.38f, height * 0.72f, radius * 0.86f);
        b.Sphere(eye, radius * 0.2f, 6, 10, white);
        // The pupil reaches 0.24 radius ahead of the eye's centre, 0.04 beyond the white, so it is
        // not buried in it.
        b.Sphere(eye + Vec3(0, 0, radius * 0.14f), radius * 0.1f, 5, 8, pupil);
    }
    return b.Finish("StandIn");
}

}  // namespace game
