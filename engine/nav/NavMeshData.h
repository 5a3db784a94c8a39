#pragma once
// One baked navigation mesh and the queries on it. Owned by whoever baked it (a NavMeshSurface, a tool);
// agents walk the mesh of the active surface (NavigationService).
#include <memory>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavTypes.h"
#include "engine/runtime/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMeshData {
  public:
    ~NavMeshData();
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

    // Detour objects, for the crowd and the agents of this module.
    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* detourQuery() const { return query_; }
    const dtQueryFilter& allAreasFilter() const { return *allAreas_; }
    dtQueryFilter& FilterFor(int areaMask);

    // Takes ownership of an initialised Detour mesh (the builder makes these).
    static std::unique_ptr<NavMeshData> Adopt(dtNavMesh* mesh, const NavBakeSettings& settings, int polygons,
                                              const Vec3& boundsMin, const Vec3& boundsMax);

  private:
    NavMeshData() = default;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> allAreas_;
    std::unique_ptr<dtQueryFilter> masked_;  // reused for queries with a narrower mask
    NavBakeSettings settings_;
    int polygonCount_ = 0;
    Vec3 boundsMin_{0, 0, 0};
    Vec3 boundsMax_{0, 0, 0};
    // Scratch for paths, sized once so queries allocate nothing.
    static constexpr int kMaxPathPolys = 512;
    static constexpr int kMaxCorners = 256;
    std::unique_ptr<unsigned int[]> pathPolys_;
    std::unique_ptr<float[]> cornerVerts_;
    std::unique_ptr<unsigned char[]> cornerFlags_;
};

}  // namespace engine
