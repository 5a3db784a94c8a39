/*
 * Answers nearest-point, path and straight-line queries on one baked mesh by first snapping the
 * given points to polygons and then searching from those. A path passes through three stages that
 * feed each other: a corridor of polygons, an end point pulled back when the corridor falls short,
 * and the corners of the line through it. Path and ray queries share the scratch arrays allocated
 * in Adopt, so two of them must not run at the same time on one object.
 */
#include "engine/nav/NavMeshData.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace engine {
namespace {

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Keeps the low 16 bits: a mask of -1 becomes 0xffff, while 0x10000 becomes 0 and is refused by
// the queries as an empty mask.
unsigned short Flags(int areaMask) {
    return static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu);
}

// Area 3 gives mask 8. A negative area gives 0, because shifting by a negative count is undefined.
int AreaBit(const NavDetourMesh& mesh, NavPolyRef ref) {
    const int area = mesh.PolyArea(ref);
    return area < 0 ? 0 : 1 << area;
}

}  // namespace

NavMeshData::~NavMeshData() = default;

std::unique_ptr<NavMeshData> NavMeshData::Adopt(std::unique_ptr<NavDetourMesh> mesh,
                                                const NavBakeSettings& settings, int polygons,
                                                const Vec3& boundsMin, const Vec3& boundsMax) {
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<NavMeshData> data(new NavMeshData());
    data->mesh_ = std::move(mesh);
    data->settings_ = settings;
    data->polygonCount_ = polygons;
    data->boundsMin_ = boundsMin;
    data->boundsMax_ = boundsMax;
    data->pathPolys_ = std::make_unique<NavPolyRef[]>(kMaxPathPolys);
    data->cornerVerts_ = std::make_unique<Vec3[]>(kMaxCorners);
    data->cornerFlags_ = std::make_unique<unsigned char[]>(kMaxCorners);
    return data;
}

bool NavMeshData::SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    hit.position = source;
    hit.distance = std::numeric_limits<float>::infinity();
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative distances.
    if (!(maxDistance > 0) || !std::isfinite(maxDistance) || !Finite(source) || Flags(areaMask) == 0) {
        return false;
    }
    const Vec3 extents{maxDistance, maxDistance, maxDistance};
    NavPolyRef ref = 0;
    Vec3 p;
    if (!mesh_->FindNearestPoly(source, extents, Flags(areaMask), ref, p)) {
        return false;
    }
    const float d = glm::distance(source, p);
    // The search is a box; the promise is a sphere.
    if (d > maxDistance) {
        // With maxDistance 1, a point offset by (0.8, 0, 0.8) lies inside the box but about 1.13
        // away. The hit still holds the miss values set at the top.
        return false;
    }
    hit.position = p;
    hit.distance = d;
    hit.mask = AreaBit(*mesh_, ref);
    hit.hit = true;
    return true;
}

bool NavMeshData::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) {
    path.Clear();
    if (!Finite(from) || !Finite(to) || Flags(areaMask) == 0) {
        return false;
    }
    const unsigned short flags = Flags(areaMask);
    NavPolyRef startRef = 0;
    NavPolyRef endRef = 0;
    Vec3 start;
    Vec3 end;
    if (!mesh_->FindNearestPoly(from, kSearchHalfExtents, flags, startRef, start) ||
        !mesh_->FindNearestPoly(to, kSearchHalfExtents, flags, endRef, end)) {
        return false;
    }
    int count = 0;
    bool partial = false;
    if (!mesh_->FindPath(startRef, endRef, start, end, flags, pathPolys_.get(), count, kMaxPathPolys, partial) ||
        count == 0) {
        return false;
    }
    // A corridor that ends on another polygon than the goal's counts as partial, whatever the
    // search reported.
    partial = partial || pathPolys_[count - 1] != endRef;
    if (partial) {
        // Stop at the reachable point nearest to the goal, not at the goal behind the wall.
        Vec3 clamped;
        if (mesh_->ClosestPointOnPoly(pathPolys_[count - 1], end, clamped)) {
            end = clamped;
        }
    }
    int corners = 0;
    if (!mesh_->FindStraightPath(start, end, pathPolys_.get(), count, cornerVerts_.get(), cornerFlags_.get(),
                                 corners, kMaxCorners)) {
        return false;
    }
    // Copied out because the next query overwrites the scratch.
    path.corners.assign(cornerVerts_.get(), cornerVerts_.get() + corners);
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

bool NavMeshData::Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    hit.position = source;
    const unsigned short flags = Flags(areaMask);
    NavPolyRef startRef = 0;
    Vec3 start;
    // Narrow sideways but tolerant in height: the source must be almost over the mesh, yet may
    // float or sink up to one unit.
    const Vec3 nearby{0.1f, 1.0f, 0.1f};
    if (!Finite(source) || !Finite(target) || flags == 0 ||
        !mesh_->FindNearestPoly(source, nearby, flags, startRef, start)) {
        hit.hit = true;
        return true;
    }
    float t = 0;
    Vec3 normal{0, 0, 0};
    int visited = 0;
    if (!mesh_->Raycast(startRef, start, target, flags, t, normal, pathPolys_.get(), visited, kMaxPathPolys)) {
        hit.hit = true;
        return true;
    }
    // Detour reports FLT_MAX when the ray meets no wall. The target is then returned as given,
    // without being moved onto the mesh's height.
    if (t == FLT_MAX) {
        hit.position = target;
        hit.distance = glm::distance(source, target);
        hit.mask = visited > 0 ? AreaBit(*mesh_, pathPolys_[visited - 1]) : 0;
        return false;
    }
    const Vec3& s = start;
    // t is a fraction of the way from the snapped start: from x = 2 towards x = 10, t = 0.25 gives
    // x = 4. The distance below is still measured from the caller's source.
    hit.position = s + (target - s) * t;
    hit.normal = normal;
    hit.distance = glm::distance(source, hit.position);
    hit.mask = visited > 0 ? AreaBit(*mesh_, pathPolys_[visited - 1]) : 0;
    hit.hit = true;
    return true;
}

}  // namespace engine
