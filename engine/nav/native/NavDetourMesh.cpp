/*
 * Answers point, path, ray and wall queries on one Detour mesh and turns Detour's status codes
 * into a bool. A usual chain is FindNearestPoly to get polygon references, FindPath for the
 * polygons between them, then FindStraightPath for the corners. The queries share one query object
 * and one filter whose flags are rewritten by each filtered call, so calls on the same mesh must
 * not run at the same time.
 */
#include "engine/nav/NavDetourMesh.h"

#include <recastnavigation/DetourCommon.h>

#include "engine/nav/native/NativeDetour.h"

namespace engine {

static_assert(std::is_same_v<dtPolyRef, NavPolyRef>, "polygon references are 32 bits");
static_assert(NavDetourMesh::kStraightPathEnd == DT_STRAIGHTPATH_END);

NavDetourMesh::NavDetourMesh(std::unique_ptr<State> state) : state_(std::move(state)) {}
NavDetourMesh::~NavDetourMesh() = default;

// Detour reports success even when the box holds no matching polygon and then leaves the reference
// at 0, so both are checked. On failure nearest keeps its old value.
bool NavDetourMesh::FindNearestPoly(const Vec3& center, const Vec3& halfExtents, unsigned short includeFlags,
                                    NavPolyRef& ref, Vec3& nearest) const {
    ref = 0;
    float p[3];
    if (dtStatusFailed(state_->query->findNearestPoly(&center.x, &halfExtents.x, state_->Filter(includeFlags),
                                                      &ref, p)) ||
        ref == 0) {
        ref = 0;
        return false;
    }
    nearest = {p[0], p[1], p[2]};
    return true;
}

// A path that stops short of the end still returns true, with partial set; it then leads to the
// polygon nearest the goal that the search found. Callers have to look at both.
bool NavDetourMesh::FindPath(NavPolyRef start, NavPolyRef end, const Vec3& startPos, const Vec3& endPos,
                             unsigned short includeFlags, NavPolyRef* path, int& count, int maxPath,
                             bool& partial) const {
    count = 0;
    const dtStatus s = state_->query->findPath(start, end, &startPos.x, &endPos.x, state_->Filter(includeFlags),
                                               path, &count, maxPath);
    partial = dtStatusDetail(s, DT_PARTIAL_RESULT);
    return !dtStatusFailed(s);
}

bool NavDetourMesh::ClosestPointOnPoly(NavPolyRef ref, const Vec3& pos, Vec3& closest) const {
    float p[3];
    if (dtStatusFailed(state_->query->closestPointOnPoly(ref, &pos.x, p, nullptr))) {
        return false;
    }
    closest = {p[0], p[1], p[2]};
    return true;
}

// Pulls the polygon path tight into corners. Running out of room still counts as success, so a
// full array may hold a cut path; its last corner then lacks kStraightPathEnd.
bool NavDetourMesh::FindStraightPath(const Vec3& start, const Vec3& end, const NavPolyRef* path, int count,
                                     Vec3* corners, unsigned char* flags, int& cornerCount,
                                     int maxCorners) const {
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    cornerCount = 0;
    return !dtStatusFailed(state_->query->findStraightPath(&start.x, &end.x, path, count, &corners[0].x, flags,
                                                           nullptr, &cornerCount, maxCorners, 0));
}

// The blocking point is startPos + (end - startPos) * t: with t 0.25 over 10 units the ray stops
// after 2.5. Detour sets t to FLT_MAX when nothing blocks, so check it before multiplying.
bool NavDetourMesh::Raycast(NavPolyRef start, const Vec3& startPos, const Vec3& end, unsigned short includeFlags,
                            float& t, Vec3& normal, NavPolyRef* visited, int& visitedCount,
                            int maxVisited) const {
    t = 0;
    float n[3] = {0, 0, 0};
    visitedCount = 0;
    const dtStatus s = state_->query->raycast(start, &startPos.x, &end.x, state_->Filter(includeFlags), &t, n,
                                              visited, &visitedCount, maxVisited);
    normal = {n[0], n[1], n[2]};
    return !dtStatusFailed(s);
}

// Detour's area ids start at 0, so -1 cannot be mistaken for one.
int NavDetourMesh::PolyArea(NavPolyRef ref) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(state_->mesh->getTileAndPolyByRef(ref, &tile, &poly))) {
        return -1;
    }
    return poly->getArea();
}

int NavDetourMesh::PolyCorners(NavPolyRef ref, Vec3* corners, int maxCorners) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(state_->mesh->getTileAndPolyByRef(ref, &tile, &poly))) {
        return 0;
    }
    const int n = poly->vertCount < maxCorners ? poly->vertCount : maxCorners;
    for (int i = 0; i < n; ++i) {
        // Vertices are packed three floats each: vertex 5 starts at float 15.
        const float* v = &tile->verts[poly->verts[i] * 3];
        corners[i] = {v[0], v[1], v[2]};
    }
    return n;
}

// When no wall lies within maxRadius, distance comes back as maxRadius, not as a failure.
bool NavDetourMesh::FindDistanceToWall(NavPolyRef ref, const Vec3& pos, float maxRadius,
                                       unsigned short includeFlags, float& distance) const {
    float hitPos[3];
    float hitNormal[3];
    distance = 0;
    return !dtStatusFailed(state_->query->findDistanceToWall(ref, &pos.x, maxRadius, state_->Filter(includeFlags),
                                                             &distance, hitPos, hitNormal));
}

}  // namespace engine
