// Navigation: baking a map-sized level, a frame of seekers walking and chasing, and the queries the game
// makes. Allocations per iteration count both the heap (operator new) and Detour's own allocator; a frame of
// agents and the queries must allocate nothing and stop with an error if they do.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourAlloc.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "AllocCounter.h"
#include "engine/nav/Navigation.h"
#include "engine/runtime/Runtime.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Mat4;
using engine::NavBakeInput;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshSource;
using engine::NavMeshSurface;
using engine::NavSourceKind;
using engine::Vec3;

std::atomic<std::uint64_t> g_detourAllocs{0};

void* CountedDetourAlloc(std::size_t size, dtAllocHint) {
    g_detourAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

struct DetourCounting {
    DetourCounting() { dtAllocSetCustom(&CountedDetourAlloc, &std::free); }
} g_detourCounting;

std::uint64_t AllAllocations() {
    return bench::AllocationCount() + g_detourAllocs.load(std::memory_order_relaxed);
}

void Report(benchmark::State& state, std::uint64_t since, bool mustBeZero) {
    const std::uint64_t n = AllAllocations() - since;
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(n) / static_cast<double>(state.iterations()));
    if (mustBeZero && n != 0) {
        state.SkipWithError("allocated on the heap");
    }
}

// One box of the 30 × 30 test level: where, how big, and what.
struct Piece {
    Vec3 center;
    Vec3 size;
    NavSourceKind kind;
};

// A 30 × 30 level as the maps build them: ground (one box, or one per tile), a wall round the edge, three
// wall rows with one-unit doors, a few crates, and a raised floor reached by a ramp.
std::vector<Piece> Level30(bool tiledGround) {
    std::vector<Piece> out;
    if (tiledGround) {
        for (int x = 0; x < 30; ++x) {
            for (int z = 0; z < 30; ++z) {
                out.push_back({{x + 0.5f, -0.25f, z + 0.5f}, {1, 0.5f, 1}, NavSourceKind::Walkable});
            }
        }
    } else {
        out.push_back({{15, -0.25f, 15}, {30, 0.5f, 30}, NavSourceKind::Walkable});
    }
    auto wall = [&](float x0, float z0, float x1, float z1) {
        out.push_back(
            {{(x0 + x1) * 0.5f, 1, (z0 + z1) * 0.5f}, {x1 - x0, 2, z1 - z0}, NavSourceKind::Obstacle});
    };
    // Walls one tile at a time, as a tile layer gives them.
    for (int i = 0; i < 30; ++i) {
        const auto f = static_cast<float>(i);
        wall(f, 0, f + 1, 1);
        wall(f, 29, f + 1, 30);
        wall(0, f, 1, f + 1);
        wall(29, f, 30, f + 1);
    }
    for (int row = 0; row < 3; ++row) {
        const float z = 7.0f + 7.0f * static_cast<float>(row);
        for (int x = 1; x < 29; ++x) {
            const bool door = row % 2 == 0 ? x == 27 : x == 1;
            if (!door) {
                wall(static_cast<float>(x), z, static_cast<float>(x) + 1, z + 1);
            }
        }
    }
    for (const Vec3& c : {Vec3(5, 0.5f, 4), Vec3(20, 0.5f, 11), Vec3(9, 0.5f, 18), Vec3(24, 0.5f, 25)}) {
        out.push_back({c, {1, 1, 1}, NavSourceKind::Obstacle});
    }
    out.push_back({{25, 0.5f, 18}, {6, 1, 4}, NavSourceKind::Walkable});  // raised floor one unit up
    return out;
}

// The ramp up to the raised floor, two units long.
const std::array<Vec3, 4> kRamp = {Vec3(20, 0, 16.5f), Vec3(20, 0, 19.5f), Vec3(22, 1, 19.5f),
                                   Vec3(22, 1, 16.5f)};
const std::array<int, 6> kRampTris = {0, 1, 2, 0, 2, 3};

void BM_BakeLevel30(benchmark::State& state) {
    NavBakeInput input;
    for (const Piece& p : Level30(state.range(0) != 0)) {
        input.AddBox(Mat4(1.0f), p.center, p.size, p.kind);
    }
    input.AddMesh(Mat4(1.0f), kRamp, kRampTris, NavSourceKind::Walkable);
    engine::NavBakeReport report;
    const std::uint64_t since = AllAllocations();
    for (auto _ : state) {
        auto mesh = engine::BakeNavMesh(input, {}, &report);
        benchmark::DoNotOptimize(mesh.get());
    }
    Report(state, since, false);
    if (!report.ok) {
        state.SkipWithError(report.error.c_str());
    }
    state.counters["polygons"] = report.polygonCount;
    state.SetLabel(state.range(0) != 0 ? "ground in tiles" : "ground in one box");
}
BENCHMARK(BM_BakeLevel30)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same level as scene objects: what a map's set-up pays, collecting the sources included.
GameObject* BuildLevelObjects() {
    GameObject* root = GameObject::Create("Map");
    root->AddComponent<NavMeshSurface>();
    for (const Piece& p : Level30(true)) {
        GameObject* o = GameObject::Create("Piece", &root->transform());
        o->transform().SetPosition(p.center);
        auto* s = o->AddComponent<NavMeshSource>();
        s->SetBox({0, 0, 0}, p.size);
        s->SetKind(p.kind);
    }
    GameObject* ramp = GameObject::Create("Ramp", &root->transform());
    ramp->AddComponent<NavMeshSource>()->SetMesh({kRamp.begin(), kRamp.end()},
                                                 {kRampTris.begin(), kRampTris.end()});
    return root;
}

