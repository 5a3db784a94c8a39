#pragma once
// Collects quads and triangles with a colour per vertex, each facing the way its normal points, and hands
// them to a mesh at the end: the arrays move into the mesh, so the geometry is held once.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {
class Mesh;
}  // namespace engine

namespace game::content {

class MapMeshWriter {
  public:
    MapMeshWriter() = default;

    // Two triangles over four corners in order round the quad.
    void Quad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
              const engine::Vec3& normal, const engine::Color& ca, const engine::Color& cb,
              const engine::Color& cc, const engine::Color& cd);
    void Quad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
              const engine::Vec3& normal, const engine::Color& col) {
        Quad(a, b, c, d, normal, col, col, col, col);
    }
    void Tri(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& normal,
             const engine::Color& col);
    // A flat horizontal rectangle at height y over world x0..x1, z0..z1, corners coloured in world order
    // (x0, z0), (x1, z0), (x1, z1), (x0, z1).
    void Top(float x0, float z0, float x1, float z1, float y, const engine::Color& c00,
             const engine::Color& c10, const engine::Color& c11, const engine::Color& c01);
    void Top(float x0, float z0, float x1, float z1, float y, const engine::Color& col) {
        Top(x0, z0, x1, z1, y, col, col, col, col);
    }
    // A vertical face along one edge of tile (tx, ty), from `bottom` to `top`, facing out of the tile towards
    // (dx, dy) in tile steps. Nothing when top ≤ bottom.
    void Side(int tx, int ty, int dx, int dy, float bottom, float top, const engine::Color& low,
              const engine::Color& high);

    bool empty() const { return indices_.empty(); }
    // A static mesh of everything written (nullptr when nothing was), which takes the arrays over; the
    // writer is empty afterwards.
    std::shared_ptr<engine::Mesh> Finish(const std::string& name);

  private:
    std::vector<engine::Vec3> positions_;
    std::vector<engine::Vec3> normals_;
    std::vector<engine::Color> colors_;
    std::vector<int> indices_;
};

}  // namespace game::content
