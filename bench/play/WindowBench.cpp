// The busiest level (50, eight seekers) in a real window at 540 × 960: frames of the level running — the
// hider steered about, every seeker walking its legs with its cone drawn (blind, so the level goes on) —
// each one simulated, drawn, swapped and finished on the GPU. One run per multisampling setting, the
// window's default among them (the label says which). Reported: frames per second of whole frames and
// draw calls per frame.
//
// Beside it, an empty frame of the same size (the screen cleared and swapped, nothing drawn): what the window
// costs by itself, the floor under any frame of the game. After the timed frames of the level, one frame in
// the overdraw view counts the fragments each pixel took (fragments_per_pixel, at msaa 0: samples would
// average the counts).
//
// Run under Xvfb for a real X window (xvfb-run -a -s "-screen 0 1280x1024x24" bench_window); with no
// display the window falls back to SDL's offscreen driver. The settings alternate between repetitions
// (--benchmark_enable_random_interleaving), so a machine whose load changes treats them alike: read the
// medians.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Overdraw.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "game/content/Boot.h"
#include "game/content/PlayContent.h"
#include "game/enemy/Enemy.h"
#include "game/flow/GameManager.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/hud/PanelInGame.h"

namespace {

constexpr float kFrame = 1.0f / 90.0f;
constexpr int kBusiestLevel = 50;
constexpr int kFrames = 180;

// The keyboard turns the hider a quarter every second, so it runs about the start without leaving it.
void Steer(int frame) {
    static constexpr engine::Key kKeys[] = {engine::Key::W, engine::Key::D, engine::Key::S, engine::Key::A};
    const int turn = (frame / 90) % 4;
    for (int k = 0; k < 4; ++k) {
        engine::Input::SetKey(kKeys[k], k == turn);
    }
}

void Present(engine::Window& window) {
    engine::Engine::Step(kFrame);
    window.SwapBuffers();
}

// Every thread's processor time, the software renderer's included: what a frame costs whatever else the
// machine is running at the time (frames per second depend on that too).
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The window at 540 × 960 with the samples per pixel of the benchmark's argument, and the renderer drawing
// into it; false (the benchmark skipped) without either.
bool OpenWindow(benchmark::State& state, engine::Window& window) {
    engine::WindowOptions options;
    options.width = 540;
    options.height = 960;
    options.resizable = false;
    options.msaaSamples = static_cast<int>(state.range(0));
    if (!window.Open(options)) {
        state.SkipWithError("no window");
        return false;
    }
    if (!engine::Engine::GetService<engine::Renderer>().InitGraphics()) {
        state.SkipWithError("no graphics");
        return false;
    }
    return true;
}

// Boots the game into the level and presses play, drawing every frame; false when it never got running.
bool StartLevel(engine::Window& window) {
    engine::Resources::SetAssetRoot(LURKABOUT_BENCH_ASSETS);
    engine::SettingsStore::Open({});  // memory only
    game::content::RegisterAll();
    game::Enemy::s_BlindForDebug = true;
    engine::SceneManager::LoadScene(game::content::kBootScene);
    game::ProfileManager::SetLevel(kBusiestLevel);
    for (int i = 0; i < 90 * 20; ++i) {
        Present(window);
        game::GameManager* flow = game::GameManager::Instance();
        if (flow != nullptr && engine::SceneManager::ActiveSceneName() == game::content::kPlayScene &&
            !flow->IsChanging && flow->GetPanelInGame() != nullptr) {
            flow->GetPanelInGame()->OnPlay();
            break;
        }
    }
    // Past the start: the camera has come down and the seekers have set off.
    for (int i = 0; i < 90; ++i) {
        Steer(i);
        Present(window);
    }
    return game::GameManager::Instance() != nullptr && game::GameManager::Instance()->LevelRunning();
}

// Argument: samples per pixel asked of the window.
void BM_BusiestLevelWindow(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Input::Clear();
    const bool byDefault = state.range(0) == engine::WindowOptions{}.msaaSamples;
    engine::Window window;
    if (!OpenWindow(state, window)) {
        return;
    }
    engine::Renderer& renderer = engine::Engine::GetService<engine::Renderer>();
    const bool running = StartLevel(window);
    renderer.FinishGpu();
    int frame = 0;
    double drawCalls = 0;
    double triangles = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        Steer(frame++);
        Present(window);
        drawCalls += renderer.lastFrameStats().drawCalls;
        triangles += renderer.lastFrameStats().triangles;
    }
    renderer.FinishGpu();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const double frames = static_cast<double>(state.iterations());
    if (window.msaaSamples() <= 1) {
        // Past the timed frames: one drawn in the overdraw view, read before its swap.
        renderer.ShowOverdraw(true);
        engine::Engine::Step(kFrame);
        engine::Picture counts;
        if (renderer.ReadFrame(counts)) {
            const engine::OverdrawCount c = engine::CountOverdraw(counts);
            state.counters["fragments_per_pixel"] = c.perPixel;
            state.counters["fragments_most"] = c.most;
        }
        window.SwapBuffers();
        renderer.ShowOverdraw(false);
    }
    state.counters["fps"] = frames / seconds;
    state.counters["ms_per_frame"] = seconds * 1000.0 / frames;
    state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / frames;
    state.counters["draw_calls"] = drawCalls / frames;
    state.counters["triangles"] = triangles / frames;
    state.counters["msaa"] = window.msaaSamples();
    state.SetLabel(std::string(running ? "level 50, running" : "level 50 did not start") +
                   (byDefault ? ", the default" : ""));
    engine::Engine::SendQuit();
    engine::Engine::Reset();
    engine::SettingsStore::Close();
    game::Enemy::s_BlindForDebug = false;
    window.Close();
}
// 4: what the window always asked for before the default was measured.
BENCHMARK(BM_BusiestLevelWindow)
    ->ArgName("msaa")
    ->Arg(4)
    ->Arg(2)
    ->Arg(0)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// Argument: samples per pixel asked of the window. Nothing drawn: a camera whose opaque background is the
// screen's clear.
void BM_EmptyWindow(benchmark::State& state) {
    engine::Engine::Reset();
    engine::Window window;
    if (!OpenWindow(state, window)) {
        return;
    }
    engine::Renderer& renderer = engine::Engine::GetService<engine::Renderer>();
    engine::GameObject::Create("Camera")->AddComponent<engine::Camera>()->backgroundColor =
        engine::Color(0.5f, 0.7f, 0.9f, 1.0f);
    for (int i = 0; i < 30; ++i) {
        Present(window);
    }
    renderer.FinishGpu();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        Present(window);
    }
    renderer.FinishGpu();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames / seconds;
    state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 / frames;
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
    state.counters["msaa"] = window.msaaSamples();
    engine::Engine::Reset();
    window.Close();
}
BENCHMARK(BM_EmptyWindow)
    ->ArgName("msaa")
    ->Arg(4)
    ->Arg(0)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
