// One frame of a running level, headless: the hider running under the keyboard's joystick, the camera
// following, the HUD with its joystick laid out, the pick-ups spinning, physics stepping, the game flow
// counting its daily timer. Seekers are left out here (their own benchmark has them). Reported: allocations
// per frame (target: none in steady play) and the frame's share of the 11.1 ms budget at 90 frames a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "game/content/LevelContent.h"
#include "game/content/PlayContent.h"
#include "game/core/EventManager2.h"
#include "game/core/Managers.h"
#include "game/core/Tuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/PrefabManager.h"
#include "game/player/Character.h"
#include "game/profile/ProfileBoot.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/hud/PanelInGame.h"
#include "AllocCounter.h"

namespace {

constexpr float kFrame = 1.0f / 90.0f;
constexpr double kBudgetMs = 1000.0 / 90.0;

void BuildBoot() {
    engine::GameObject* root = engine::GameObject::Create("Managers");
    root->AddComponent<game::Managers>();
    root->AddComponent<game::EventManager2>();
    game::CreateProfileManagers();
    game::content::AddPersistentManagers(*root);
}

// Boots into `level` and starts it; false when it never got running.
bool StartLevel(int level) {
    engine::Engine::Reset();
    engine::Input::Clear();
    engine::Resources::SetAssetRoot(LURKABOUT_BENCH_ASSETS);
    game::Tuning::Load();
    engine::SettingsStore::Open({});  // memory only
    for (int n = 1; n <= game::PrefabManager::kEnemyPrefabCount; ++n) {
        engine::Resources::Register(game::PrefabManager::EnemyPrefabPath(n),
                                    engine::Template{"Enemy" + std::to_string(n), nullptr});
    }
    game::content::RegisterPlayContent();
    game::content::RegisterLevelContent();
    engine::SceneManager::Register("Boot", BuildBoot);
    engine::SceneManager::LoadScene("Boot");
    game::ProfileManager::SetLevel(level);
    for (int i = 0; i < 90 * 20; ++i) {
        engine::Engine::Step(kFrame);
        game::GameManager* flow = game::GameManager::Instance();
        if (engine::SceneManager::ActiveSceneName() == game::content::kPlayScene && !flow->IsChanging &&
            flow->GetPanelInGame() != nullptr) {
            flow->GetPanelInGame()->OnPlay();
            break;
        }
    }
    for (int i = 0; i < 120; ++i) {
        engine::Engine::Step(kFrame);
    }
    return game::GameManager::Instance()->LevelRunning();
}

// The keyboard turns the hider a quarter every second, so it runs about the start without leaving the level.
void Steer(int frame) {
    static constexpr engine::Key kKeys[] = {engine::Key::W, engine::Key::D, engine::Key::S, engine::Key::A};
    const int turn = (frame / 90) % 4;
    for (int k = 0; k < 4; ++k) {
        engine::Input::SetKey(kKeys[k], k == turn);
    }
}

void BM_RunningLevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    if (!StartLevel(level)) {
        state.SkipWithError("the level did not start");
        return;
    }
    int frame = 0;
    // Warm up: every pool, list and text has reached the size it keeps.
    for (; frame < 90 * 8; ++frame) {
        Steer(frame);
        engine::Engine::Step(kFrame);
    }
    // The store writes itself once a second of real time while the daily timer runs; its first write sizes
    // the text it reuses from then on.
    engine::SettingsStore::Get().Save();
    bench::AllocScope allocs;
    double seconds = 0;
    for (auto _ : state) {
        Steer(frame++);
        const auto start = std::chrono::steady_clock::now();
        engine::Engine::Step(kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs.Since()), benchmark::Counter::kAvgIterations);
    const double ms = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["budget_share_pct"] = ms / kBudgetMs * 100.0;
    const bool running = game::GameManager::Instance()->LevelRunning();
    state.SetLabel("level " + std::to_string(level) + (running ? ", running" : ", ended"));
    engine::Engine::Reset();
    engine::SettingsStore::Close();
}
// A first level, a bonus level rich in gold, and a late, large one.
BENCHMARK(BM_RunningLevelFrame)->Arg(1)->Arg(7)->Arg(45)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
