#pragma once
// A baked Detour mesh and the queries the engine runs on it, behind one small interface so that the
// library underneath can be the system's Recast/Detour (native/) or its WebAssembly build in the browser
// (web/). Exactly one of the two is compiled. Everything is in world units; include flags are the area
// bits of NavTypes.h, so 0xffff passes every area.
#include <cstdint>
#include <memory>

#include "engine/runtime/Math.h"

namespace engine {

using NavPolyRef = std::uint32_t;

class NavDetourMesh {
  public:
    // Corner flag of FindStraightPath and NavDetourCrowd::FindCorners: the corner is the path's end.
    static constexpr unsigned char kStraightPathEnd = 0x02;

    struct State;  // the backend's own objects
    explicit NavDetourMesh(std::unique_ptr<State> state);
    ~NavDetourMesh();
    NavDetourMesh(const NavDetourMesh&) = delete;
    NavDetourMesh& operator=(const NavDetourMesh&) = delete;

    // The polygon nearest to center within the box of halfExtents; false (ref 0) when there is none.
    bool FindNearestPoly(const Vec3& center, const Vec3& halfExtents, unsigned short includeFlags,
                         NavPolyRef& ref, Vec3& nearest) const;
    // Polygons from start to end; false when the search failed. partial: the search ended short of end.
    bool FindPath(NavPolyRef start, NavPolyRef end, const Vec3& startPos, const Vec3& endPos,
                  unsigned short includeFlags, NavPolyRef* path, int& count, int maxPath, bool& partial) const;
    bool ClosestPointOnPoly(NavPolyRef ref, const Vec3& pos, Vec3& closest) const;
    // Corners of the path pulled straight; flags may be null.
    bool FindStraightPath(const Vec3& start, const Vec3& end, const NavPolyRef* path, int count, Vec3* corners,
                          unsigned char* flags, int& cornerCount, int maxCorners) const;
    // t is FLT_MAX when end is reached, else the fraction of the way where an edge stops the walk.
    bool Raycast(NavPolyRef start, const Vec3& startPos, const Vec3& end, unsigned short includeFlags, float& t,
                 Vec3& normal, NavPolyRef* visited, int& visitedCount, int maxVisited) const;
    // Area (0-15) of a polygon; -1 for a reference that names none.
    int PolyArea(NavPolyRef ref) const;
    // Corners of a polygon, in order; 0 for a reference that names none.
    int PolyCorners(NavPolyRef ref, Vec3* corners, int maxCorners) const;
    bool FindDistanceToWall(NavPolyRef ref, const Vec3& pos, float maxRadius, unsigned short includeFlags,
                            float& distance) const;

    State& state() const { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

}  // namespace engine
