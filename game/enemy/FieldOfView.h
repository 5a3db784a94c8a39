#pragma once
// A view drawn as a flat fan in the object's own space, cut sharply at obstacle corners: rays are cast at
// meshResolution per degree across viewDrawingAngle, and between two neighbouring rays that disagree (one
// hits and the other does not, or both hit at distances more than edgeDstThreshold apart) a binary search
// of edgeResolveIterations halvings finds the corner, so edges come out sharp with few rays.
//
// Headings are degrees about the vertical axis, 0 along +z. The fan's points and buffers are kept from
// frame to frame: a steady frame allocates nothing. An opening and resolution that round to no ray draw an
// empty fan.
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace game {

class FieldOfView : public engine::Component {
  public:
    // Seconds of every colour change.
    static constexpr float kColorSeconds = 0.25f;

    struct ViewCastInfo {
        bool hit = false;
        engine::Vec3 point{0};  // world
        float dst = 0;
        float angle = 0;  // heading of the ray, degrees
    };
    struct EdgeInfo {
        engine::Vec3 pointA{0};  // world; the last cast on the near ray's side
        engine::Vec3 pointB{0};  // world; the last cast on the far ray's side
        // Whether the search landed on that side at all.
        bool foundA = false;
        bool foundB = false;
    };

    // ---- Settings
    float viewRadius = 5.0f;         // ray length, world units
    float viewDrawingAngle = 90.0f;  // full opening, degrees
    int obstacleMask = 0;            // layers that stop rays
    float meshResolution = 0.5f;     // rays per degree of opening
    int edgeResolveIterations = 6;   // halvings per obstacle edge
    float edgeDstThreshold = 0.5f;   // a larger jump between neighbouring hits is an edge, world units
    // Shows the fan (a mesh holder at this object's place; the object's own when not set).
    engine::Ref<engine::MeshFilter> viewMeshHolder;
    std::shared_ptr<engine::Mesh> viewMesh;
    // The fan's material; its colour is the one tweened, so fans sharing it change together.
    std::shared_ptr<engine::Material> normalMat;
    engine::Color normalColor = engine::Color::White();
    // Opacity of the fan's fill, 0…1 (the vertices carry it, so the tinted material may stay opaque).
    float fillOpacity = 1.0f;
    // Width of the dark band along the fan's outline (where sight ends, and down both sides), world units;
    // 0 draws none. It takes the fan's tint: a dark shade of white, then of red.
    float edgeWidth = 0.0f;
    // Brightness of the band against the fan's colour (0 black), and its opacity.
    float edgeShade = 0.25f;
    float edgeOpacity = 0.95f;

    // The direction of a heading; a local heading (angleIsGlobal false) is turned by the object's own.
    engine::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
    // The object's heading, degrees.
    float Heading() const;
    void SetFieldOfView(float value) { viewDrawingAngle = value; }
    // A 0.25 s tween of the material's colour to normalColor, or to `value`.
    void SetNormalColor();
    void SetNormalColor(const engine::Color& value);
    // The colour the material shows now.
    engine::Color CurrentColor() const;

    // One ray along a heading.
    ViewCastInfo ViewCast(float globalAngle) const;
    // The corner between two neighbouring casts.
    EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast) const;
    // Rebuilds the fan.
    void DrawFieldOfView();
    // The outline of the latest fan, world points, in order of heading.
    const std::vector<engine::Vec3>& ViewPoints() const { return m_ViewPoints; }

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

  private:
    // The mesh into its holder, the material into the holder's renderer.
    void Hook();
    // Room for the points, vertices and triangles of the current settings, so drawing never grows them.
    void Reserve(int rays);
    bool IsEdge(const ViewCastInfo& a, const ViewCastInfo& b) const;

    std::vector<engine::Vec3> m_ViewPoints;
    // The band along the outline, after the fill in the same arrays: one draw for both.
    void AddEdge();

    std::vector<engine::Vec3> m_Vertices;
    std::vector<engine::Color> m_Colors;
    std::vector<int> m_Triangles;
};

}  // namespace game
