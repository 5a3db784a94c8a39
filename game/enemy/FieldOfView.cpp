/*
 * Rebuilds a fan-shaped mesh every frame from rays cast against obstacles. OnEnable and Start hook
 * the mesh and material to their holder; LateUpdate then casts the rays in order of heading,
 * refines the gaps where neighbours disagree, and converts the world points to local vertices. The
 * fill goes into the shared arrays first and the dark band after it, because AddEdge reads the
 * outline back from those vertices. Colour changes bypass the mesh and tween the material.
 */
#include "game/enemy/FieldOfView.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {
constexpr float kDegToRad = 0.017453292f;
}  // namespace

float FieldOfView::Heading() const {
    const engine::Vec3 f = transform().forward();
    // The arguments are x then z, not the usual y then x, so +z gives 0 and +x gives 90 degrees.
    // The vertical part of the direction is ignored.
    return std::atan2(f.x, f.z) / kDegToRad;
}

engine::Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) {
        angleInDegrees += Heading();
    }
    const float a = angleInDegrees * kDegToRad;
    return {std::sin(a), 0.0f, std::cos(a)};
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
    const engine::Vec3 d = DirFromAngle(globalAngle, true);
    const engine::Vec3 o = transform().position();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(o, d, hit, viewRadius, obstacleMask)) {
        return {true, hit.point, hit.distance, globalAngle};
    }
    // A miss still yields a point, at full radius, so every ray contributes to the outline.
    return {false, o + d * viewRadius, viewRadius, globalAngle};
}

bool FieldOfView::IsEdge(const ViewCastInfo& a, const ViewCastInfo& b) const {
    return a.hit != b.hit || (a.hit && b.hit && std::fabs(a.dst - b.dst) > edgeDstThreshold);
}

FieldOfView::EdgeInfo FieldOfView::FindEdge(const ViewCastInfo& minViewCast,
                                            const ViewCastInfo& maxViewCast) const {
    float a = minViewCast.angle;
    float b = maxViewCast.angle;
    EdgeInfo edge;
    // Each halving keeps the corner between a and b. With rays 2 degrees apart, six halvings
    // narrow it to 2/64, about 0.03 degrees. A side on which no middle ray lands stays unfound;
    // the neighbouring ray's own point already marks it in the outline.
    for (int i = 0; i < edgeResolveIterations; ++i) {
        const float m = (a + b) * 0.5f;
        const ViewCastInfo c = ViewCast(m);
        // Measured against the cast passed in, not the last one on its side.
        if (c.hit == minViewCast.hit && !(std::fabs(minViewCast.dst - c.dst) > edgeDstThreshold)) {
            a = m;
            edge.pointA = c.point;
            edge.foundA = true;
        } else {
            b = m;
            edge.pointB = c.point;
            edge.foundB = true;
        }
    }
    return edge;
}

void FieldOfView::Reserve(int rays) {
    // Each gap between neighbouring rays adds at most two corner points; the band doubles the outline and
    // adds a quad down each side.
    const auto points = static_cast<std::size_t>(rays) * 3 + 1;
    // A count of n casts n + 1 rays with n gaps between them: 45 gives at most 46 + 90 = 136
    // points. The four buffers are always reserved together, so checking one capacity is enough.
    if (m_ViewPoints.capacity() < points) {
        m_ViewPoints.reserve(points);
        m_Vertices.reserve(1 + 3 * points + 8);
        m_Colors.reserve(1 + 3 * points + 8);
        m_Triangles.reserve(9 * points + 12);
    }
}

// Expects vertex 0 to be the origin and vertices 1 to n to be the outline, so it must run after
// the fill is in place and before anything else is appended.
void FieldOfView::AddEdge() {
    const std::size_t n = m_ViewPoints.size();
    if (edgeWidth <= 0 || n < 2) {
        return;
    }
    const engine::Color shade(edgeShade, edgeShade, edgeShade, edgeOpacity);
    const auto quad = [this, &shade](const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                                     const engine::Vec3& d) {
        const int base = static_cast<int>(m_Vertices.size());
        // The braced list copies the four corners before the first push. This matters because a
        // corner can be a reference into m_Vertices, which a push may reallocate.
        for (const engine::Vec3& v : {a, b, c, d}) {
            m_Vertices.push_back(v);
            m_Colors.push_back(shade);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) {
            m_Triangles.push_back(base + i);
        }
    };
    // Where sight ends: each outline point and the same a band's width nearer the origin.
    const int first = static_cast<int>(m_Vertices.size());
    for (std::size_t k = 0; k < n; ++k) {
        const engine::Vec3 p = m_Vertices[k + 1];
        const float d = glm::length(p);
        m_Vertices.push_back(p);
        // Scaling moves the point towards the origin by the band's width: at distance 5 and width
        // 0.2 the factor is 0.96. Points nearer than the width collapse onto the origin instead of
        // passing through it.
        m_Vertices.push_back(d > edgeWidth ? p * (1.0f - edgeWidth / d) : engine::Vec3(0));
        m_Colors.push_back(shade);
        m_Colors.push_back(shade);
    }
    for (int k = 0; k + 1 < static_cast<int>(n); ++k) {
        const int a = first + 2 * k;
        // Outer and inner points alternate, so a and a + 1 belong to this outline point, a + 2 and
        // a + 3 to the next; the two triangles fill the strip between them.
        for (int i : {a, a + 2, a + 3, a, a + 3, a + 1}) {
            m_Triangles.push_back(i);
        }
    }
    // Down both sides, inwards: the first ray's side turns with the heading, the last one's against it.
    const auto side = [&](const engine::Vec3& p, float sense) {
        const float d = glm::length(p);
        // A side of almost no length has no direction, and normalising it would divide by zero.
        if (d < 1e-4f) {
            return;
        }
        const engine::Vec3 u = p / d;
        // This is u turned by 90 degrees towards larger headings: (0, 0, 1) becomes (1, 0, 0).
        const engine::Vec3 in = engine::Vec3(u.z, 0, -u.x) * (sense * edgeWidth);
        quad(engine::Vec3(0), p, p + in, in);
    };
    side(m_Vertices[1], 1.0f);
    side(m_Vertices[n], -1.0f);
}

