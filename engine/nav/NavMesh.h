#pragma once
// Queries on the live navigation mesh (NavigationService::activeMesh), for game code that has no agent: the
// seekers' random patrol points, the level validator, the autoplay bot. With no live mesh every query
// finds nothing.
#include "engine/nav/NavTypes.h"
#include "engine/runtime/Math.h"

namespace engine {

class NavMesh {
  public:
    // Every area: the mask the seekers pass.
    static constexpr int AllAreas = kAllNavAreas;

    // Nearest point of the mesh within maxDistance of source (a sphere, world units) on an area of areaMask.
    static bool SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    // Path between the mesh points nearest to from and to; see NavMeshData::CalculatePath.
    static bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
    // True when the mesh's edge stops a straight walk from source to target; see NavMeshData::Raycast.
    static bool Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask);
};

}  // namespace engine
