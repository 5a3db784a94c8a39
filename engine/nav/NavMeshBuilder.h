#pragma once
// Baking a navigation mesh from world-space geometry. NavMeshSurface uses it for a map; tests and tools call
// it directly with boxes or raw triangles.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {

class NavMeshData;

// What a piece of geometry is to the agents.
enum class NavSourceKind {
    Walkable,  // ground: its upward faces no steeper than the slope limit can be walked on
    Obstacle,  // walls and obstacles: solid, and their footprint is cut out of the mesh below and on top
};

// Tunables of one bake. The defaults fit the level maps: one unit a tile, walls a tile thick, corridors one
// tile wide, raised floors one unit up reached by ramps.
struct NavBakeSettings {
    // Horizontal cell size, world units [0.02, 1]. 0.15 leaves a one-unit corridor two to three cells wide
    // after erosion and bakes a 30 × 30 level in a few milliseconds; halving it quadruples the bake time.
    float cellSize = 0.15f;
    // Vertical cell size, world units [0.01, 1]. Heights on multiples of it (0, 0.5, 1 ...) bake to within
    // 1/50 of a cell, so agents stand on the floor, not a cell above it.
    float cellHeight = 0.05f;
    // Radius of the agents the mesh is for, world units; recorded for the crowd, not used to erode.
    float agentRadius = 0.5f;
    // How far the mesh keeps from walls and drops, world units [0, agentRadius]. Deliberately smaller than
    // the agents' 0.5: eroding by the full radius would close every one-unit corridor between two walls (1 −
    // 2 × 0.5 = 0). With 0.3 such a corridor keeps a 0.4 wide lane and an agent may brush a wall by up to
    // 0.2, which the seekers' bodies hide.
    float erosionRadius = 0.3f;
    // Headroom an agent needs, world units (> 0).
    float agentHeight = 2.0f;
    // Highest step an agent walks up, world units [0, agentHeight).
    float agentClimb = 0.4f;
    // Steepest walkable slope, degrees [0, 90).
    float maxSlope = 45.0f;
    // Walkable patches smaller than this are dropped, square world units (>= 0).
    float minRegionArea = 0.16f;
    // Patches smaller than this are merged into a neighbour when possible, square world units (>= 0).
    float mergeRegionArea = 1.0f;
    // Longest polygon edge along the mesh border, world units (0: unlimited).
    float maxEdgeLength = 8.0f;
    // How far a border may stray from the cells it outlines, in cells [0.1, 3].
    float maxSimplificationError = 1.3f;
    // Spacing of Recast's height samples inside polygons, world units: 0 (none) or >= cellSize. Not needed
    // for level floors and straight ramps: no polygon spans a change of slope, level polygons lie at their
    // floor's height and ramp corners at the geometry's, so the heights between corners are right. Sampling
    // costs a sixth of the bake; curved walkable meshes may want it. (The packaged Recast cannot sample at
    // a distance of 0, so 0 skips its sampling pass altogether.)
    float detailSampleDistance = 0.0f;
    // Largest height error the samples may leave, world units (>= 0).
    float detailSampleMaxError = 0.05f;

    // Empty when every value is within its limits, otherwise what is wrong.
    std::string Validate() const;
};

// Geometry for one bake, in world space. Walkable geometry decides the extent of the mesh; obstacles only
// cut it. Boxes are rasterized as solids (every column through a box is filled from its bottom to its top
// face), so a tall box cannot hide walkable ground inside it. Meshes are rasterized face by face, whichever
// way their triangles are wound; an obstacle mesh cuts the footprint of its faces.
class NavBakeInput {
  public:
    // A box of the given size around `center`, both in the local space that `localToWorld` places (rotation,
    // non-uniform scale and parents included). Area 0–15 (walkable only).
    void AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, NavSourceKind kind,
                int area = 0);
    // Triangles given by three indices each into `vertices`, in the local space of `localToWorld`. Indices
    // out of range are skipped.
    void AddMesh(const Mat4& localToWorld, std::span<const Vec3> vertices, std::span<const int> indices,
                 NavSourceKind kind, int area = 0);
    // World-space triangles (a tool's raw soup).
    void AddTriangles(std::span<const Vec3> vertices, std::span<const int> indices, NavSourceKind kind,
                      int area = 0) {
        AddMesh(Mat4(1.0f), vertices, indices, kind, area);
    }
    // Room for this many boxes, so a level's thousand tiles are added without regrowing.
    void Reserve(int boxes);
    void Clear();
    bool HasWalkable() const;

    struct Box {
        Mat4 localToWorld;
        Vec3 center;
        Vec3 halfSize;
        NavSourceKind kind;
        int area;
    };
    struct Mesh {
        int firstTriangle;  // into triangles / 3
        int triangleCount;
        NavSourceKind kind;
        int area;
        float minY, maxY;
    };
    const std::vector<Box>& boxes() const { return boxes_; }
    const std::vector<Mesh>& meshes() const { return meshes_; }
    // World-space vertices (x, y, z) and three indices a triangle, for every mesh.
    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

  private:
    std::vector<Box> boxes_;
    std::vector<Mesh> meshes_;
    std::vector<float> vertices_;
    std::vector<int> triangles_;
};

// Figures of one bake, for tests and the level tools.
struct NavBakeReport {
    bool ok = false;
    std::string error;  // why it failed
    int gridWidth = 0, gridDepth = 0;
    int polygonCount = 0;
    int vertexCount = 0;
};

// Bakes a single-tile mesh; nullptr (with the reason in the report and the log) when the settings are out of
// range, nothing is walkable, or nothing walkable survives erosion.
std::unique_ptr<NavMeshData> BakeNavMesh(const NavBakeInput& input, const NavBakeSettings& settings = {},
                                         NavBakeReport* report = nullptr);
// Shortcut for walkable world-space triangles only.
std::unique_ptr<NavMeshData> BakeNavMesh(std::span<const Vec3> vertices, std::span<const int> indices,
                                         const NavBakeSettings& settings = {},
                                         NavBakeReport* report = nullptr);

// Bakes keep their working memory (the largest bake's, about 1.6 MB for a 30 × 30 level) for the next one.
// This gives it back; the navigation service does so when the engine is reset.
void ReleaseNavBakeMemory();

}  // namespace engine