void FieldOfView::DrawFieldOfView() {
    m_ViewPoints.clear();
    m_Vertices.clear();
    m_Colors.clear();
    m_Triangles.clear();
    const int n = static_cast<int>(std::lround(viewDrawingAngle * meshResolution));
    engine::Mesh* mesh = viewMesh.get();
    if (n <= 0) {
        // No ray to cast: nothing to draw (and no step to divide by).
        if (mesh != nullptr) {
            mesh->Clear();
        }
        return;
    }
    Reserve(n);
    // The step is derived from the rounded count, so the last ray falls on the far side of the
    // opening. An opening of 45 at 0.5 rays per degree rounds 22.5 to 23, with steps of about 1.96
    // degrees.
    const float step = viewDrawingAngle / static_cast<float>(n);
    const float first = Heading() - viewDrawingAngle * 0.5f;
    ViewCastInfo previous;
    for (int i = 0; i <= n; ++i) {
        const ViewCastInfo cast = ViewCast(first + step * static_cast<float>(i));
        // The first ray has no neighbour, and previous still holds defaults then.
        if (i > 0 && IsEdge(previous, cast)) {
            const EdgeInfo edge = FindEdge(previous, cast);
            // Corner points go in before the current ray's point, near side first, which keeps the
            // outline sorted by heading as the triangles require.
            if (edge.foundA) {
                m_ViewPoints.push_back(edge.pointA);
            }
            if (edge.foundB) {
                m_ViewPoints.push_back(edge.pointB);
            }
        }
        m_ViewPoints.push_back(cast.point);
        previous = cast;
    }

    const engine::Transform& t = transform();
    const engine::Color fill(1, 1, 1, fillOpacity);
    m_Vertices.push_back(engine::Vec3(0));
    m_Colors.push_back(fill);
    for (const engine::Vec3& p : m_ViewPoints) {
        m_Vertices.push_back(t.InverseTransformPoint(p));
        m_Colors.push_back(fill);
    }
    // Every triangle joins the origin to two neighbouring outline points, so p points give p - 1
    // triangles.
    for (int k = 0; k + 2 <= static_cast<int>(m_ViewPoints.size()); ++k) {
        m_Triangles.push_back(0);
        m_Triangles.push_back(k + 1);
        m_Triangles.push_back(k + 2);
    }
    AddEdge();
    if (mesh != nullptr) {
        mesh->Clear();
        mesh->SetVertices(m_Vertices);
        mesh->SetTriangles(m_Triangles);
        mesh->RecalculateNormals();
        mesh->SetColors(m_Colors);
    }
}

engine::Color FieldOfView::CurrentColor() const {
    return normalMat != nullptr ? normalMat->color : normalColor;
}

void FieldOfView::SetNormalColor(const engine::Color& value) {
    if (normalMat == nullptr) {
        return;
    }
    engine::Material* m = normalMat.get();
    engine::Tweens::To(
        engine::Ref<engine::Component>(this), [m] { return m->color; },
        [m](const engine::Color& c) { m->color = c; }, value, kColorSeconds);
}

void FieldOfView::SetNormalColor() {
    SetNormalColor(normalColor);
}

void FieldOfView::OnEnable() {
    Hook();
    SetNormalColor();
}

void FieldOfView::Start() {
    // Settings given after the enable (a component added to a live object) are taken up here.
    Hook();
}

// Can run repeatedly: the holder and mesh are created or looked up only when missing, while mesh
// and material are assigned again each time, which picks up a material set since the last call.
void FieldOfView::Hook() {
    if (!viewMeshHolder) {
        viewMeshHolder = GetComponent<engine::MeshFilter>();
    }
    if (viewMesh == nullptr) {
        viewMesh = std::make_shared<engine::Mesh>("View Mesh");
        viewMesh->dynamic = true;
    }
    if (engine::MeshFilter* holder = viewMeshHolder.Get()) {
        holder->SetMesh(viewMesh);
        if (normalMat != nullptr) {
            if (auto* r = holder->gameObject().GetComponent<engine::MeshRenderer>()) {
                r->SetSharedMaterial(normalMat);
            }
        }
    }
    // Reserving here moves the allocation out of the first draw.
    Reserve(static_cast<int>(std::lround(viewDrawingAngle * meshResolution)));
}

void FieldOfView::LateUpdate() {
    // After the updates, so the fan stands where its patrol left it this frame.
    DrawFieldOfView();
}

}  // namespace game
