#pragma once
// The level's own shapes, built once from boxes, cylinders and spheres with a colour per vertex: keys,
// the door, coins, crates and balls, and the stand-in hider and seekers. Each shape is one mesh, so it
// costs one draw call however many parts it has.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/runtime/Math.h"

namespace game {

// Collects triangles with normals and colours; turns them into a mesh at the end.
class ShapeBuilder {
  public:
    // A box of `size` around `center`, turned by `rotation` (the rotation applies about the centre).
    void Box(const engine::Vec3& center, const engine::Vec3& size, const engine::Color& color,
             const engine::Quat& rotation = engine::Quat(1, 0, 0, 0));
    // A box whose top face is lighter and bottom darker, so stacked parts read as shapes.
    void ShadedBox(const engine::Vec3& center, const engine::Vec3& size, const engine::Color& top,
                   const engine::Color& sides, const engine::Quat& rotation = engine::Quat(1, 0, 0, 0));
    // A closed cylinder along `axis` (unit) through `center`, `length` long.
    void Cylinder(const engine::Vec3& center, const engine::Vec3& axis, float radius, float length,
                  int segments, const engine::Color& side, const engine::Color& caps);
    // A sphere of `radius` around `center`, smooth.
    void Sphere(const engine::Vec3& center, float radius, int rings, int segments,
                const engine::Color& color);
    // A capsule standing on y: total height (caps included) from `bottom` up.
    void Capsule(const engine::Vec3& bottom, float radius, float height, int rings, int segments,
                 const engine::Color& color);

    // Appends a triangle; its front is the side `normal` points to.
    void Triangle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c,
                  const engine::Vec3& normal, const engine::Color& color);
    void Quad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
              const engine::Vec3& normal, const engine::Color& color);

    // The mesh of everything added (static: never refilled), which takes the arrays over; the builder is
    // empty afterwards.
    std::shared_ptr<engine::Mesh> Finish(const char* name);

    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    std::vector<engine::Color> colors;
    std::vector<int> indices;
};

struct LevelMeshes {
    // Opacity of the silhouette a pick-up, the door, the hider and the seekers show where a wall hides them
    // from the camera high behind (engine::Material::seeThrough).
    static constexpr float kSeeThrough = 0.75f;

    // A golden key lying on its side, about 0.9 long, centred on its origin.
    static std::shared_ptr<engine::Mesh> Key();
    // The exit: frame and glowing panel, 1.3 wide and 2.1 tall, standing on its origin, facing +z.
    static std::shared_ptr<engine::Mesh> Door();
    // A coin centred on its origin, tipped back; bigger and richer for higher values (1, 5, 10).
    static std::shared_ptr<engine::Mesh> Coin(int value);
    // The direction one face of every coin looks in, in the mesh's own space (unit); the other face looks
    // the opposite way.
    static engine::Vec3 CoinFace();
    // A wooden crate of unit size centred on its origin (scale the object to size it).
    static std::shared_ptr<engine::Mesh> Crate();
    // A striped ball of unit diameter centred on its origin.
    static std::shared_ptr<engine::Mesh> Ball();
    // A stand-in body: a capsule of the given colour standing on its origin, with eyes facing +z.
    static std::shared_ptr<engine::Mesh> StandIn(const engine::Color& color, float radius, float height);
};

}  // namespace game
