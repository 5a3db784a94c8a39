// Renderer benchmarks: a level-like scene at 540 × 960 (frames per second, draw calls, allocations per
// frame), the same scene headless, the cones' per-frame refill, the overlay, and the window's frame pacing.
// Run under Xvfb (xvfb-run -a bench_render) for a real X window; with no display the window falls back to
// SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Render.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 90.0f;
Window* g_window = nullptr;

// A seeker's cone, refilled every frame the way the vision cone component does it: p + 1 rays, 2p + 2
// vertices, 2p triangles, arrays reused.
struct Cone {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("cone");
    std::vector<Vec3> v;
    std::vector<int> t;
    std::vector<Vec3> n;
    Vec3 origin;
    float heading = 0;

    void Refill(float time) {
        constexpr int p = 20;
        v.resize(2 * p + 2);
        n.assign(2 * p + 2, axis::Up);
        t.resize(6 * p);
        const float h = heading + std::sin(time) * 0.6f;
        for (int k = 0; k <= p; ++k) {
            const float c = h + glm::radians(-45.0f + 90.0f * static_cast<float>(k) / p);
            const Vec3 d{std::sin(c), 0, std::cos(c)};
            const float reach = 4.0f + std::sin(time * 3.0f + static_cast<float>(k)) * 0.5f;
            v[static_cast<std::size_t>(2 * k)] = origin + d * 0.5f;
            v[static_cast<std::size_t>(2 * k + 1)] = origin + d * reach;
        }
        for (int k = 0; k < p; ++k) {
            const int c = 2 * k;
            const int i = 6 * k;
            const int tri[6] = {c, c + 3, c + 1, c + 2, c + 3, c};
            for (int j = 0; j < 6; ++j) {
                t[static_cast<std::size_t>(i + j)] = tri[j];
            }
        }
        mesh->Clear();
        mesh->SetVertices(v);
        mesh->SetTriangles(t);
        mesh->SetNormals(n);
        mesh->RecalculateNormals();
    }
};

struct Level {
    std::vector<Cone> cones;
    GameObject* camera = nullptr;
    GameObject* hider = nullptr;
    TextureId hudTexture = 0;
};

GameObject* Character(const Vec3& at, const Color& body, const Color& hat) {
    GameObject* root = GameObject::Create("Character");
    root->transform().SetPosition(at);
    root->AddComponent<BlobShadow>();
    GameObject* b = CreatePrimitive(PrimitiveType::Capsule, "Body", &root->transform(), body);
    b->transform().SetLocalPosition({0, 0.75f, 0});
    b->transform().SetLocalScale({0.8f, 0.75f, 0.8f});
    b->GetComponent<MeshRenderer>()->material().outlineWidth = 0.035f;
    for (float side : {-1.0f, 1.0f}) {
        GameObject* e = CreatePrimitive(PrimitiveType::Sphere, "Eye", &root->transform(), Color::White());
        e->transform().SetLocalPosition({0.16f * side, 1.15f, -0.3f});
        e->transform().SetLocalScale(Vec3(0.2f));
    }
    GameObject* h = CreatePrimitive(PrimitiveType::Cone, "Hat", &root->transform(), hat);
    h->transform().SetLocalPosition({0, 1.72f, 0});
    h->transform().SetLocalScale({0.55f, 0.45f, 0.55f});
    return root;
}

