/*
 * Keeps a mesh's geometry on the CPU and makes sure its triangles refer only to vertices that
 * exist. Positions go in first, because triangles and per-vertex arrays are checked against the
 * current vertex count; normals can then be supplied or computed from the triangles. A change that
 * is accepted ends by raising the version, which is how the renderer learns that its upload is
 * stale. The GPU side is reached only through one release hook, shared by all meshes and called on
 * destruction.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/runtime/Log.h"

namespace engine {
namespace {
Mesh::ReleaseHook g_releaseHook = nullptr;
void* g_releaseContext = nullptr;
}  // namespace

void Mesh::SetReleaseHook(ReleaseHook hook, void* context) {
    g_releaseHook = hook;
    g_releaseContext = context;
}

// Leaves out gpu_ and version_, so the copy starts with epoch 0 and its destructor cannot release
// the slot that belongs to `other`.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      dynamic(other.dynamic),
      convexAroundOrigin(other.convexAroundOrigin),
      vertices_(other.vertices_),
      triangles_(other.triangles_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      colors_(other.colors_),
      bounds_(other.bounds_),
      radius_(other.radius_),
      maxIndex_(other.maxIndex_) {}

// Keeps this mesh's own GPU slot; the raised version makes the renderer refill it with the new
// data.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        name = other.name;
        dynamic = other.dynamic;
        convexAroundOrigin = other.convexAroundOrigin;
        vertices_ = other.vertices_;
        triangles_ = other.triangles_;
        normals_ = other.normals_;
        uvs_ = other.uvs_;
        colors_ = other.colors_;
        bounds_ = other.bounds_;
        radius_ = other.radius_;
        maxIndex_ = other.maxIndex_;
        Touch();
    }
    return *this;
}

Mesh::~Mesh() {
    // Epoch 0 means no device has taken the mesh, so there is nothing to release.
    if (gpu_.epoch != 0 && g_releaseHook != nullptr) {
        g_releaseHook(g_releaseContext, gpu_);
    }
}

void Mesh::SetVertices(std::span<const Vec3> positions) {
    vertices_.assign(positions.begin(), positions.end());
    VerticesSet();
}

void Mesh::SetVertices(std::vector<Vec3>&& positions) {
    vertices_ = std::move(positions);
    VerticesSet();
}

void Mesh::VerticesSet() {
    // With a highest index of 5, six vertices keep the triangles and five drop them. Without
    // triangles maxIndex_ is -1, so even an empty vertex array passes.
    if (maxIndex_ >= static_cast<int>(vertices_.size())) {
        LogWarning("Mesh '" + name + "': " + std::to_string(vertices_.size()) +
            " vertices are too few for its triangles; triangles dropped");
        triangles_.clear();
        maxIndex_ = -1;
    }
    // Normals, uvs and colours are not resized here. After a change of count they stop matching,
    // and hasNormals() and its siblings report false until they are set again.
    UpdateBounds();
    Touch();
}

// On failure this has already emptied the triangles and raised the version, so the callers just
// skip their assignment.
bool Mesh::TrianglesFit(std::span<const int> indices, int& hi) {
    if (indices.size() % 3 != 0) {
        LogWarning("Mesh '" + name + "': " + std::to_string(indices.size()) +
            " triangle indices is not a multiple of 3; mesh left without triangles");
        triangles_.clear();
        maxIndex_ = -1;
        Touch();
        return false;
    }
    int lo = 0;
    // An empty list passes and hands back -1, the value that stands for no triangles.
    hi = -1;
    for (int i : indices) {
        lo = std::min(lo, i);
        hi = std::max(hi, i);
    }
    if (lo < 0 || hi >= static_cast<int>(vertices_.size())) {
        LogWarning("Mesh '" + name + "': triangle index " + std::to_string(lo < 0 ? lo : hi) + " is outside the " +
            std::to_string(vertices_.size()) + " vertices; mesh left without triangles");
        triangles_.clear();
        maxIndex_ = -1;
        Touch();
        return false;
    }
    return true;
}

void Mesh::SetTriangles(std::span<const int> indices) {
    int hi = -1;
    if (TrianglesFit(indices, hi)) {
        triangles_.assign(indices.begin(), indices.end());
        maxIndex_ = hi;
        Touch();
    }
}

void Mesh::SetTriangles(std::vector<int>&& indices) {
    int hi = -1;
    if (TrianglesFit(indices, hi)) {
        triangles_ = std::move(indices);
        maxIndex_ = hi;
        Touch();
    }
}

// A refused array leaves the previous one in place. An empty array is refused too while the mesh
// has vertices, so only Clear removes normals, uvs or colours.
bool Mesh::CountFits(std::size_t count, const char* what) const {
    if (count != vertices_.size()) {
        LogWarning("Mesh '" + name + "': " + std::to_string(count) + " " + what + " for " +
            std::to_string(vertices_.size()) + " vertices; ignored");
        return false;
    }
    return true;
}

void Mesh::SetNormals(std::span<const Vec3> normals) {
    if (CountFits(normals.size(), "normals")) {
        normals_.assign(normals.begin(), normals.end());
        Touch();
    }
}

void Mesh::SetNormals(std::vector<Vec3>&& normals) {
    if (CountFits(normals.size(), "normals")) {
        normals_ = std::move(normals);
        Touch();
    }
}

void Mesh::SetUVs(std::span<const Vec2> uvs) {
    if (CountFits(uvs.size(), "texture coordinates")) {
        uvs_.assign(uvs.begin(), uvs.end());
        Touch();
    }
}

void Mesh::SetColors(std::span<const Color> colors) {
    if (CountFits(colors.size(), "colours")) {
        colors_.assign(colors.begin(), colors.end());
        Touch();
    }
}

void Mesh::SetColors(std::vector<Color>&& colors) {
    if (CountFits(colors.size(), "colours")) {
        colors_ = std::move(colors);
        Touch();
    }
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vec3(0.0f));
    // Written as t + 2 < size because size() - 2 would wrap around for an empty, unsigned size.
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const auto ia = static_cast<std::size_t>(triangles_[t]);
        const auto ib = static_cast<std::size_t>(triangles_[t + 1]);
        const auto ic = static_cast<std::size_t>(triangles_[t + 2]);
        // Unnormalised: its length is twice the area, which weights big faces more.
        const Vec3 n = glm::cross(vertices_[ib] - vertices_[ia], vertices_[ic] - vertices_[ia]);
        normals_[ia] += n;
        normals_[ib] += n;
        normals_[ic] += n;
    }
    for (Vec3& n : normals_) {
        const float len2 = glm::dot(n, n);
        // Compares the squared length, so sums shorter than about 1e-10 count as degenerate and
        // avoid a division by zero.
        n = len2 > 1e-20f ? n / std::sqrt(len2) : axis::Up;
    }
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    maxIndex_ = -1;
    bounds_ = {};
    radius_ = 0;
    // The version goes on rising instead of restarting, so an emptied mesh cannot be mistaken for
    // one already uploaded.
    Touch();
}

void Mesh::UpdateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        radius_ = 0;
        return;
    }
    // Starts from a real vertex; starting from zero would stretch the box to the origin.
    Vec3 lo = vertices_.front();
    Vec3 hi = lo;
    for (const Vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
    // Measured from the vertices because half the box diagonal can be too large: for (±1, 0, 0)
    // and (0, ±1, 0) the diagonal gives 1.41, this gives 1.
    float r2 = 0;
    for (const Vec3& v : vertices_) {
        const Vec3 d = v - bounds_.center;
        r2 = std::max(r2, glm::dot(d, d));
    }
    radius_ = std::sqrt(r2);
}

}  // namespace engine
