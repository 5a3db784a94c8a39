#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Log.h"
#include "tests/support/TempDir.h"

using engine::SettingsStore;

namespace {

using ScratchDir = testutil::TempDir;

// About what the game keeps: the profile text with all 13 characters, toggles, tutorial steps, the timer.
void FillLikeTheGame(SettingsStore& store) {
    std::string profile = R"({"ic_Gold":"1.834K","m_Level":17,"m_SelectedCharacter":3,"m_CharacterData":[)";
    for (int c = 1; c <= 13; ++c) {
        profile += R"({"m_Cid":)" + std::to_string(c) + R"(,"m_VideoCount":)" + std::to_string(c % 4) + "},";
    }
    profile.back() = ']';
    profile += '}';
    store.SetString("SuperFetch", profile);
    store.SetInt("Sound", 1);
    store.SetInt("Music", 0);
    store.SetInt("rateUs", 1);
    store.SetInt("SHOP_BUYBYGOLD", 1);
    store.SetInt("SHOP_BUYBYADS", 0);
    store.SetString("m_DailyNotiCdTime", "86399.9888888889");
    store.SetString("m_DailyNotiCdTimeMax", "-8584989337183775807");
}

// The daily timer's two strings rewritten every frame, then the frame's tick: all in memory, no allocation.
void BM_DailyTimerFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    ScratchDir dir;
    SettingsStore::Options o;
    o.directory = dir.path();
    o.saveDelaySeconds = 1e9;  // the tick reads the clock as in the game, but the disk stays out of it
    SettingsStore store(o);
    FillLikeTheGame(store);
    // Texts made up front, so the loop times the store and not the number formatting.
    constexpr int kTexts = 256;
    std::vector<std::string> remaining;
    std::vector<std::string> moments;
    for (int i = 0; i < kTexts; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", 86400.0 - i / 90.0);
        remaining.emplace_back(buf);
        std::snprintf(buf, sizeof buf, "%lld", -8584989337183775807LL + i * 111111LL);
        moments.emplace_back(buf);
    }
    std::size_t frame = 0;
    bench::AllocScope allocs;
    for (auto _ : state) {
        frame = (frame + 1) % kTexts;
        store.SetString("m_DailyNotiCdTime", remaining[frame]);
        store.SetString("m_DailyNotiCdTimeMax", moments[frame]);
        store.Tick();
        benchmark::DoNotOptimize(store.IsDirty());
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs.Since()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DailyTimerFrame);

void BM_GetInt(benchmark::State& state) {
    engine::LogCapture quiet;
    SettingsStore store(SettingsStore::Options{});
    FillLikeTheGame(store);
    bench::AllocScope allocs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt("Music", 1));
    }
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocs.Since()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GetInt);

// One full save of a game-sized store: serialize, write, sync the file, rename, sync the folder. This is what
// happens at most about once a second, and on pause, focus loss and quit.
void BM_SaveGameSizedStore(benchmark::State& state) {
    engine::LogCapture quiet;
    ScratchDir dir;
    SettingsStore::Options o;
    o.directory = dir.path();
    SettingsStore store(o);
    FillLikeTheGame(store);
    std::int32_t n = 0;
    bench::AllocScope allocs;
    for (auto _ : state) {
        store.SetInt("Sound", ++n & 1);
        benchmark::DoNotOptimize(store.Save());
    }
    state.counters["allocs_per_save"] =
        benchmark::Counter(static_cast<double>(allocs.Since()), benchmark::Counter::kAvgIterations);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(store.FilePath()));
}
BENCHMARK(BM_SaveGameSizedStore)->Unit(benchmark::kMicrosecond);

// Opening the store at start-up: read and check the file.
void BM_LoadGameSizedStore(benchmark::State& state) {
    engine::LogCapture quiet;
    ScratchDir dir;
    SettingsStore::Options o;
    o.directory = dir.path();
    {
        SettingsStore store(o);
        FillLikeTheGame(store);
    }
    bench::AllocScope allocs;
    for (auto _ : state) {
        SettingsStore store(o);
        benchmark::DoNotOptimize(store.HasKey("SuperFetch"));
    }
    state.counters["allocs_per_load"] =
        benchmark::Counter(static_cast<double>(allocs.Since()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadGameSizedStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