// A 16 × 24 map: every floor tile and wall block its own object, as the map loader makes them.
Level BuildLevel() {
    Level L;
    L.camera = GameObject::Create("Main Camera");
    L.camera->AddComponent<Camera>()->fieldOfView = 50;
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 24; ++z) {
            const bool edge = x == 0 || z == 0 || x == 15 || z == 23;
            const bool inner = (z % 6 == 3 && x > 2 && x < 11) || (x == 8 && z > 12 && z < 18);
            if (edge || inner) {
                GameObject* w = CreatePrimitive(PrimitiveType::Box, "Wall", nullptr, Color::Hex(0x7C8CD6));
                w->transform().SetPosition({static_cast<float>(x), 0.5f, static_cast<float>(z)});
            } else {
                const Color c = ((x + z) & 1) != 0 ? Color::Hex(0xD9ECF2) : Color::Hex(0xC8E1EA);
                GameObject* f = CreatePrimitive(PrimitiveType::Plane, "Floor", nullptr, c);
                f->transform().SetPosition({static_cast<float>(x), 0.0f, static_cast<float>(z)});
            }
        }
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* g = CreatePrimitive(PrimitiveType::Cylinder, "Gold", nullptr, Color::Hex(0xFFC83D));
        g->transform().SetPosition(
            {2.0f + static_cast<float>(i % 10), 0.3f, 2.0f + 2.0f * static_cast<float>(i / 10)});
        g->transform().SetLocalScale({0.4f, 0.05f, 0.4f});
        g->transform().SetEulerAngles({90, 0, 0});
    }
    L.hider = Character({7, 0, 3}, Color::Hex(0x4CD964), Color::Hex(0xFFD23F));
    Material coneMat;
    coneMat.color = Color(1, 1, 1, 0.45f);
    coneMat.unlit = true;
    coneMat.doubleSided = true;
    for (int i = 0; i < 6; ++i) {
        const Vec3 at{3.0f + 2.0f * static_cast<float>(i), 0, 8.0f + 2.5f * static_cast<float>(i % 3)};
        Character(at, Color::Hex(0xB06CFF), Color::Hex(0xFF6B6B));
        Cone c;
        c.origin = at + Vec3(0, 0.02f, 0);
        c.heading = glm::radians(180.0f + 30.0f * static_cast<float>(i));
        GameObject* o = GameObject::Create("Enemy_VisConeMesh");
        o->AddComponent<MeshFilter>(c.mesh);
        o->AddComponent<MeshRenderer>(coneMat);
        L.cones.push_back(std::move(c));
    }
    const std::vector<std::uint8_t> px(64 * 64 * 4, 255);
    L.hudTexture = Engine::GetService<Renderer>().overlay().CreateTexture(64, 64, px.data());
    return L;
}

// One frame of play: the hider runs, the camera follows, cones refill, the HUD is drawn.
void PlayFrame(Level& L, int frame) {
    const float t = static_cast<float>(frame) * kDt;
    L.hider->transform().SetPosition({7.0f + std::sin(t) * 3.0f, 0, 6.0f + std::cos(t * 0.7f) * 3.0f});
    const Vec3 p = L.hider->transform().position();
    L.camera->transform().SetPosition(p + Vec3(0, 10.5f, -8.5f));
    L.camera->transform().SetEulerAngles({52, 0, 0});
    for (Cone& c : L.cones) {
        c.Refill(t);
    }
    Engine::Step(kDt);
}

struct Hud final : Service {
    TextureId tex = 0;
    int Order() const override { return 1000; }
    void OnRender() override {
        Renderer2D& o = Engine::GetService<Renderer>().overlay();
        o.Begin();
        for (int i = 0; i < 40; ++i) {
            o.DrawTexturedQuad(tex, {10.0f + 12.0f * static_cast<float>(i), 900, 10, 40}, {}, Color::White(),
                               static_cast<float>(i));
        }
        o.End();
    }
};

void ReportFrame(benchmark::State& state, std::uint64_t allocs, std::uint64_t frames) {
    const RenderStats& st = Engine::GetService<Renderer>().lastFrameStats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["renderers"] = st.renderersDrawn;
    state.counters["culled"] = st.renderersCulled;
    state.counters["triangles"] = st.triangles;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<std::uint64_t>(frames, 1));
}