void BM_BuildSurfaceLevel30(benchmark::State& state) {
    Engine::Reset();
    auto* surface = BuildLevelObjects()->GetComponent<NavMeshSurface>();
    const std::uint64_t since = AllAllocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface->BuildNavMesh());
    }
    Report(state, since, false);
    state.counters["sources"] = 1 + static_cast<double>(Level30(true).size());
    Engine::Reset();
}
BENCHMARK(BM_BuildSurfaceLevel30)->Unit(benchmark::kMillisecond);

// Open tiles of the level, for destinations.
std::vector<Vec3> OpenSpots() {
    std::vector<Vec3> spots;
    for (int x = 2; x < 28; x += 3) {
        for (int z = 2; z < 28; z += 2) {
            if (z % 7 != 0) {
                spots.push_back({x + 0.5f, 0, z + 0.5f});
            }
        }
    }
    return spots;
}

struct Crowd {
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> spots;
    std::size_t next = 0;
};

Crowd SpawnSix() {
    Engine::Reset();
    BuildLevelObjects()->GetComponent<NavMeshSurface>()->BuildNavMesh();
    Crowd c;
    c.spots = OpenSpots();
    for (int i = 0; i < 6; ++i) {
        GameObject* o = GameObject::Create("Seeker");
        o->transform().SetPosition(c.spots[static_cast<std::size_t>(i) * 7 % c.spots.size()]);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->SetSpeed(1.5f);
        a->SetStoppingDistance(0.6f);
        c.agents.push_back(a);
    }
    Engine::Step(1.0f / 90.0f);
    return c;
}

// Seekers on patrol: each walks to a spot and, once there, is sent to the next one.
void BM_AgentFrameSixPatrolling(benchmark::State& state) {
    Crowd c = SpawnSix();
    // Warm up: every agent has planned and walked a little.
    for (int i = 0; i < 90; ++i) {
        for (NavMeshAgent* a : c.agents) {
            if (!a->hasPath()) {
                a->SetDestination(c.spots[c.next++ % c.spots.size()]);
            }
        }
        Engine::Step(1.0f / 90.0f);
    }
    const std::uint64_t since = AllAllocations();
    for (auto _ : state) {
        for (NavMeshAgent* a : c.agents) {
            if (!a->hasPath()) {
                a->SetDestination(c.spots[c.next++ % c.spots.size()]);
            }
        }
        Engine::Step(1.0f / 90.0f);
    }
    Report(state, since, true);
    Engine::Reset();
}
BENCHMARK(BM_AgentFrameSixPatrolling)->Unit(benchmark::kMicrosecond);

// Seekers in a chase: every one is sent after a moving hider every frame, as the chase state does.
void BM_AgentFrameSixChasing(benchmark::State& state) {
    Crowd c = SpawnSix();
    float t = 0;
    const std::uint64_t since = AllAllocations();
    for (auto _ : state) {
        t += 1.0f / 90.0f;
        const Vec3 hider{15 + 10 * std::sin(t * 0.3f), 0, 4 + 2 * std::cos(t * 0.7f)};
        for (NavMeshAgent* a : c.agents) {
            a->SetDestination(hider);
        }
        Engine::Step(1.0f / 90.0f);
    }
    Report(state, since, true);
    Engine::Reset();
}
BENCHMARK(BM_AgentFrameSixChasing)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition(benchmark::State& state) {
    Crowd c = SpawnSix();
    NavMeshHit hit;
    int i = 0;
    const std::uint64_t since = AllAllocations();
    for (auto _ : state) {
        const Vec3 p{static_cast<float>(i % 30), 0, static_cast<float>((i * 7) % 30)};
        benchmark::DoNotOptimize(NavMesh::SamplePosition(p, hit, 8.0f, NavMesh::AllAreas));
        ++i;
    }
    Report(state, since, true);
    Engine::Reset();
}
BENCHMARK(BM_SamplePosition)->Unit(benchmark::kMicrosecond);

// Corner to corner through every door: the validator's longest question.
void BM_CalculatePathAcrossTheLevel(benchmark::State& state) {
    Crowd c = SpawnSix();
    NavMeshPath path;
    NavMesh::CalculatePath({2, 0, 2}, {27.5f, 0, 27.5f}, NavMesh::AllAreas, path);  // grows the corner list
    const std::uint64_t since = AllAllocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            NavMesh::CalculatePath({2, 0, 2}, {27.5f, 0, 27.5f}, NavMesh::AllAreas, path));
    }
    Report(state, since, true);
    state.counters["corners"] = static_cast<double>(path.corners.size());
    Engine::Reset();
}
BENCHMARK(BM_CalculatePathAcrossTheLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
