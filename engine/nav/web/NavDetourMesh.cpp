/*
 * Answers queries on a Detour mesh held on the JavaScript side, by passing its integer handle and
 * raw float pointers to the lurk_nav calls. Where a wrapper returns a bool beside a count, a
 * negative result from the bridge means failure and the count handed out is 0, so a caller can
 * loop over it either way. FindDistanceToWall does its geometry here instead, on polygons and
 * edges fetched through the same bridge.
 */
#include "engine/nav/NavDetourMesh.h"

#include <cmath>

#include "engine/nav/web/WebRecast.h"

namespace engine {

NavDetourMesh::NavDetourMesh(std::unique_ptr<State> state) : state_(std::move(state)) {}
NavDetourMesh::~NavDetourMesh() = default;

bool NavDetourMesh::FindNearestPoly(const Vec3& center, const Vec3& halfExtents, unsigned short includeFlags,
                                    NavPolyRef& ref, Vec3& nearest) const {
    ref = 0;
    // The point goes into a local first, so the caller's nearest keeps its old value when nothing
    // is found.
    Vec3 p;
    if (lurk_nav_nearest(state_->handle, &center.x, &halfExtents.x, includeFlags, &ref, &p.x) == 0) {
        ref = 0;
        return false;
    }
    nearest = p;
    return true;
}

bool NavDetourMesh::FindPath(NavPolyRef start, NavPolyRef end, const Vec3& startPos, const Vec3& endPos,
                             unsigned short includeFlags, NavPolyRef* path, int& count, int maxPath,
                             bool& partial) const {
    int p = 0;
    const int n = lurk_nav_path(state_->handle, start, end, &startPos.x, &endPos.x, includeFlags, path, maxPath, &p);
    partial = p != 0;
    // An n of 0 still counts as success, with an empty path; only a negative one makes the method
    // return false.
    count = n < 0 ? 0 : n;
    return n >= 0;
}

bool NavDetourMesh::ClosestPointOnPoly(NavPolyRef ref, const Vec3& pos, Vec3& closest) const {
    return lurk_nav_closest(state_->handle, ref, &pos.x, &closest.x) != 0;
}

bool NavDetourMesh::FindStraightPath(const Vec3& start, const Vec3& end, const NavPolyRef* path, int count,
                                     Vec3* corners, unsigned char* flags, int& cornerCount,
                                     int maxCorners) const {
    const int n =
        lurk_nav_straight(state_->handle, &start.x, &end.x, path, count, &corners[0].x, flags, maxCorners);
    cornerCount = n < 0 ? 0 : n;
    return n >= 0;
}

bool NavDetourMesh::Raycast(NavPolyRef start, const Vec3& startPos, const Vec3& end, unsigned short includeFlags,
                            float& t, Vec3& normal, NavPolyRef* visited, int& visitedCount,
                            int maxVisited) const {
    // Element 0 carries t and elements 1 to 3 the normal, and the zeros are what the caller gets
    // if the call writes nothing.
    float out[4] = {0, 0, 0, 0};
    const int n = lurk_nav_raycast(state_->handle, start, &startPos.x, &end.x, includeFlags, out, visited,
                                   maxVisited);
    t = out[0];
    normal = {out[1], out[2], out[3]};
    visitedCount = n < 0 ? 0 : n;
    return n >= 0;
}

int NavDetourMesh::PolyArea(NavPolyRef ref) const {
    return lurk_nav_poly_area(state_->handle, ref);
}

int NavDetourMesh::PolyCorners(NavPolyRef ref, Vec3* corners, int maxCorners) const {
    // The null says that the neighbours are not wanted. The result is handed on unclamped, unlike
    // the counts above.
    return lurk_nav_poly_corners(state_->handle, ref, &corners[0].x, nullptr, maxCorners);
}

// The package does not bind this query, so it is put together from the ones it does bind: the polygons
// around the point, and the edges of theirs that border nothing (a single-tile mesh links every inner
// edge), measured as Detour measures them.
bool NavDetourMesh::FindDistanceToWall(NavPolyRef ref, const Vec3& pos, float maxRadius,
                                       unsigned short includeFlags, float& distance) const {
    constexpr int kMaxPolys = 256;
    NavPolyRef polys[kMaxPolys];
    const int n = lurk_nav_polys_around(state_->handle, ref, &pos.x, maxRadius, includeFlags, polys, kMaxPolys);
    if (n < 0) {
        distance = 0;
        return false;
    }
    // Starts at the search limit and only shrinks, so with no wall in reach the answer is
    // maxRadius itself.
    float radiusSqr = maxRadius * maxRadius;
    for (int p = 0; p < n; ++p) {
        constexpr int kMaxCorners = 6;
        Vec3 v[kMaxCorners];
        unsigned short neis[kMaxCorners];
        const int nv = lurk_nav_poly_corners(state_->handle, polys[p], &v[0].x, neis, kMaxCorners);
        // j trails i by one, so four corners give the edges 3-0, 0-1, 1-2 and 2-3, and neis[j]
        // belongs to the edge that starts at corner j.
        for (int i = 0, j = nv - 1; i < nv; j = i++) {
            if (neis[j] != 0) {
                continue;
            }
            const Vec3& a = v[j];
            const Vec3& b = v[i];
            const float pqx = b.x - a.x;
            const float pqz = b.z - a.z;
            float dx = pos.x - a.x;
            float dz = pos.z - a.z;
            const float d = pqx * pqx + pqz * pqz;
            float t = pqx * dx + pqz * dz;
            // An edge of no length leaves t at 0, which measures to its first corner and avoids
            // dividing by zero.
            if (d > 0) {
                t /= d;
            }
            if (t < 0) {
                t = 0;
            } else if (t > 1) {
                t = 1;
            }
            dx = a.x + t * pqx - pos.x;
            dz = a.z + t * pqz - pos.z;
            // Distance in the xz plane to the nearest point of the edge. From the origin to an
            // edge running from (3, -1) to (3, 1), d is 4 and t is 2 / 4 = 0.5, so the nearest
            // point is (3, 0) and distSqr is 9; a radius of 5 then shrinks to 3.
            const float distSqr = dx * dx + dz * dz;
            if (distSqr <= radiusSqr) {
                radiusSqr = distSqr;
            }
        }
    }
    distance = std::sqrt(radiusSqr);
    return true;
}

}  // namespace engine
