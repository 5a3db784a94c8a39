/*
 * Gathers the geometry at and below an object, bakes it into a mesh the surface owns, and tells
 * the navigation service when that mesh changes. The service pointer is set between OnEnable and
 * OnDisable: a bake in that time is announced at once, one made while disabled waits for the next
 * OnEnable.
 */
#include "engine/nav/NavMeshSurface.h"

#include <utility>
#include <vector>

#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationService.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"

namespace engine {

NavMeshSurface::~NavMeshSurface() {
    if (service_ != nullptr) {
        service_->RemoveSurface(*this);
    }
}

void NavMeshSurface::CollectSources(NavBakeInput& input) const {
    std::vector<NavMeshSource*> sources;
    gameObject().GetComponentsInChildren<NavMeshSource>(sources);
    input.Clear();
    input.Reserve(static_cast<int>(sources.size()));
    for (const NavMeshSource* s : sources) {
        // Disabled sources are skipped, so the reserved count is an upper bound.
        if (s->enabled()) {
            s->AppendTo(input);
        }
    }
}

bool NavMeshSurface::BuildNavMesh() {
    NavBakeInput input;
    CollectSources(input);
    return BuildNavMesh(input);
}

bool NavMeshSurface::BuildNavMesh(const NavBakeInput& input) {
    std::unique_ptr<NavMeshData> previous = std::move(data_);
    // A failed bake leaves data_ null and is published all the same; the previous mesh is not
    // restored.
    data_ = BakeNavMesh(input, settings_, &report_);
    Publish();
    // Freed only now that the crowd has moved over to the new mesh.
    previous.reset();
    return data_ != nullptr;
}

void NavMeshSurface::RemoveData() {
    std::unique_ptr<NavMeshData> previous = std::move(data_);
    Publish();
    previous.reset();
}

void NavMeshSurface::Publish() {
    if (service_ != nullptr) {
        service_->SurfaceChanged(*this);
    }
}

void NavMeshSurface::OnEnable() {
    service_ = &Engine::GetService<NavigationService>();
    if (data_ != nullptr) {
        service_->SurfaceChanged(*this);
    }
}

void NavMeshSurface::OnDisable() {
    if (service_ != nullptr) {
        service_->RemoveSurface(*this);
    }
    service_ = nullptr;
}

void NavMeshSurface::OnDestroy() {
    data_.reset();
}

}  // namespace engine
