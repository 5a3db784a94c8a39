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
    // Each gap between neighbouring rays adds at most two corner points.
    const auto points = static_cast<std::size_t>(rays) * 3 + 1;
    if (m_ViewPoints.capacity() < points) {
        m_ViewPoints.reserve(points);
        m_Vertices.reserve(points + 1);
        m_Triangles.reserve(points * 3);
    }
}

void FieldOfView::DrawFieldOfView() {
    m_ViewPoints.clear();
    m_Vertices.clear();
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
    const float step = viewDrawingAngle / static_cast<float>(n);
    const float first = Heading() - viewDrawingAngle * 0.5f;
    ViewCastInfo previous;
    for (int i = 0; i <= n; ++i) {
        const ViewCastInfo cast = ViewCast(first + step * static_cast<float>(i));
        if (i > 0 && IsEdge(previous, cast)) {
            const EdgeInfo edge = FindEdge(previous, cast);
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
    m_Vertices.push_back(engine::Vec3(0));
    for (const engine::Vec3& p : m_ViewPoints) {
        m_Vertices.push_back(t.InverseTransformPoint(p));
    }
    for (int k = 0; k + 2 <= static_cast<int>(m_ViewPoints.size()); ++k) {
        m_Triangles.push_back(0);
        m_Triangles.push_back(k + 1);
        m_Triangles.push_back(k + 2);
    }
    if (mesh != nullptr) {
        mesh->Clear();
        mesh->SetVertices(m_Vertices);
        mesh->SetTriangles(m_Triangles);
        mesh->RecalculateNormals();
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
    Reserve(static_cast<int>(std::lround(viewDrawingAngle * meshResolution)));
}

void FieldOfView::LateUpdate() {
    // After the updates, so the fan stands where its patrol left it this frame.
    DrawFieldOfView();
}

}  // namespace game
