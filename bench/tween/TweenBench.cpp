#include <benchmark/benchmark.h>

#include <vector>

#include "AllocCounter.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenService.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 90;

struct Cone : Component {
    Color color = Color::White();
};

// `count` objects, each with an endless back-and-forth move: nothing completes, so every frame is alike.
std::vector<GameObject*> MakeMovers(int count) {
    std::vector<GameObject*> objects;
    objects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("mover");
        const float f = static_cast<float>(i % 17);
        Tweens::Move(o->transform(), {f, 1, -f}, 0.5f + 0.01f * f).SetLoops(-1, LoopType::Yoyo);
        objects.push_back(o);
    }
    return objects;
}

void Report(benchmark::State& state, std::uint64_t allocs) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

// The tween pass alone: 1,000 position tweens updated once.
void BM_UpdateTweens(benchmark::State& state) {
    Engine::Reset();
    MakeMovers(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) {
        Engine::Step(kFrame);  // warm up: start values read, buffers sized
    }
    TweenService& svc = Engine::GetService<TweenService>();
    bench::AllocScope allocs;
    for (auto _ : state) {
        svc.OnPostUpdate();
    }
    Report(state, allocs.Since());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_UpdateTweens)->Arg(100)->Arg(1000)->Arg(10000);

// A whole engine frame with 1,000 tweens running, as the game sees it.
void BM_FrameWithTweens(benchmark::State& state) {
    Engine::Reset();
    MakeMovers(1000);
    for (int i = 0; i < 10; ++i) {
        Engine::Step(kFrame);
    }
    bench::AllocScope allocs;
    for (auto _ : state) {
        Engine::Step(kFrame);
    }
    Report(state, allocs.Since());
    Engine::Reset();
}
BENCHMARK(BM_FrameWithTweens);

// The chase: every frame each of 8 seekers starts a new 0.25 s cone colour tween, 1,000 others running.
void BM_NewColourTweenEveryFrame(benchmark::State& state) {
    Engine::Reset();
    MakeMovers(1000);
    std::vector<Cone*> cones;
    for (int i = 0; i < 8; ++i) {
        cones.push_back(GameObject::Create("seeker")->AddComponent<Cone>());
    }
    const auto chaseFrame = [&] {
        for (Cone* cone : cones) {
            Tweens::To(
                Ref<Component>(cone), [cone] { return cone->color; },
                [cone](const Color& c) { cone->color = c; }, Color::Red(), 0.25f);
        }
        Engine::Step(kFrame);
    };
    for (int i = 0; i < 120; ++i) {
        chaseFrame();  // the pool grows to what 0.25 s of chasing keeps alive
    }
    bench::AllocScope allocs;
    for (auto _ : state) {
        chaseFrame();
    }
    Report(state, allocs.Since());
    Engine::Reset();
}
BENCHMARK(BM_NewColourTweenEveryFrame);

// The HUD pulse: a new two-step sequence with a callback every few frames, as gold is picked up.
void BM_PulseSequences(benchmark::State& state) {
    Engine::Reset();
    GameObject* text = GameObject::Create("txt_GoldLevel");
    int label = 0;
    int frame = 0;
    const auto pulseFrame = [&] {
        if (frame++ % 4 == 0) {
            Tweens::NewSequence()
                .Append(Tweens::Scale(text->transform(), Vec3(2), 0.25f))
                .Append(Tweens::Scale(text->transform(), Vec3(1), 0.25f).OnStart([&label] { ++label; }));
        }
        Engine::Step(kFrame);
    };
    for (int i = 0; i < 400; ++i) {
        pulseFrame();
    }
    bench::AllocScope allocs;
    for (auto _ : state) {
        pulseFrame();
    }
    Report(state, allocs.Since());
    benchmark::DoNotOptimize(label);
    Engine::Reset();
}
BENCHMARK(BM_PulseSequences);

// Coin flights: 15 Catmull-Rom path tweens of 7 points at once (constant speed costs a search per update).
void BM_PathTweens(benchmark::State& state) {
    Engine::Reset();
    std::vector<GameObject*> coins;
    for (int i = 0; i < 15; ++i) {
        coins.push_back(GameObject::Create("coin"));
    }
    const auto launch = [&] {
        for (std::size_t i = 0; i < coins.size(); ++i) {
            const float f = static_cast<float>(i);
            const Vec3 pts[] = {{0, 0, 0}, {0, 0, 0}, {1, f * 0.2f, 0}, {3, 1 - f * 0.1f, 0},
                                {5, 2, 0}, {6, 6, 0}, {6, 6, 0}};
            coins[i]->transform().SetPosition({0, 0, 0});
            Tweens::Path(coins[i]->transform(), pts, 1.0f, PathType::CatmullRom, PathMode::TopDown2D)
                .SetEase(Ease::InQuad)
                .SetLoops(-1);
        }
    };
    launch();
    for (int i = 0; i < 10; ++i) {
        Engine::Step(kFrame);
    }
    TweenService& svc = Engine::GetService<TweenService>();
    bench::AllocScope allocs;
    for (auto _ : state) {
        svc.OnPostUpdate();
    }
    Report(state, allocs.Since());
    Engine::Reset();
}
BENCHMARK(BM_PathTweens);

}  // namespace

BENCHMARK_MAIN();
