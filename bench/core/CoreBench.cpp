// Event dispatch and gold arithmetic. Every benchmark reports heap allocations per operation; dispatch is
// expected to allocate nothing and stops with an error if it does.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "AllocCounter.h"
#include "game/core/BigNumber.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"

namespace {

using game::BigNumber;
using game::EventManager;
using game::EventManagerWithParam;
using game::GameEvent;
using game::Listener;
using game::ListenerWith;

constexpr int kListeners = 10;

// The receiving end of the dispatch benchmarks. Its handlers do next to nothing, so the time
// measured is mostly the dispatch itself.
struct Sink {
    std::uint64_t calls = 0;
    double gold = 0;
    void On() { ++calls; }
    // Adds the value rather than 1, so the argument is really used; calls is then a sum, not a
    // count.
    void OnInt(int value) { calls += static_cast<std::uint64_t>(value); }
    void OnGold(const BigNumber& value) { gold += value.v; }
};

// Call it once the timed loop is over, when iterations() is the number of passes made. With
// mustBeZero a single allocation in the whole run marks the benchmark as failed; without it the
// figure is only reported.
void ReportAllocations(benchmark::State& state, const bench::AllocScope& scope, bool mustBeZero) {
    // Read before the counter is added below, since a new entry in the counters map allocates too.
    const std::uint64_t allocations = scope.Since();
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (mustBeZero && allocations != 0) {
        state.SkipWithError("dispatch allocated on the heap");
    }
}

void BM_DispatchPlainTo10Listeners(benchmark::State& state) {
    std::array<Sink, kListeners> sinks{};
    for (Sink& s : sinks) {
        EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&Sink::On>(&s));
    }
    // Opened after the listeners are added, so whatever registration allocates is not charged to
    // dispatch.
    const bench::AllocScope scope;
    for (auto _ : state) {
        EventManager::CallEvent(GameEvent::LEVEL_START);
    }
    ReportAllocations(state, scope, true);
    // Makes the count an observed result, so the compiler cannot drop the handlers' work as
    // unused.
    benchmark::DoNotOptimize(sinks[0].calls);
    // The sinks are local to this function, so each must be unregistered before it returns;
    // otherwise a later dispatch would call into dead objects. The library may also run this
    // function several times, and leftovers would add to the ten listeners.
    for (Sink& s : sinks) {
        EventManager::RemoveListener(GameEvent::LEVEL_START, Listener::Of<&Sink::On>(&s));
    }
}
BENCHMARK(BM_DispatchPlainTo10Listeners);

void BM_DispatchIntTo10Listeners(benchmark::State& state) {
    using Bus = EventManagerWithParam<int>;
    std::array<Sink, kListeners> sinks{};
    for (Sink& s : sinks) {
        Bus::AddListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&Sink::OnInt>(&s));
    }
    const bench::AllocScope scope;
    int key = 0;
    for (auto _ : state) {
        // The increment comes first, then the mask: the values sent run 1, 2, ... 7, 0 and repeat,
        // so the argument is no constant.
        Bus::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY, ++key & 7);
    }
    ReportAllocations(state, scope, true);
    benchmark::DoNotOptimize(sinks[0].calls);
    for (Sink& s : sinks) {
        Bus::RemoveListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&Sink::OnInt>(&s));
    }
}
BENCHMARK(BM_DispatchIntTo10Listeners);

void BM_DispatchGoldTo10Listeners(benchmark::State& state) {
    using Bus = EventManagerWithParam<BigNumber>;
    std::array<Sink, kListeners> sinks{};
    for (Sink& s : sinks) {
        Bus::AddListener(GameEvent::CLAIM_GOLD_IN_GAME, ListenerWith<BigNumber>::Of<&Sink::OnGold>(&s));
    }
    const bench::AllocScope scope;
    for (auto _ : state) {
        // The amount is built anew on each pass, so its construction counts in both the time and
        // the allocations.
        Bus::CallEvent(GameEvent::CLAIM_GOLD_IN_GAME, BigNumber(5));
    }
    ReportAllocations(state, scope, true);
    benchmark::DoNotOptimize(sinks[0].gold);
    for (Sink& s : sinks) {
        Bus::RemoveListener(GameEvent::CLAIM_GOLD_IN_GAME, ListenerWith<BigNumber>::Of<&Sink::OnGold>(&s));
    }
}
BENCHMARK(BM_DispatchGoldTo10Listeners);

// A level's gold growing by pick-ups of various sizes, across a suffix boundary now and then.
void BM_BigNumberAdd(benchmark::State& state) {
    BigNumber total(1.5, 1);
    const BigNumber step(7.25, 0);
    const bench::AllocScope scope;
    for (auto _ : state) {
        // Each sum feeds the next, so the additions form a chain and cannot be worked out once and
        // reused.
        total = total + step;
        benchmark::DoNotOptimize(total);
    }
    ReportAllocations(state, scope, true);
}
BENCHMARK(BM_BigNumberAdd);

// The shop's "can I afford it" test: different exponents, so alignment runs.
void BM_BigNumberCompare(benchmark::State& state) {
    BigNumber gold(2.5, 2);
    const BigNumber price(800, 1);
    const bench::AllocScope scope;
    for (auto _ : state) {
        // Makes the compiler assume that gold may have changed, so the comparison is done on every
        // pass instead of once before the loop.
        benchmark::DoNotOptimize(gold);
        bool affordable = gold >= price;
        benchmark::DoNotOptimize(affordable);
    }
    ReportAllocations(state, scope, true);
}
BENCHMARK(BM_BigNumberCompare);

// A label's text; short texts fit the string's own buffer, so usually no allocation at all.
void BM_BigNumberToString(benchmark::State& state) {
    const BigNumber values[] = {BigNumber(600), BigNumber(1.834, 1), BigNumber(1.0 / 3.0, 2),
                                BigNumber(1.5, 31)};
    std::size_t i = 0;
    const bench::AllocScope scope;
    for (auto _ : state) {
        // The mask walks the four values in turn: 0, 1, 2, 3, 0 and so on. It fits exactly four
        // entries, so change it along with the table. The reported allocations are an average over
        // the four texts.
        std::string text = values[i++ & 3].ToString();
        benchmark::DoNotOptimize(text);
    }
    ReportAllocations(state, scope, false);
}
BENCHMARK(BM_BigNumberToString);

void BM_BigNumberRead(benchmark::State& state) {
    const bench::AllocScope scope;
    for (auto _ : state) {
        auto value = BigNumber::TryParse("1.834K");
        benchmark::DoNotOptimize(value);
    }
    // Reading a number is allowed to allocate: the figure is reported but does not fail the run.
    ReportAllocations(state, scope, false);
}
BENCHMARK(BM_BigNumberRead);

}  // namespace

// Supplies main(), which runs the functions registered by the BENCHMARK lines above.
BENCHMARK_MAIN();
