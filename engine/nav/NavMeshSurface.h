#pragma once
// The walkable surface of a map. BuildNavMesh bakes every active NavMeshSource at or below this object into a
// mesh that the surface owns; while the surface is enabled its mesh is the one agents walk and NavMesh
// queries search (the most recently baked of several enabled surfaces wins).
#include <memory>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/runtime/Component.h"

namespace engine {

class NavigationService;

class NavMeshSurface : public Component {
  public:
    ~NavMeshSurface() override;

    // Bakes now from the sources' current world placement, replacing this surface's previous mesh (agents
    // move over to the new one where they stand). False when nothing walkable could be baked; the surface
    // then has no mesh and the log says why.
    bool BuildNavMesh();
    // Bakes the given geometry instead of the sources' (a tool's recorded level), the same way.
    bool BuildNavMesh(const NavBakeInput& input);
    // What BuildNavMesh would bake now: every enabled source at or below this object, placed where it is.
    void CollectSources(NavBakeInput& input) const;
    // Drops the mesh (agents on it lose it).
    void RemoveData();

    NavBakeSettings& settings() { return settings_; }
    const NavBakeSettings& settings() const { return settings_; }
    // The baked mesh, or nullptr before a successful bake.
    NavMeshData* data() const { return data_.get(); }
    const NavBakeReport& lastReport() const { return report_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class NavigationService;
    void Publish();

    NavBakeSettings settings_;
    NavBakeReport report_;
    std::unique_ptr<NavMeshData> data_;
    NavigationService* service_ = nullptr;  // set while enabled
};

}  // namespace engine
