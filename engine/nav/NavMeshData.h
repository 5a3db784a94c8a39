#pragma once
// One baked navigation mesh and the queries on it. Owned by whoever baked it (a NavMeshSurface, a tool);
// agents walk the mesh of the active surface (NavigationService).
#include <memory>

#include "engine/nav/NavDetourMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavTypes.h"
#include "engine/runtime/Math.h"

namespace engine {

class NavMeshData {
  public:
    ~NavMeshData();
    // Every area passes.
    static constexpr unsigned short kAllAreaFlags = 0xffff;
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Half size of the box searched around points that should lie on the mesh: the requested destination
    // of an agent, an agent placed or warped, the two ends of CalculatePath. Large enough to reach the mesh
    // from the middle of a wall a tile thick, small enough not to jump to another floor.
    static constexpr Vec3 kSearchHalfExtents{2.0f, 2.0f, 2.0f};

    // Nearest point of the mesh within maxDistance (world units, a sphere around source) on an area of
    // areaMask. False when there is none; then hit.position is the source and hit.hit is false.
    bool SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    // Path over the mesh between the points of the mesh nearest to from and to. True when a path was found:
    // status Complete when it reaches to, Partial when it ends at the point nearest to it that can be
    // reached. False (status Invalid, no corners) when either end is off the mesh.
    bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
    // Walks the straight line from source towards target over the mesh. True when an edge of the mesh stops
    // it (hit at that point); false when target is reached. A source off the mesh is blocked at once.
    bool Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask);

    const NavBakeSettings& settings() const { return settings_; }
    int polygonCount() const { return polygonCount_; }
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }

    // The library's mesh and query, for the crowd and the agents of this module.
    NavDetourMesh& detour() const { return *mesh_; }

    // Takes ownership of a baked mesh (the builder makes these).
    static std::unique_ptr<NavMeshData> Adopt(std::unique_ptr<NavDetourMesh> mesh, const NavBakeSettings& settings,
                                              int polygons, const Vec3& boundsMin, const Vec3& boundsMax);

  private:
    NavMeshData() = default;

    std::unique_ptr<NavDetourMesh> mesh_;
    NavBakeSettings settings_;
    int polygonCount_ = 0;
    Vec3 boundsMin_{0, 0, 0};
    Vec3 boundsMax_{0, 0, 0};
    // Scratch for paths, sized once so queries allocate nothing.
    static constexpr int kMaxPathPolys = 512;
    static constexpr int kMaxCorners = 256;
    std::unique_ptr<NavPolyRef[]> pathPolys_;
    std::unique_ptr<Vec3[]> cornerVerts_;
    std::unique_ptr<unsigned char[]> cornerFlags_;
};

}  // namespace engine
