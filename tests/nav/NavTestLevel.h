#pragma once
// Small levels for the navigation tests, built the way the level loader builds maps: a root object with a
// NavMeshSurface and one child with a NavMeshSource per floor, wall or obstacle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/nav/Navigation.h"
#include "engine/runtime/Runtime.h"

namespace navtest {

using engine::GameObject;
using engine::NavMeshAgent;
using engine::NavMeshSource;
using engine::NavMeshSurface;
using engine::NavSourceKind;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// A box-shaped source: `center` and `size` in world units, placed by its own object.
inline GameObject* Box(GameObject* parent, const std::string& name, const Vec3& center, const Vec3& size,
                       NavSourceKind kind) {
    GameObject* o = GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
    o->transform().SetPosition(center);
    auto* s = o->AddComponent<NavMeshSource>();
    s->SetBox({0, 0, 0}, size);
    s->SetKind(kind);
    return o;
}

// Ground covering [x0, x1] × [z0, z1] with its top at `top`, half a unit thick.
inline GameObject* Floor(GameObject* parent, float x0, float z0, float x1, float z1, float top = 0.0f) {
    return Box(parent, "Floor", {(x0 + x1) * 0.5f, top - 0.25f, (z0 + z1) * 0.5f}, {x1 - x0, 0.5f, z1 - z0},
               NavSourceKind::Walkable);
}

// A wall standing on the ground over [x0, x1] × [z0, z1], two units high.
inline GameObject* Wall(GameObject* parent, float x0, float z0, float x1, float z1, float height = 2.0f) {
    return Box(parent, "Wall", {(x0 + x1) * 0.5f, height * 0.5f, (z0 + z1) * 0.5f},
               {x1 - x0, height, z1 - z0}, NavSourceKind::Obstacle);
}

struct Level {
    GameObject* root = nullptr;
    NavMeshSurface* surface = nullptr;
};

inline Level MakeLevel(const std::string& name = "Map") {
    Level l;
    l.root = GameObject::Create(name);
    l.surface = l.root->AddComponent<NavMeshSurface>();
    return l;
}

inline NavMeshAgent* SpawnAgent(const Vec3& at, const std::string& name = "Seeker") {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(at);
    return o->AddComponent<NavMeshAgent>();
}

inline void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) {
        engine::Engine::Step(dt);
    }
}

// Steps until the agent has arrived (no path left) or `maxFrames` have passed; returns the frames run.
inline int WalkUntilArrived(NavMeshAgent& agent, int maxFrames, float dt = kFrame) {
    int n = 0;
    while (n < maxFrames && agent.hasPath()) {
        engine::Engine::Step(dt);
        ++n;
    }
    return n;
}

inline bool OnMesh(const Vec3& p, float within = 0.05f) {
    engine::NavMeshHit hit;
    return engine::NavMesh::SamplePosition(p, hit, within, engine::NavMesh::AllAreas);
}

// Horizontal distance from p to the rectangle [x0, x1] × [z0, z1] (0 inside).
inline float DistanceToRect(const Vec3& p, float x0, float z0, float x1, float z1) {
    const float dx = std::max({x0 - p.x, 0.0f, p.x - x1});
    const float dz = std::max({z0 - p.z, 0.0f, p.z - z1});
    return std::sqrt(dx * dx + dz * dz);
}

class NavTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
};

}  // namespace navtest