void BM_LevelFrame(benchmark::State& state) {
    Engine::Reset();
    const bool graphics = state.range(0) != 0;
    if (graphics && !Engine::GetService<Renderer>().InitGraphics()) {
        state.SkipWithError("no graphics");
        return;
    }
    Level L = BuildLevel();
    Engine::GetService<Hud>().tex = L.hudTexture;
    int frame = 0;
    auto run = [&] {
        if (graphics) {
            g_window->PumpEvents();
        }
        PlayFrame(L, frame++);
        if (graphics) {
            Engine::GetService<Renderer>().FinishGpu();
            g_window->SwapBuffers();
        }
    };
    for (int i = 0; i < 30; ++i) {  // warm up: uploads, list capacities, the window's first events
        run();
    }
    // Counted around each frame only: the benchmark loop itself allocates when it starts and stops.
    std::uint64_t allocs = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const bench::AllocScope scope;
        run();
        allocs += scope.Since();
        ++frames;
    }
    ReportFrame(state, allocs, frames);
    state.SetLabel(graphics ? std::string("GLES, driver ") + g_window->videoDriver() : "headless");
    Engine::GetService<Renderer>().ShutdownGraphics();
    Engine::Reset();
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(0)->ArgName("graphics")->Unit(benchmark::kMillisecond)->UseRealTime();

// The renderer's own CPU work for the level: collect, cull, sort, batch, upload; the GPU is not waited for.
void BM_LevelSubmit(benchmark::State& state) {
    Engine::Reset();
    if (!Engine::GetService<Renderer>().InitGraphics()) {
        state.SkipWithError("no graphics");
        return;
    }
    Level L = BuildLevel();
    Renderer& r = Engine::GetService<Renderer>();
    for (int frame = 0; frame < 30; ++frame) {
        PlayFrame(L, frame);
    }
    r.FinishGpu();
    std::uint64_t allocs = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const bench::AllocScope scope;
        r.RenderScene();
        allocs += scope.Since();
        ++frames;
        if (frames % 32 == 0) {
            state.PauseTiming();
            r.FinishGpu();  // keep the driver's queue short
            state.ResumeTiming();
        }
    }
    r.FinishGpu();
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    r.ShutdownGraphics();
    Engine::Reset();
}
BENCHMARK(BM_LevelSubmit)->Unit(benchmark::kMicrosecond);

void BM_ConeRefill(benchmark::State& state) {
    Cone c;
    c.origin = {0, 0, 0};
    c.Refill(0);
    std::uint64_t allocs = 0;
    float t = 0;
    for (auto _ : state) {
        const bench::AllocScope scope;
        c.Refill(t += kDt);
        allocs += scope.Since();
        benchmark::DoNotOptimize(c.mesh->version());
    }
    state.counters["allocs_per_refill"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ConeRefill);

// The window loop paced to 90 frames per second, with vsync off (0) and on (1): the real time per frame
// should be 11.1 ms while the CPU time stays small (it sleeps, it does not spin). A real display's refresh
// can only slow the loop down (to 60 on a 60 Hz screen); Xvfb has none.
void BM_FramePacing(benchmark::State& state) {
    Engine::Reset();
    Time::SetTargetFrameRate(90);
    const bool vsync = state.range(0) != 0;
    // A driver without swap control never waits for a refresh: "off" is what it does anyway.
    if (!g_window->SetVsync(vsync) && vsync) {
        state.SkipWithError("this driver has no vsync");
        return;
    }
    g_window->WaitForNextFrame();
    double worst = 0;
    for (auto _ : state) {
        g_window->PumpEvents();
        const float dt = g_window->WaitForNextFrame();
        worst = std::max(worst, static_cast<double>(dt));
        g_window->SwapBuffers();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["worst_frame_ms"] = worst * 1000.0;
    g_window->SetVsync(false);
    Engine::Reset();
}
BENCHMARK(BM_FramePacing)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("vsync")
    ->Iterations(180)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Window window;
    WindowOptions o;
    o.title = "Lurkabout benchmark";
    if (const char* s = std::getenv("BENCH_MSAA"))
        o.msaaSamples = std::atoi(s);
    if (!window.Open(o)) {
        return 1;
    }
    g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window = nullptr;
    window.Close();
    return 0;
}
