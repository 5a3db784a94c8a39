/*
 * Keeps the enabled surfaces in bake order and runs one crowd over the mesh of the last one. A
 * surface change, or an agent too many or too wide for the crowd, leads to RebuildCrowd, which
 * makes a new crowd and attaches the listed agents again. Each frame OnPreUpdate takes the agents
 * through BeforeStep, then one or more crowd updates each followed by AfterStep, then
 * WriteTransform. Surfaces and agents are borrowed pointers, so they must be removed here before
 * they are destroyed.
 */
#include "engine/nav/NavigationService.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

namespace engine {
namespace {

constexpr int kInitialCapacity = 32;
constexpr float kMinCrowdRadius = 0.5f;

}  // namespace

NavigationService::~NavigationService() {
    // Engine::Reset destroys the objects first, so normally nobody is left to tell.
    for (NavMeshAgent* a : agents_) {
        a->index_ = -1;
        a->service_ = nullptr;
    }
    for (NavMeshSurface* s : surfaces_) {
        s->service_ = nullptr;
    }
    crowd_.reset();
    ReleaseNavBakeMemory();
}

NavMeshData* NavigationService::activeMesh() const {
    return surfaces_.empty() ? nullptr : surfaces_.back()->data();
}

// Erasing first keeps a rebaked surface from being listed twice and moves it to the back, where
// activeMesh looks. Dropping a mesh that was not at the back leaves the crowd as it is.
void NavigationService::SurfaceChanged(NavMeshSurface& surface) {
    std::erase(surfaces_, &surface);
    if (surface.data() != nullptr) {
        surfaces_.push_back(&surface);
    }
    if (activeMesh() != crowdMesh_) {
        RebuildCrowd();
    }
}

void NavigationService::RemoveSurface(NavMeshSurface& surface) {
    std::erase(surfaces_, &surface);
    if (activeMesh() != crowdMesh_) {
        RebuildCrowd();
    }
}

void NavigationService::AddAgent(NavMeshAgent& agent) {
    // Listed before the crowd is checked, so that a RebuildCrowd, now or once a mesh turns up,
    // attaches this agent too.
    agents_.push_back(&agent);
    if (crowd_ == nullptr) {
        return;
    }
    if (static_cast<int>(agents_.size()) > crowdCapacity_ || agent.radius() > crowdRadius_) {
        RebuildCrowd();
    } else {
        agent.Attach(agent.transform().position());
    }
}

void NavigationService::RemoveAgent(NavMeshAgent& agent) {
    agent.Detach();
    std::erase(agents_, &agent);
}

void NavigationService::AgentGrew(const NavMeshAgent& agent) {
    if (crowd_ != nullptr && agent.radius() > crowdRadius_) {
        RebuildCrowd();
    }
}

void NavigationService::RebuildCrowd() {
    for (NavMeshAgent* a : agents_) {
        a->index_ = -1;  // the crowd goes with its slots
    }
    crowd_.reset();
    // Stays null when creation fails below, so the next surface change finds it different from a
    // live mesh and tries again.
    crowdMesh_ = nullptr;
    NavMeshData* mesh = activeMesh();
    if (mesh == nullptr) {
        return;
    }

    int capacity = kInitialCapacity;
    // Doubling leaves room for later agents: 33 of them give 64 slots, and the next rebuild for
    // lack of slots comes with the 65th.
    while (capacity < static_cast<int>(agents_.size())) {
        capacity *= 2;
    }
    float radius = kMinCrowdRadius;
    for (const NavMeshAgent* a : agents_) {
        radius = std::max(radius, a->radius());
    }
    crowd_ = NavDetourCrowd::Create(capacity, radius, mesh->detour());
    if (crowd_ == nullptr) {
        LogError("NavigationService: could not set up the agents' crowd");
        return;
    }
    // One avoidance setting for everyone: a few dozen sampled velocities, enough for the handful of seekers
    // a level has.
    crowd_->SetAvoidance(0.5f, 5, 2, 2);
    crowdMesh_ = mesh;
    crowdCapacity_ = capacity;
    crowdRadius_ = radius;

    for (NavMeshAgent* a : agents_) {
        a->Attach(a->placed_ ? a->position_ : a->transform().position());
    }
}

void NavigationService::OnPreUpdate() {
    const float dt = Time::deltaTime();
    if (crowd_ == nullptr || !(dt > 0)) {
        return;
    }
    for (NavMeshAgent* a : agents_) {
        a->BeforeStep();
    }
    // A frame of 0.05 s is 1.5 times kMaxStep and becomes two steps of 0.025 s. One of 0.4 s would
    // need about 12, is held to 8, and still covers the whole frame in steps of 0.05 s.
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxStep)), 1, kMaxSubsteps);
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        crowd_->Update(h);
        for (NavMeshAgent* a : agents_) {
            a->AfterStep(h);
        }
    }
    for (NavMeshAgent* a : agents_) {
        a->WriteTransform(dt);
    }
}

}  // namespace engine
