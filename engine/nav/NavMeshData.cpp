#include "engine/nav/NavMeshData.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {
namespace {

static_assert(std::is_same_v<dtPolyRef, unsigned int>,
              "the scratch buffers assume 32-bit polygon references");

// Search nodes of one query; a 40 × 40 map bakes to a few hundred polygons.
constexpr int kQueryNodes = 2048;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

int AreaBit(const dtNavMesh& mesh, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) {
        return 0;
    }
    return 1 << poly->getArea();
}

}  // namespace

NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMeshData> NavMeshData::Adopt(dtNavMesh* mesh, const NavBakeSettings& settings,
                                                int polygons, const Vec3& boundsMin, const Vec3& boundsMax) {
    std::unique_ptr<NavMeshData> data(new NavMeshData());
    data->mesh_ = mesh;
    data->query_ = dtAllocNavMeshQuery();
    if (data->query_ == nullptr || dtStatusFailed(data->query_->init(mesh, kQueryNodes))) {
        return nullptr;
    }
    data->allAreas_ = std::make_unique<dtQueryFilter>();
    data->allAreas_->setIncludeFlags(0xffff);
    data->masked_ = std::make_unique<dtQueryFilter>();
    data->settings_ = settings;
    data->polygonCount_ = polygons;
    data->boundsMin_ = boundsMin;
    data->boundsMax_ = boundsMax;
    data->pathPolys_ = std::make_unique<unsigned int[]>(kMaxPathPolys);
    data->cornerVerts_ = std::make_unique<float[]>(kMaxCorners * 3);
    data->cornerFlags_ = std::make_unique<unsigned char[]>(kMaxCorners);
    return data;
}

dtQueryFilter& NavMeshData::FilterFor(int areaMask) {
    const auto flags = static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu);
    if (flags == 0xffff) {
        return *allAreas_;
    }
    masked_->setIncludeFlags(flags);
    return *masked_;
}

bool NavMeshData::SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    hit.position = source;
    hit.distance = std::numeric_limits<float>::infinity();
    if (!(maxDistance > 0) || !std::isfinite(maxDistance) || !Finite(source) || (areaMask & 0xffff) == 0) {
        return false;
    }
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&source.x, extents, &FilterFor(areaMask), &ref, nearest)) ||
        ref == 0) {
        return false;
    }
    const Vec3 p{nearest[0], nearest[1], nearest[2]};
    const float d = glm::distance(source, p);
    // The search is a box; the promise is a sphere.
    if (d > maxDistance) {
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
    if (!Finite(from) || !Finite(to) || (areaMask & 0xffff) == 0) {
        return false;
    }
    const dtQueryFilter& filter = FilterFor(areaMask);
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, &kSearchHalfExtents.x, &filter, &startRef, start)) ||
        startRef == 0) {
        return false;
    }
    if (dtStatusFailed(query_->findNearestPoly(&to.x, &kSearchHalfExtents.x, &filter, &endRef, end)) ||
        endRef == 0) {
        return false;
    }
    int count = 0;
    const dtStatus found =
        query_->findPath(startRef, endRef, start, end, &filter, pathPolys_.get(), &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0) {
        return false;
    }
    const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || pathPolys_[count - 1] != endRef;
    if (partial) {
        // Stop at the reachable point nearest to the goal, not at the goal behind the wall.
        float clamped[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(pathPolys_[count - 1], end, clamped, nullptr))) {
            dtVcopy(end, clamped);
        }
    }
    int corners = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, pathPolys_.get(), count, cornerVerts_.get(),
                                                cornerFlags_.get(), nullptr, &corners, kMaxCorners, 0))) {
        return false;
    }
    for (int i = 0; i < corners; ++i) {
        path.corners.emplace_back(cornerVerts_[i * 3], cornerVerts_[i * 3 + 1], cornerVerts_[i * 3 + 2]);
    }
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

bool NavMeshData::Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    hit.position = source;
    const dtQueryFilter& filter = FilterFor(areaMask);
    dtPolyRef startRef = 0;
    float start[3];
    const float nearby[3] = {0.1f, 1.0f, 0.1f};
    if (!Finite(source) || !Finite(target) || (areaMask & 0xffff) == 0 ||
        dtStatusFailed(query_->findNearestPoly(&source.x, nearby, &filter, &startRef, start)) ||
        startRef == 0) {
        hit.hit = true;
        return true;
    }
    float t = 0;
    float normal[3] = {0, 0, 0};
    int visited = 0;
    if (dtStatusFailed(query_->raycast(startRef, start, &target.x, &filter, &t, normal, pathPolys_.get(),
                                       &visited, kMaxPathPolys))) {
        hit.hit = true;
        return true;
    }
    if (t == FLT_MAX) {
        hit.position = target;
        hit.distance = glm::distance(source, target);
        hit.mask = visited > 0 ? AreaBit(*mesh_, pathPolys_[visited - 1]) : 0;
        return false;
    }
    const Vec3 s{start[0], start[1], start[2]};
    hit.position = s + (target - s) * t;
    hit.normal = {normal[0], normal[1], normal[2]};
    hit.distance = glm::distance(source, hit.position);
    hit.mask = visited > 0 ? AreaBit(*mesh_, pathPolys_[visited - 1]) : 0;
    hit.hit = true;
    return true;
}

}  // namespace engine
