#pragma once
// Triangle meshes: positions, triangles (three indices each), optional normals, texture coordinates and
// vertex colours. Built-in shapes are shared (see Primitives.h); run-time meshes (the seekers' vision cones)
// are refilled every frame and re-uploaded only when they changed. Refilling a mesh with as many vertices
// and indices as before allocates nothing: the arrays keep their capacity through Clear.
//
// A mesh's arrays are the one CPU copy of its geometry, kept after upload: a device made for a new GL
// context (phones and browsers lose theirs) uploads every mesh again from them when it is next drawn.
// Geometry built once hands its arrays over by move, so the builder keeps no second copy.
//
// Winding: a triangle is front-facing when its corners run clockwise as seen by the viewer; its face normal
// is cross(b - a, c - a), which then points towards the viewer (the world is left-handed as presented).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {

// Axis-aligned box in the mesh's own space.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size on each axis
};

namespace detail {
// Where a mesh lives on the GPU: the device that uploaded it (epoch) and its slot there. Owned by the
// renderer; a slot from a device that is gone reads as "not uploaded".
struct GpuSlot {
    std::uint32_t epoch = 0;
    std::uint32_t index = 0;
};
}  // namespace detail

class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name(std::move(name)) {}
    // Copies the data, not the GPU upload: the copy uploads itself when first drawn.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    std::string name;

    // Replaces the positions (mesh space). When existing triangles refer to vertices past the new count
    // they are dropped (logged), so a draw can never read outside the arrays.
    void SetVertices(std::span<const Vec3> positions);
    // The same, taking the array itself instead of copying it (so do SetTriangles, SetNormals, SetColors).
    void SetVertices(std::vector<Vec3>&& positions);
    // Replaces the triangles: a multiple of three indices, each in [0, vertexCount). Anything else is
    // logged and leaves the mesh without triangles.
    void SetTriangles(std::span<const int> indices);
    void SetTriangles(std::vector<int>&& indices);
    // One per vertex; a different count is logged and ignored.
    void SetNormals(std::span<const Vec3> normals);
    void SetNormals(std::vector<Vec3>&& normals);
    void SetUVs(std::span<const Vec2> uvs);
    // Multiplied into the material colour; one per vertex, a different count is logged and ignored.
    void SetColors(std::span<const Color> colors);
    void SetColors(std::vector<Color>&& colors);
    // Smooth normals from the triangles: each vertex gets the area-weighted average of the faces that use
    // it. A vertex that no triangle uses (or only degenerate ones) gets (0, 1, 0).
    void RecalculateNormals();
    // Empties every array (keeping their capacity).
    void Clear();

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int indexCount() const { return static_cast<int>(triangles_.size()); }
    // Whether the optional arrays match the vertices (only matching ones are drawn).
    bool hasNormals() const { return !vertices_.empty() && normals_.size() == vertices_.size(); }
    bool hasUVs() const { return !vertices_.empty() && uvs_.size() == vertices_.size(); }
    bool hasColors() const { return !vertices_.empty() && colors_.size() == vertices_.size(); }

    // Box around the vertices, kept up to date by SetVertices.
    const Bounds& bounds() const { return bounds_; }
    // Radius of the sphere around bounds().center that holds every vertex.
    float boundingRadius() const { return radius_; }

    // Bumped by every change; the renderer re-uploads when it differs from what it uploaded.
    std::uint32_t version() const { return version_; }
    // Filled every frame (the renderer streams it); built-in shapes are static.
    bool dynamic = true;
    // A closed shape around its origin (the built-in shapes): outlines grow away from the origin, which
    // keeps them closed at hard edges where split normals would open gaps.
    bool convexAroundOrigin = false;

    // Renderer bookkeeping.
    detail::GpuSlot& gpuSlot() const { return gpu_; }
    // Called when a mesh with a live GPU slot dies, so the device can free its buffers.
    using ReleaseHook = void (*)(void* context, detail::GpuSlot slot);
    static void SetReleaseHook(ReleaseHook hook, void* context);

  private:
    void Touch() { ++version_; }
    void UpdateBounds();
    // The checks after the arrays were replaced.
    void VerticesSet();
    bool TrianglesFit(std::span<const int> indices, int& hi);
    bool CountFits(std::size_t count, const char* what) const;

    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    Bounds bounds_;
    float radius_ = 0;
    int maxIndex_ = -1;
    std::uint32_t version_ = 1;
    mutable detail::GpuSlot gpu_;
};

}  // namespace engine
