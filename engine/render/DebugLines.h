#pragma once
// Lines for looking at what the game thinks (a patrol's next checkpoint, a ray), drawn over the scene for a
// developer. Off unless asked for: while off, Line costs a branch and records nothing, so game code may call
// it every frame in a shipping build. While on, the lines of a frame are kept until that frame has been
// drawn, then dropped; each is a flat unlit strip facing the camera, in the transparent pass.
//
// The strips live in one mesh whose arrays are sized once (kMaxLines), so drawing lines allocates nothing
// per frame; lines past the cap in one frame are dropped.
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Service.h"

namespace engine {

class DebugLines final : public Service {
  public:
    // Lines kept per frame; more are dropped.
    static constexpr int kMaxLines = 512;
    // Width of a drawn strip, world units.
    static constexpr float kWidth = 0.05f;

    struct Segment {
        Vec3 from;
        Vec3 to;
        Color color;
    };

    DebugLines();

    // Records a line from `from` to `to` (world points) for this frame, when lines are on.
    static void Line(const Vec3& from, const Vec3& to, const Color& color = Color::White());
    // Turns the drawing on or off (off drops the lines already recorded).
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // The lines recorded this frame.
    const std::vector<Segment>& segments() const { return segments_; }
    // Fills the strip mesh for a camera at `eye` (the renderer calls it while drawing).
    const Mesh& BuildMesh(const Vec3& eye);
    const Material& material() const { return material_; }

    // After the frame's drawing.
    void OnFrameEnd() override { segments_.clear(); }

  private:
    void Add(const Vec3& from, const Vec3& to, const Color& color);

    bool enabled_ = false;
    std::vector<Segment> segments_;
    Mesh mesh_{"Debug Lines"};
    Material material_;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<Color> colors_;
};

}  // namespace engine
