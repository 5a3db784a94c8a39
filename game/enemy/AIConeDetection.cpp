/*
 * Builds and redraws the fan mesh from ray casts, once per LateUpdate or on demand. Set-up sizes
 * the vertex, colour and index arrays one time; each redraw then casts the rays, overwrites the
 * fan's part of the arrays, lets BuildEdge append the outline from those same points, and uploads
 * everything to the mesh. Tinting runs separately through tweens on the renderer's material, so it
 * does not depend on the redraw.
 */
#include "game/enemy/AIConeDetection.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {
constexpr float kDegToRad = 0.017453292f;
}  // namespace

engine::MeshRenderer* AIConeDetection::ConeRenderer() const {
    return m_ConeRenderer.Get();
}

// Before set-up there is no renderer, so this answers with the colour of the template material
// that the renderer will be created with.
engine::Color AIConeDetection::CurrentColor() const {
    const engine::MeshRenderer* r = m_ConeRenderer.Get();
    return r != nullptr ? r->sharedMaterial().color : m_matVisibilityCone.color;
}

// Runs once, from Start or from whichever redraw or tint comes first. The arrays are sized here
// from the precision and from whether there is an edge width, so both must be settled before this:
// a higher precision, or an outline switched on later, would index past the end of the arrays.
void AIConeDetection::InitAIConeDetection() {
    if (m_Initialized) {
        return;
    }
    m_Initialized = true;
    if (m_iConeVisibilityPrecision < 0) {
        engine::LogWarning("AIConeDetection on '" + gameObject().name() + "': precision below 0, using 0");
        m_iConeVisibilityPrecision = 0;
    }
    const int p = m_iConeVisibilityPrecision;
    m_goObjectsIntoCone.clear();
    m_goObjectsIntoCone.reserve(static_cast<std::size_t>(p) + 1);

    engine::GameObject* cone = engine::GameObject::Create(gameObject().name() + "_VisConeMesh");
    cone->SetLayer(gameObject().layer());
    m_goVisibilityCone = cone;
    m_mConeMesh = std::make_shared<engine::Mesh>("View Cone");
    m_mConeMesh->dynamic = true;
    cone->AddComponent<engine::MeshFilter>(m_mConeMesh);

    // For p = 3 the four rays give 8 fan vertices and 3 quads, so 6 triangles. With an outline,
    // another 16 vertices and 10 triangles follow: 2p for the far edge and 4 for the two sides.
    m_iVertMax = 2 * p + 2;
    m_iTrianglesMax = 2 * p;
    // The outline band, when there is one, follows the fan in the same arrays: one draw for both.
    const int edgeVerts = EdgeVertexCount();
    const int edgeTriangles = edgeVerts > 0 ? 2 * p + 4 : 0;
    m_vVertices.assign(static_cast<std::size_t>(m_iVertMax + edgeVerts), engine::Vec3(0));
    m_iTriangles.assign(static_cast<std::size_t>(3 * (m_iTrianglesMax + edgeTriangles)), 0);
    m_vNormals.assign(static_cast<std::size_t>(m_iVertMax + edgeVerts), engine::Vec3(0, 1, 0));
    m_vColors.assign(static_cast<std::size_t>(m_iVertMax),
                     engine::Color(1, 1, 1, std::clamp(m_fConeOpacity, 0.0f, 1.0f)));
    const float shade = std::clamp(m_fEdgeShade, 0.0f, 1.0f);
    // The resize leaves the fan's first m_iVertMax colours alone and gives the edge shade only to
    // the vertices added after them.
    m_vColors.resize(static_cast<std::size_t>(m_iVertMax + edgeVerts),
                     engine::Color(shade, shade, shade, std::clamp(m_fEdgeOpacity, 0.0f, 1.0f)));
    m_mConeMesh->SetVertices(m_vVertices);
    m_mConeMesh->SetTriangles(m_iTriangles);
    m_mConeMesh->SetNormals(m_vNormals);
    m_vUV.assign(static_cast<std::size_t>(m_mConeMesh->vertexCount()), engine::Vec2(0));
    m_mConeMesh->SetUVs(m_vUV);

    m_ConeRenderer = cone->AddComponent<engine::MeshRenderer>(m_matVisibilityCone);

    // The first ray's angle is minus the half opening, written as a positive turn. With 90 degrees
    // and p = 3 it is 270 degrees, and the step is 90 / 3 * 2 = 60, so the rays stand at -90, -30,
    // 30 and 90 degrees. With p = 0 there is one ray and the step stays 0, which avoids dividing
    // by zero.
    m_fStartRadians = (360.0f - m_fAngleOfView) * kDegToRad;
    m_fCurrentRadians = m_fStartRadians;
    m_fSpan = p > 0 ? m_fAngleOfView / static_cast<float>(p) * kDegToRad * 2.0f : 0.0f;
}

int AIConeDetection::EdgeVertexCount() const {
    // Two a ray along the far edge, four a side.
    return m_fEdgeWidth > 0.0f && m_iConeVisibilityPrecision > 0 ? 2 * (m_iConeVisibilityPrecision + 1) + 8 : 0;
}

