#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Facets around the round shapes: smooth silhouettes however large a shape is drawn. The coarse twins
// (CoarsePrimitive) have a half and a quarter as many, for shapes drawn small.
constexpr int kSlices = 32;

struct Builder {
    std::vector<Vec3> pos;
    std::vector<Vec3> nrm;
    std::vector<Vec2> uv;
    std::vector<int> idx;

    int Add(const Vec3& p, const Vec3& n, const Vec2& t) {
        pos.push_back(p);
        nrm.push_back(glm::normalize(n));
        uv.push_back(t);
        return static_cast<int>(pos.size()) - 1;
    }
    // Winds the triangle so that its face normal agrees with its vertex normals (front faces clockwise as
    // seen from outside); drops triangles with no area (the corners at a pole).
    void Tri(int a, int b, int c) {
        const auto A = static_cast<std::size_t>(a), B = static_cast<std::size_t>(b),
                   C = static_cast<std::size_t>(c);
        const Vec3 face = glm::cross(pos[B] - pos[A], pos[C] - pos[A]);
        if (glm::dot(face, face) < 1e-14f) {
            return;
        }
        if (glm::dot(face, nrm[A] + nrm[B] + nrm[C]) < 0.0f) {
            std::swap(b, c);
        }
        idx.insert(idx.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(const char* name, bool closed) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(pos);
        m->SetNormals(nrm);
        m->SetUVs(uv);
        m->SetTriangles(idx);
        m->dynamic = false;
        m->convexAroundOrigin = closed;
        return m;
    }
};

// A flat square face: centre, outward normal, and the face's up direction; half size 0.5.
void Face(Builder& b, const Vec3& centre, const Vec3& n, const Vec3& up) {
    const Vec3 right = glm::cross(n, up);
    const Vec3 r = right * 0.5f;
    const Vec3 u = up * 0.5f;
    const int bl = b.Add(centre - r - u, n, {0, 1});
    const int br = b.Add(centre + r - u, n, {1, 1});
    const int tr = b.Add(centre + r + u, n, {1, 0});
    const int tl = b.Add(centre - r + u, n, {0, 0});
    b.Quad(bl, tl, tr, br);
}

std::shared_ptr<Mesh> MakeBox() {
    Builder b;
    const std::array<std::pair<Vec3, Vec3>, 6> faces = {{
        {{1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, -1}},
    }};
    for (const auto& [n, up] : faces) {
        Face(b, n * 0.5f, n, up);
    }
    return b.Finish("Box", true);
}

// Cells a side: the renderer lights and hazes at the vertices, so a plane drawn large (open ground reaching
// into the distance) needs its vertices close enough for the haze to bend between them. Its coarse twin, one
// square, serves where it is drawn small (blob shadows).
constexpr int kPlaneCells = 16;

std::shared_ptr<Mesh> MakePlane(int cells) {
    Builder b;
    const float step = 1.0f / static_cast<float>(cells);
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) {
            const float u = static_cast<float>(j) * step, v = static_cast<float>(i) * step;
            b.Add({u - 0.5f, 0.0f, 0.5f - v}, {0, 1, 0}, {u, v});
        }
    }
    const int stride = cells + 1;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            const int a = i * stride + j;
            b.Quad(a, a + 1, a + 1 + stride, a + stride);
        }
    }
    return b.Finish("Plane", false);
}

// Rings of (height, ring radius, normal) joined into a smooth surface of revolution about y.
struct Ring {
    float y;
    float radius;
    float ny;  // normal's vertical part
    float nr;  // normal's outward part
    float v;   // texture row
};

void Revolve(Builder& b, const std::vector<Ring>& rings, int slices) {
    const int first = static_cast<int>(b.pos.size());
    for (const Ring& r : rings) {
        for (int j = 0; j <= slices; ++j) {
            const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const float c = std::cos(t), s = std::sin(t);
            b.Add({r.radius * c, r.y, r.radius * s}, {r.nr * c, r.ny, r.nr * s},
                  {static_cast<float>(j) / static_cast<float>(slices), r.v});
        }
    }
    const int stride = slices + 1;
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int j = 0; j < slices; ++j) {
            const int a = first + static_cast<int>(i) * stride + j;
            const int c = a + stride;
            b.Quad(a, a + 1, c + 1, c);
        }
    }
}

// A flat disc facing up (+1) or down (-1).
void Cap(Builder& b, float y, float radius, float facing, int slices) {
    const Vec3 n{0, facing, 0};
    const int centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    const int first = static_cast<int>(b.pos.size());
    for (int j = 0; j <= slices; ++j) {
        const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        b.Add({radius * std::cos(t), y, radius * std::sin(t)}, n,
              {0.5f + 0.5f * std::cos(t), 0.5f - 0.5f * std::sin(t)});
    }
    for (int j = 0; j < slices; ++j) {
        b.Tri(centre, first + j, first + j + 1);
    }
}

