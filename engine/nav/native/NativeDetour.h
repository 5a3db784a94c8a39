#pragma once
// The system Recast/Detour objects behind NavDetourMesh, shared by the native backend's files.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/nav/NavDetourMesh.h"

namespace engine {

struct NavDetourMesh::State {
    ~State() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    // Reused for every query: only the include flags change.
    mutable dtQueryFilter filter;

    const dtQueryFilter* Filter(unsigned short includeFlags) const {
        filter.setIncludeFlags(includeFlags);
        return &filter;
    }
};

}  // namespace engine