// Reads the near and far points of the fan, so it must run after the ray loop has written them for
// this frame. It writes only behind the fan: for p = 3, vertices from 8 and indices from 18.
void AIConeDetection::BuildEdge(const engine::Vec3& o, const engine::Vec3& forward) {
    const int p = m_iConeVisibilityPrecision;
    const auto base = static_cast<std::size_t>(m_iVertMax);
    auto at = static_cast<std::size_t>(3 * m_iTrianglesMax);
    // Appends two triangles that share the diagonal a-c and advances the write position, so the
    // number of calls (p for the far edge, 2 for the sides) has to match the space reserved at
    // set-up.
    const auto quad = [&](std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
        for (const std::size_t i : {a, b, c, a, c, d}) {
            m_iTriangles[at++] = static_cast<int>(i);
        }
    };
    // Far edge: from each far point back towards the seeker by the width, never past the near point.
    for (int k = 0; k <= p; ++k) {
        const engine::Vec3 nearP = m_vVertices[static_cast<std::size_t>(2 * k)];
        const engine::Vec3 farP = m_vVertices[static_cast<std::size_t>(2 * k + 1)];
        const engine::Vec3 span = farP - nearP;
        const float length = glm::length(span);
        // With near at 2, far at 5 and a width of 0.3, the inner point lies at 4.7. If only 0.1
        // separates near and far, the width shrinks to 0.1 and the inner point falls on the near
        // one.
        const float w = std::min(m_fEdgeWidth, std::max(length, 0.0f));
        const engine::Vec3 inner = length > 1e-5f ? farP - span / length * w : farP;
        m_vVertices[base + static_cast<std::size_t>(2 * k)] = inner;
        m_vVertices[base + static_cast<std::size_t>(2 * k + 1)] = farP;
        if (k > 0) {
            const std::size_t c = base + static_cast<std::size_t>(2 * k);
            // Joins this ray's inner and far points to the previous ray's. For p = 3 and k = 1, c
            // is 10 and the quad is 8, 9, 11, 10.
            quad(c - 2, c - 1, c + 1, c);
        }
    }
    // The two sides: a band along the first and the last ray, on the inside of the fan (towards forward).
    const std::size_t sides = base + static_cast<std::size_t>(2 * p + 2);
    for (int s = 0; s < 2; ++s) {
        const int k = s == 0 ? 0 : p;
        const engine::Vec3 nearP = m_vVertices[static_cast<std::size_t>(2 * k)];
        const engine::Vec3 farP = m_vVertices[static_cast<std::size_t>(2 * k + 1)];
        const engine::Vec3 ray = farP - o;
        // The ray turned a quarter within the fan's plane, which may point to either side; the dot
        // product picks the side facing forward. With forward +z and the first ray along +x, this
        // gives -z, which is flipped to +z.
        engine::Vec3 in = m_bIs2D ? engine::Vec3(-ray.y, ray.x, 0) : engine::Vec3(ray.z, 0, -ray.x);
        if (glm::dot(in, forward) < 0) {
            in = -in;
        }
        const float inLength = glm::length(in);
        in = inLength > 1e-5f ? in / inLength * m_fEdgeWidth : engine::Vec3(0);
        const std::size_t v = sides + static_cast<std::size_t>(4 * s);
        m_vVertices[v + 0] = nearP;
        m_vVertices[v + 1] = farP;
        m_vVertices[v + 2] = farP + in;
        m_vVertices[v + 3] = nearP + in;
        quad(v, v + 1, v + 2, v + 3);
    }
}

// Neighbouring rays often strike the same object, so a linear search keeps it to one entry; a null
// object is ignored.
void AIConeDetection::Record(engine::GameObject* struck) {
    if (struck == nullptr) {
        return;
    }
    const engine::Ref<engine::GameObject> ref(struck);
    if (std::find(m_goObjectsIntoCone.begin(), m_goObjectsIntoCone.end(), ref) == m_goObjectsIntoCone.end()) {
        m_goObjectsIntoCone.push_back(ref);
    }
}

