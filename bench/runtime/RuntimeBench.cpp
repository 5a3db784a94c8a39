// One frame of the runtime with many updating components; a steady frame must not allocate.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/runtime/Runtime.h"

namespace {

// Times Engine::Step over 1000 spinning components, a tenth of them also running an endless
// coroutine, and reports heap allocations per frame, counted only after ten warm-up frames.
class Spinner : public engine::Component {
  public:
    void Update() override { transform().Rotate({0, 90.0f * engine::Time::deltaTime(), 0}); }
};

// Never returns: each resume adds one to the caller's counter, so n must outlive every Step that
// can resume it.
engine::Routine Ticker(int* n) {
    for (;;) {
        ++*n;
        co_await engine::NextFrame{};
    }
}

void BM_FrameOf1000UpdatingComponents(benchmark::State& state) {
    engine::Engine::Reset();
    int ticks = 0;
    for (int i = 0; i < 1000; ++i) {
        auto* o = engine::GameObject::Create("spinner");
        auto* s = o->AddComponent<Spinner>();
        // True for i = 0, 10, ... 990, which gives 100 coroutines.
        if (i % 10 == 0) {
            s->StartCoroutine(Ticker(&ticks));
        }
    }
    for (int i = 0; i < 10; ++i) {
        engine::Engine::Step(1.0f / 90.0f);
    }
    bench::AllocScope allocs;
    for (auto _ : state) {
        engine::Engine::Step(1.0f / 90.0f);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs.Since()) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(ticks);
    engine::Engine::Reset();
}
BENCHMARK(BM_FrameOf1000UpdatingComponents);

}  // namespace

BENCHMARK_MAIN();
