/*
 * Looks the live mesh up afresh on each query and forwards to it; with none, the query fills the
 * output itself, so no earlier result lingers there.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationService.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

// Null both without a navigation service and without an active mesh, so callers test once.
NavMeshData* Live() {
    NavigationService* s = Engine::FindService<NavigationService>();
    return s != nullptr ? s->activeMesh() : nullptr;
}

}  // namespace

bool NavMesh::SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    if (NavMeshData* m = Live()) {
        return m->SamplePosition(source, hit, maxDistance, areaMask);
    }
    hit = NavMeshHit{};
    hit.position = source;
    return false;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) {
    if (NavMeshData* m = Live()) {
        return m->CalculatePath(from, to, areaMask, path);
    }
    path.Clear();
    return false;
}

bool NavMesh::Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask) {
    if (NavMeshData* m = Live()) {
        return m->Raycast(source, target, hit, areaMask);
    }
    hit = NavMeshHit{};
    hit.position = source;
    // True means blocked here: with no mesh, the walk stops at its source instead of seeming
    // clear.
    hit.hit = true;
    return true;
}

}  // namespace engine