// Sets up on demand, since a redraw may be asked for before Start has run. The list of struck
// objects is emptied first and so describes this redraw alone.
void AIConeDetection::DrawVisibilityCone2() {
    if (!m_Initialized) {
        InitAIConeDetection();
    }
    m_goObjectsIntoCone.clear();
    m_fCurrentRadians = m_fStartRadians;
    const engine::Vec3 f = transform().forward();
    const engine::Vec3 o = transform().position();
    const int p = m_iConeVisibilityPrecision;

    for (int k = 0; k <= p; ++k) {
        const float c = m_fCurrentRadians;
        const float cs = std::cos(c), sn = std::sin(c);
        // Forward rotated by the ray's angle in the fan's plane, with the other axis dropped. A
        // tilted forward therefore comes out shorter than 1 and is normalised below, so that hit
        // distances are in world units; a vector of almost no length is left as it is to avoid
        // dividing by zero.
        const engine::Vec3 d = m_bIs2D ? engine::Vec3(f.x * cs - f.y * sn, f.x * sn + f.y * cs, 0.0f)
                                       : engine::Vec3(f.x * cs - f.z * sn, 0.0f, f.x * sn + f.z * cs);
        float reach = m_fConeLenght;
        m_fCurrentRadians += m_fSpan;
        const float length = glm::length(d);
        const engine::Vec3 u = length > 1e-6f ? d / length : d;
        m_rayDir.origin = o;
        m_rayDir.direction = u;

        // Only what lies nearer than the cone's length cuts a ray, so the casts need reach no farther: the
        // same answer as an endless ray, without walking the whole level.
        if (m_bIs2D) {
            const engine::RaycastHit2D hit2 = engine::Physics2D::Raycast(
                engine::Vec2(o.x, o.y), engine::Vec2(u.x, u.y), m_fConeLenght, m_MaskLayerToIgnore);
            if (hit2 && hit2.distance < m_fConeLenght) {
                reach = hit2.distance;
                Record(hit2.gameObject());
            }
        }
        if (engine::Physics::Raycast(m_rayDir.origin, m_rayDir.direction, m_rcInfo, m_fConeLenght,
                                     m_MaskLayerToIgnore) &&
            m_rcInfo.distance < m_fConeLenght) {
            reach = m_rcInfo.distance;
            Record(m_rcInfo.gameObject());
        }

        const auto near = static_cast<std::size_t>(2 * k);
        // Slots 2k and 2k + 1 hold ray k's near and far point. The triangles below and BuildEdge
        // both rely on this layout.
        m_vVertices[near] = m_bHasStartDistance ? o + u * m_vStartDistanceCone : o;
        m_vVertices[near + 1] = o + u * reach;
    }

    engine::Mesh* mesh = m_mConeMesh.get();
    if (mesh == nullptr) {
        return;
    }
    if (!m_bShowCone) {
        mesh->Clear();
        return;
    }
    // Each quad spans rays k and k + 1. For k = 0 the triangles are 0, 3, 1 and 2, 3, 0; the last
    // quad for p = 3 uses vertices 4 to 7.
    for (int k = 0; k < p; ++k) {
        const int c = 2 * k;
        const auto at = static_cast<std::size_t>(6 * k);
        m_iTriangles[at + 0] = c;
        m_iTriangles[at + 1] = c + 3;
        m_iTriangles[at + 2] = c + 1;
        m_iTriangles[at + 3] = c + 2;
        m_iTriangles[at + 4] = c + 3;
        m_iTriangles[at + 5] = c;
    }
    if (EdgeVertexCount() > 0) {
        BuildEdge(o, f);
    }
    mesh->Clear();
    mesh->SetVertices(m_vVertices);
    mesh->SetTriangles(m_iTriangles);
    mesh->SetNormals(m_vNormals);
    mesh->RecalculateNormals();
    mesh->SetColors(m_vColors);
}

// An inactive object that was never set up has no renderer, and the request is dropped. An active
// one is set up first, so a tint may come before Start.
void AIConeDetection::SetNormalColor(const engine::Color& value) {
    if (!m_Initialized && gameObject().activeInHierarchy()) {
        InitAIConeDetection();
    }
    engine::MeshRenderer* r = m_ConeRenderer.Get();
    if (r == nullptr) {
        return;
    }
    // A tint made in an earlier frame has read its start since; the one before it can no longer show. A
    // second tint in one frame leaves the first running to its end: nothing can tell yet whether it shows.
    const int frame = engine::Time::frameCount();
    // Tints A, B and C made in frames 10, 11 and 12 show the rotation: frame 11 moves A to
    // m_TintBefore, and frame 12 kills A and moves B there, leaving B and C running.
    if (m_TintFrame != frame) {
        m_TintBefore.Kill();
        m_TintBefore = m_Tint;
    }
    m_Tint = engine::Tweens::To(
        engine::Ref<engine::Component>(r), [r] { return r->sharedMaterial().color; },
        [r](const engine::Color& c) { r->material().color = c; }, value, kColorSeconds);
    m_TintFrame = frame;
}

void AIConeDetection::SetNormalColor() {
    SetNormalColor(normalColor);
}

// Only the mesh is emptied; the arrays and the cone object stay, so the next redraw needs no new
// set-up.
void AIConeDetection::DisableCone() {
    if (engine::Mesh* mesh = m_mConeMesh.get()) {
        mesh->Clear();
    }
}

void AIConeDetection::Start() {
    InitAIConeDetection();
}

void AIConeDetection::LateUpdate() {
    // After the updates and the normal-phase tweens, so the fan stands where the seeker ends the frame.
    DrawVisibilityCone2();
}

void AIConeDetection::OnDisable() {
    // A pooled seeker is gone from the level: a fan left lying where it stood would warn of nothing.
    DisableCone();
}

// The cone object has no parent, so it would stay in the scene if it were not destroyed here along
// with its seeker.
void AIConeDetection::OnDestroy() {
    if (engine::GameObject* cone = m_goVisibilityCone.Get()) {
        engine::Destroy(cone);
    }
}

}  // namespace game
