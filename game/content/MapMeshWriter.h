#pragma once
// Writes quads and triangles with a colour per vertex into a MapMesh, each facing the way its normal points.
#include "game/content/MapData.h"

namespace game::content {

class MapMeshWriter {
  public:
    explicit MapMeshWriter(MapMesh& mesh) : m_(mesh) {}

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

  private:
    MapMesh& m_;
};

}  // namespace game::content