// Rings from pole to pole, in the same proportion to the slices for the coarse twins; an even number of
// bands, so one ring runs round the equator and the shape keeps its width.
std::shared_ptr<Mesh> MakeSphere(int slices) {
    Builder b;
    std::vector<Ring> rings;
    const int stacks = (slices * 5 / 8 + 1) / 2 * 2;
    for (int i = 0; i <= stacks; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi),
                         static_cast<float>(i) / static_cast<float>(stacks)});
    }
    Revolve(b, rings, slices);
    return b.Finish("Sphere", true);
}

std::shared_ptr<Mesh> MakeCapsule(int slices) {
    Builder b;
    std::vector<Ring> rings;
    const int half = std::max(2, slices * 5 / 16);
    for (int i = 0; i <= half; ++i) {  // top half sphere, pole to equator
        const float phi = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(half);
        rings.push_back({0.5f + 0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi),
                         0.25f * static_cast<float>(i) / static_cast<float>(half)});
    }
    for (int i = 0; i <= half; ++i) {  // bottom half sphere, equator to pole; the gap is the straight part
        const float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(half);
        rings.push_back({-0.5f + 0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi),
                         0.75f + 0.25f * static_cast<float>(i) / static_cast<float>(half)});
    }
    Revolve(b, rings, slices);
    return b.Finish("Capsule", true);
}

std::shared_ptr<Mesh> MakeCylinder(int slices) {
    Builder b;
    Revolve(b, {{1.0f, 0.5f, 0, 1, 0}, {-1.0f, 0.5f, 0, 1, 1}}, slices);
    Cap(b, 1.0f, 0.5f, 1.0f, slices);
    Cap(b, -1.0f, 0.5f, -1.0f, slices);
    return b.Finish("Cylinder", true);
}

std::shared_ptr<Mesh> MakeCone(int slices) {
    Builder b;
    // Side normals lean up by the slope: radius 0.5 over height 1.
    const float len = std::sqrt(1.0f + 0.25f);
    const float nr = 1.0f / len, ny = 0.5f / len;
    const int first = static_cast<int>(b.pos.size());
    for (int j = 0; j <= slices; ++j) {
        const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const float tm = 2.0f * kPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(slices);
        b.Add({0.5f * std::cos(t), -0.5f, 0.5f * std::sin(t)}, {nr * std::cos(t), ny, nr * std::sin(t)},
              {static_cast<float>(j) / static_cast<float>(slices), 1});
        // One tip vertex per slice, with the normal of the slice's middle, so the tip shades smoothly.
        b.Add({0, 0.5f, 0}, {nr * std::cos(tm), ny, nr * std::sin(tm)},
              {(static_cast<float>(j) + 0.5f) / static_cast<float>(slices), 0});
    }
    for (int j = 0; j < slices; ++j) {
        const int base = first + 2 * j;
        b.Tri(base, base + 2, base + 1);
    }
    Cap(b, -0.5f, 0.5f, -1.0f, slices);
    return b.Finish("Cone", true);
}

}  // namespace

const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveType type) {
    static const std::array<std::shared_ptr<Mesh>, 6> meshes = {
        MakeBox(), MakePlane(kPlaneCells), MakeSphere(kSlices), MakeCapsule(kSlices), MakeCylinder(kSlices), MakeCone(kSlices)};
    return meshes[static_cast<std::size_t>(type)];
}

const Mesh* CoarsePrimitive(const Mesh& mesh, int level) {
    struct Twins {
        const Mesh* fine;
        std::shared_ptr<Mesh> coarse[3];
    };
    // 16, 8 and 6 facets around.
    constexpr int kLevelSlices[3] = {kSlices / 2, kSlices / 4, kSlices * 3 / 16};
    auto round = [&](std::shared_ptr<Mesh> (*make)(int)) {
        return Twins{nullptr, {make(kLevelSlices[0]), make(kLevelSlices[1]), make(kLevelSlices[2])}};
    };
    static const std::array<Twins, 5> twins = [&] {
        std::array<Twins, 5> t = {Twins{nullptr, {MakePlane(1), MakePlane(1), MakePlane(1)}}, round(MakeSphere),
                                  round(MakeCapsule), round(MakeCylinder), round(MakeCone)};
        const PrimitiveType fine[5] = {PrimitiveType::Plane, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                       PrimitiveType::Cylinder, PrimitiveType::Cone};
        for (std::size_t i = 0; i < t.size(); ++i) {
            t[i].fine = PrimitiveMesh(fine[i]).get();
        }
        return t;
    }();
    if (level < 1) {
        return nullptr;
    }
    for (const Twins& t : twins) {
        if (t.fine == &mesh) {
            return t.coarse[std::min(level, 3) - 1].get();
        }
    }
    return nullptr;
}

GameObject* CreatePrimitive(PrimitiveType type, std::string name, Transform* parent, const Color& color) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    o->AddComponent<MeshFilter>(PrimitiveMesh(type));
    Material m;
    m.color = color;
    o->AddComponent<MeshRenderer>(m);
    return o;
}

}  // namespace engine
