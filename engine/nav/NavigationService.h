#pragma once
// The navigation service: which baked surface is live, and the crowd that moves every enabled NavMeshAgent
// over it. Created on first use (a surface or agent being enabled, or Engine::GetService); Engine::Reset
// destroys it with everything it holds.
#include <memory>
#include <vector>

#include "engine/nav/NavDetourCrowd.h"
#include "engine/runtime/Service.h"

namespace engine {

class NavMeshAgent;
class NavMeshData;
class NavMeshSurface;

class NavigationService final : public Service {
  public:
    NavigationService() = default;
    ~NavigationService() override;
    NavigationService(const NavigationService&) = delete;
    NavigationService& operator=(const NavigationService&) = delete;

    // Moves the agents by the scaled frame time, before the components' Update.
    void OnPreUpdate() override;

    // The mesh agents walk and NavMesh queries search: that of the most recently baked surface still
    // enabled; nullptr when there is none.
    NavMeshData* activeMesh() const;
    NavMeshSurface* activeSurface() const { return surfaces_.empty() ? nullptr : surfaces_.back(); }
    int agentCount() const { return static_cast<int>(agents_.size()); }

    // Longest simulation step; a longer frame (a hitch) is split so agents cannot tunnel through corners.
    static constexpr float kMaxStep = 1.0f / 30.0f;
    static constexpr int kMaxSubsteps = 8;

  private:
    friend class NavMeshSurface;
    friend class NavMeshAgent;

    // A surface's mesh was (re)baked or dropped; it becomes the live one when it has a mesh.
    void SurfaceChanged(NavMeshSurface& surface);
    void RemoveSurface(NavMeshSurface& surface);
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    // An agent grew beyond what the crowd was sized for.
    void AgentGrew(const NavMeshAgent& agent);
    // Rebuilds the crowd over the live mesh and puts every agent back where it stood.
    void RebuildCrowd();

    NavDetourCrowd* crowd() const { return crowd_.get(); }
    NavMeshData* crowdMesh() const { return crowdMesh_; }

    std::vector<NavMeshSurface*> surfaces_;  // enabled surfaces with a mesh, oldest bake first
    std::vector<NavMeshAgent*> agents_;      // enabled agents
    std::unique_ptr<NavDetourCrowd> crowd_;
    NavMeshData* crowdMesh_ = nullptr;
    int crowdCapacity_ = 0;
    float crowdRadius_ = 0;
};

}  // namespace engine
