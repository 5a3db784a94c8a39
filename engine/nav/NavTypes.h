#pragma once
// Results of navigation queries, shared by the mesh, the agents and the static NavMesh functions.
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {

// Every area of the mesh. Area masks are bit sets: bit n stands for area n (0–15); area 0 is plain walkable
// ground and the only one the level uses so far.
inline constexpr int kAllNavAreas = -1;
inline constexpr int kMaxNavAreas = 16;

// How far a path gets: to the requested point, only as near as the mesh allows, or nowhere.
enum class NavPathStatus {
    Complete,
    Partial,
    Invalid,
};

// A point found on the mesh (SamplePosition) or where a walk along the mesh stops (Raycast).
struct NavMeshHit {
    Vec3 position{0, 0, 0};  // world units; the query's source when nothing was found
    Vec3 normal{0, 0, 0};    // Raycast: the blocking edge's outward normal (horizontal)
    float distance = 0;      // world units from the query's source
    int mask = 0;            // area bit of the polygon the point lies on
    bool hit = false;
};

// Corner points of a path over the mesh, start and end included. Reusing one NavMeshPath keeps its storage,
// so repeated queries allocate nothing once it has grown.
struct NavMeshPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;

    void Clear() {
        status = NavPathStatus::Invalid;
        corners.clear();
    }
    // Sum of the straight legs between corners (world units).
    float Length() const {
        float sum = 0;
        for (std::size_t i = 1; i < corners.size(); ++i) {
            sum += glm::distance(corners[i - 1], corners[i]);
        }
        return sum;
    }
};

}  // namespace engine
