#pragma once
// A seeker's field of view, drawn on the ground as a flat fan that stops where walls block it. It is what
// the player reads danger from: the seeker's own sight test does not use it, so the template sets its angle
// and length to match that test. Every frame p + 1 rays are cast from the component's position around its
// forward direction; the fan is one quad per pair of neighbouring rays, from the start distance out to the
// ray's reach, and the objects the rays strike are recorded (each once a frame).
//
// The fan's mesh lives on a separate object, "<owner>_VisConeMesh", at the world origin with no parent, so
// its vertices are world points. Its material is that renderer's own: tinting one cone leaves the others as
// they are. The seeker tints it through SetNormalColor while it builds up a catch.
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class AIConeDetection : public engine::Component {
  public:
    // Seconds of every colour change.
    static constexpr float kColorSeconds = 0.25f;

    // ---- Settings (the template's; these are the defaults)
    // The fan lies in the x-y plane and the rays also test the 2D physics world.
    bool m_bIs2D = false;
    // Ray length: the fan's radius, world units.
    float m_fConeLenght = 5.0f;
    // Half the opening: rays run from -m_fAngleOfView to +m_fAngleOfView degrees around forward.
    float m_fAngleOfView = 90.0f;
    // Radius of the hole left at the tip when m_bHasStartDistance, world units.
    float m_vStartDistanceCone = 2.0f;
    // The look of the fan (its colour is the one tweened).
    engine::Material m_matVisibilityCone;
    // Colour of SetNormalColor().
    engine::Color normalColor = engine::Color::White();
    bool m_bHasStartDistance = true;
    // The layers whose colliders stop a ray (nothing else does).
    int m_MaskLayerToIgnore = 0;
    // Draw the fan. When false the rays are still cast and objects recorded, but the mesh stays empty.
    bool m_bShowCone = true;
    // p, the number of angular steps between the outer rays (p + 1 rays); at least 0.
    int m_iConeVisibilityPrecision = 3;
    // Opacity of the fan, 0…1: the vertices carry it, so the tinted material colour may stay opaque.
    float m_fConeOpacity = 1.0f;
    // Width of the dark band along the fan's outline (its far edge, where sight ends, and its two sides),
    // world units; 0 draws none. A pale fan on a pale floor reads by this edge. Its vertices follow the
    // fan's 2p + 2 in the same mesh, so it takes the fan's tint: a dark shade of white, then of red.
    float m_fEdgeWidth = 0.0f;
    // Brightness of the edge against the fan's colour, 0…1 (0 black), and its opacity.
    float m_fEdgeShade = 0.25f;
    float m_fEdgeOpacity = 0.95f;

    // ---- Working state
    engine::Ref<engine::GameObject> m_goVisibilityCone;
    std::shared_ptr<engine::Mesh> m_mConeMesh;
    std::vector<engine::Vec3> m_vVertices;  // 2p + 2 world points: near and far of each ray
    std::vector<engine::Vec2> m_vUV;
    std::vector<engine::Vec3> m_vNormals;
    std::vector<engine::Color> m_vColors;
    std::vector<int> m_iTriangles;  // 3 × m_iTrianglesMax
    int m_iVertMax = 120;
    int m_iTrianglesMax = 120;
    float m_fSpan = 0;  // radians between rays
    float m_fStartRadians = 0;
    float m_fCurrentRadians = 0;
    std::vector<engine::Ref<engine::GameObject>> m_goObjectsIntoCone;
    engine::RaycastHit m_rcInfo;
    engine::Ray m_rayDir;

    // Objects struck by the latest frame's rays, each once.
    const std::vector<engine::Ref<engine::GameObject>>& ObjectsIntoCone() const {
        return m_goObjectsIntoCone;
    }
    bool Is2DCone() const { return m_bIs2D; }
    bool Initialized() const { return m_Initialized; }
    // The fan's renderer (absent before set-up).
    engine::MeshRenderer* ConeRenderer() const;
    // The colour the fan's material shows now.
    engine::Color CurrentColor() const;

    // A new 0.25 s tween of the fan's colour to `value` (each call starts one; the newest wins).
    void SetNormalColor(const engine::Color& value);
    // The same towards normalColor.
    void SetNormalColor();
    // Empties the fan (the next redraw fills it again while the component runs).
    void DisableCone();

    // Set-up, once: the fan's object, mesh and arrays, the angle of the first ray and the step.
    void InitAIConeDetection();
    // Casts the rays and rebuilds the fan.
    void DrawVisibilityCone2();
    // The same redraw, on demand.
    void UpdateAIConeDetection() { DrawVisibilityCone2(); }

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Record(engine::GameObject* struck);
    // The outline band's vertices and triangles after the fan's, from this frame's rays.
    void BuildEdge(const engine::Vec3& origin, const engine::Vec3& forward);
    int EdgeVertexCount() const;

    engine::Ref<engine::MeshRenderer> m_ConeRenderer;
    bool m_Initialized = false;
    // The newest tint and the one before it. Tweens of one property write in the order they were made, so
    // once a newer tint has read its start an older one never shows again: stopping it changes no colour,
    // and a chase keeps two or three tweens running instead of a quarter second's worth (one a frame).
    engine::Tween m_Tint;
    engine::Tween m_TintBefore;
    int m_TintFrame = -1;
};

}  // namespace game
