/*
 * Holds a box or a triangle list and hands whichever was set last to a bake, together with the
 * object's world matrix read at that moment.
 */
#include "engine/nav/NavMeshSource.h"

#include <algorithm>
#include <utility>

#include "engine/nav/NavTypes.h"
#include "engine/runtime/Transform.h"

namespace engine {

void NavMeshSource::SetBox(const Vec3& center, const Vec3& size) {
    shape_ = NavSourceShape::Box;
    center_ = center;
    size_ = size;
}

void NavMeshSource::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    shape_ = NavSourceShape::Mesh;
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
}

void NavMeshSource::SetArea(int area) {
    // Area 20 becomes 15 and -1 becomes 0, so the bake gets an area in range.
    area_ = std::clamp(area, 0, kMaxNavAreas - 1);
}

void NavMeshSource::AppendTo(NavBakeInput& input) const {
    const Mat4 toWorld = transform().localToWorldMatrix();
    if (shape_ == NavSourceShape::Box) {
        input.AddBox(toWorld, center_, size_, kind_, area_);
    } else {
        input.AddMesh(toWorld, vertices_, indices_, kind_, area_);
    }
}

}  // namespace engine
