#pragma once
// Geometry a NavMeshSurface bakes: the level loader puts one on every floor, ramp, raised floor, wall and
// obstacle. The shape is given in the object's local space; the object's world transform places it at bake
// time, so moving the object afterwards changes nothing until the next bake.
#include <vector>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

enum class NavSourceShape {
    Box,
    Mesh,
};

class NavMeshSource : public Component {
  public:
    NavSourceShape shape() const { return shape_; }
    // A box of `size` (world units before the object's scale) centred on `center` (local space).
    void SetBox(const Vec3& center, const Vec3& size);
    const Vec3& center() const { return center_; }
    const Vec3& size() const { return size_; }
    // Triangles, three indices each into the local-space vertices. Should be closed when it is an obstacle.
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    // Walkable ground (the default) or an obstacle that cuts its footprint out of the mesh.
    NavSourceKind kind() const { return kind_; }
    void SetKind(NavSourceKind kind) { kind_ = kind; }
    // Area of walkable ground, 0–15 (see NavTypes.h); values outside are clamped.
    int area() const { return area_; }
    void SetArea(int area);

    // Adds this source, placed by its object's current world transform, to a bake.
    void AppendTo(NavBakeInput& input) const;

  private:
    NavSourceShape shape_ = NavSourceShape::Box;
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    NavSourceKind kind_ = NavSourceKind::Walkable;
    int area_ = 0;
};

}  // namespace engine
