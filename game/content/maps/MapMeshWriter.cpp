/*
 * Gathers the vertices and triangle indices of one mesh. Horizontal rectangles and tile sides are
 * reduced to quads, and each quad or triangle appends vertices of its own instead of sharing them,
 * so a face keeps its flat normal and its own colours. Positions, normals and colours grow in
 * step, and the indices count into them until Finish moves all four arrays out.
 */
#include "game/content/maps/MapMeshWriter.h"

#include <utility>

#include "engine/render/Mesh.h"

namespace game::content {

using engine::Color;
using engine::Vec3;

void MapMeshWriter::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                         const Color& ca, const Color& cb, const Color& cc, const Color& cd) {
    const int base = static_cast<int>(positions_.size());
    const Vec3 pts[4] = {a, b, c, d};
    const Color cols[4] = {ca, cb, cc, cd};
    for (int i = 0; i < 4; ++i) {
        positions_.push_back(pts[i]);
        normals_.push_back(normal);
        colors_.push_back(cols[i]);
    }
    // The corners may run either way round: when their cross product points against the normal,
    // the second order turns the triangles over. For a unit Top, b - a = (1, 0, 0) and c - a = (1,
    // 0, 1) give (0, -1, 0), against the upward normal, so the second order is taken.
    const bool forward = glm::dot(glm::cross(b - a, c - a), normal) >= 0;
    const int order[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
    for (int i : order[forward ? 0 : 1]) {
        indices_.push_back(base + i);
    }
}

void MapMeshWriter::Tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, const Color& col) {
    const int base = static_cast<int>(positions_.size());
    for (const Vec3& p : {a, b, c}) {
        positions_.push_back(p);
        normals_.push_back(normal);
        colors_.push_back(col);
    }
    const bool forward = glm::dot(glm::cross(b - a, c - a), normal) >= 0;
    // The same test as in Quad; turning a triangle over swaps its last two corners.
    indices_.insert(indices_.end(), {base, base + (forward ? 1 : 2), base + (forward ? 2 : 1)});
}

void MapMeshWriter::Top(float x0, float z0, float x1, float z1, float y, const Color& c00, const Color& c10,
                        const Color& c11, const Color& c01) {
    Quad(Vec3(x0, y, z0), Vec3(x1, y, z0), Vec3(x1, y, z1), Vec3(x0, y, z1), Vec3(0, 1, 0), c00, c10, c11,
         c01);
}

void MapMeshWriter::Side(int tx, int ty, int dx, int dy, float bottom, float top, const Color& low,
                         const Color& high) {
    // Equal heights would only add a face without area.
    if (top <= bottom) {
        return;
    }
    const float x0 = static_cast<float>(tx), x1 = x0 + 1;
    const float zTop = -static_cast<float>(ty), zBottom = zTop - 1;  // north and south edges in world z
    Vec3 a, b;
    if (dx == 1) {
        a = Vec3(x1, 0, zTop), b = Vec3(x1, 0, zBottom);
    } else if (dx == -1) {
        a = Vec3(x0, 0, zBottom), b = Vec3(x0, 0, zTop);
    } else if (dy == -1) {
        a = Vec3(x0, 0, zTop), b = Vec3(x1, 0, zTop);
    } else {
        a = Vec3(x1, 0, zBottom), b = Vec3(x0, 0, zBottom);
    }
    // Tile rows grow southwards but world z northwards, so dy changes sign: north, (0, -1), gives
    // (0, 0, 1).
    const Vec3 n(static_cast<float>(dx), 0, static_cast<float>(-dy));
    Quad(Vec3(a.x, bottom, a.z), Vec3(b.x, bottom, b.z), Vec3(b.x, top, b.z), Vec3(a.x, top, a.z), n, low,
         low, high, high);
}

std::shared_ptr<engine::Mesh> MapMeshWriter::Finish(const std::string& name) {
    if (empty()) {
        return nullptr;
    }
    // The arrays grew by doubling; cut to size, one at a time, before the mesh keeps them for the map's life.
    positions_.shrink_to_fit();
    indices_.shrink_to_fit();
    normals_.shrink_to_fit();
    colors_.shrink_to_fit();
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(std::move(positions_));
    mesh->SetTriangles(std::move(indices_));
    mesh->SetNormals(std::move(normals_));
    mesh->SetColors(std::move(colors_));
    mesh->dynamic = false;
    *this = MapMeshWriter();
    return mesh;
}

}  // namespace game::content
