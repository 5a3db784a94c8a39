// Loading a level: reading the largest map file, and its full set-up as a scene change does it (the map
// created from its kept data, keys and door, the hider, the navigation bake), with allocations counted.
// Target: set-up and bake under 10 ms median, well inside one frame of a scene change.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "engine/runtime/Runtime.h"
#include "game/content/LevelContent.h"
#include "game/content/maps/MapLoader.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/SimplePool.h"
#include "game/level/MapKeys.h"

namespace {

using game::content::MapLoader;

// The level with the most tiles, and of those the most objects.
int LargestLevel() {
    int best = 1;
    std::size_t bestSize = 0, bestObjects = 0;
    for (int n = 1; n <= MapLoader::kLevelCount; ++n) {
        auto r = MapLoader::LoadLevel(n);
        if (!r) {
            continue;
        }
        const std::size_t size = static_cast<std::size_t>(r.map->width * r.map->height);
        const std::size_t objects = r.map->objectIds.size();
        if (size > bestSize || (size == bestSize && objects > bestObjects)) {
            best = n;
            bestSize = size;
            bestObjects = objects;
        }
    }
    return best;
}

void Fresh() {
    engine::Engine::Reset();
    game::SimplePool::Release();
    game::LevelLinks::Clear();
    engine::Resources::SetAssetRoot(LURKABOUT_BENCH_ASSETS);
    game::content::RegisterLevelContent();
}

void BM_ParseLargestMap(benchmark::State& state) {
    Fresh();
    const int level = LargestLevel();
    const std::string text = *engine::Resources::ReadText(MapLoader::LevelFile(level));
    bench::AllocScope allocs;
    for (auto _ : state) {
        auto r = MapLoader::Parse(text, "maps/Map.tmj");
        benchmark::DoNotOptimize(r.map.get());
    }
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocs.Since()), benchmark::Counter::kAvgIterations);
    state.SetLabel("Map" + std::to_string(level));
    engine::Engine::Reset();
}
BENCHMARK(BM_ParseLargestMap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One scene change's worth of level loading: LoadMap on a fresh scene (map from its kept data, keys, door,
// hider, bake), then the teardown outside the timing.
void BM_LoadSetupBakeLargestMap(benchmark::State& state) {
    Fresh();
    const int level = LargestLevel();
    game::LevelLinks::StoreLevel(level);
    engine::SceneManager::Register("Bench", [] {});
    engine::SceneManager::LoadScene("Bench");
    auto* world =
        engine::GameObject::Create("InGameObjectsManager")->AddComponent<game::InGameObjectsManager>();
    world->LoadMap();  // warm: file parsed and kept, pools filled, shared meshes made
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world->DestroyAllInGameObjects();
        if (game::MapController* map = world->m_Map.Get()) {
            engine::DestroyImmediate(&map->gameObject());
        }
        if (game::InGameObject* hider = world->m_Char.Get()) {
            engine::DestroyImmediate(&hider->gameObject());
        }
        engine::Engine::Step(1.0f / 90.0f);
        bench::AllocScope allocs;
        state.ResumeTiming();
        world->LoadMap();
        state.PauseTiming();
        allocations += allocs.Since();
        state.ResumeTiming();
    }
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    auto* map = world->m_Map.Get();
    state.counters["nav_polygons"] = map != nullptr && map->nav_Surface && map->nav_Surface->data()
                                         ? map->nav_Surface->data()->polygonCount()
                                         : 0;
    state.SetLabel("Map" + std::to_string(level));
    engine::Engine::Reset();
    game::SimplePool::Release();
}
BENCHMARK(BM_LoadSetupBakeLargestMap)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The bake alone, on the built map.
void BM_BakeLargestMap(benchmark::State& state) {
    Fresh();
    const int level = LargestLevel();
    engine::GameObject* root =
        engine::Instantiate(*engine::Resources::Load(game::MapResourcePath(level)));
    auto* map = root->GetComponent<game::MapController>();
    bench::AllocScope allocs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map->nav_Surface->BuildNavMesh());
    }
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocs.Since()), benchmark::Counter::kAvgIterations);
    state.SetLabel("Map" + std::to_string(level));
    engine::Engine::Reset();
    game::SimplePool::Release();
}
BENCHMARK(BM_BakeLargestMap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
