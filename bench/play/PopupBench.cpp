// One frame with the win popup open: the popup laid out and drawn over the level, the character posing on
// the preview stage and drawn into its picture, fifteen coins in the air. Headless (the null renderer: the
// stage is counted, nothing drawn) and with graphics (SDL's offscreen driver when there is no display; the
// GPU is waited for, so the frame's whole cost is measured). Every 90 frames a fresh burst is sent off
// outside the measured frames, so all fifteen coins are always flying. With preview:0 the stage is removed,
// to tell its share. Reported: the frame's share of the 11.1 ms budget, allocations per steady frame (target:
// none) and per burst. And the character shop's grid scrolling with the preview drawn, measured the same ways.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/ScrollList.h"
#include "game/content/AdsContent.h"
#include "game/content/LevelContent.h"
#include "game/content/PlayContent.h"
#include "game/core/EventManager.h"
#include "game/core/EventManager2.h"
#include "game/core/Managers.h"
#include "game/core/Tuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/profile/ProfileBoot.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/hud/PanelInGame.h"
#include "game/ui/pictures/CharacterPortraits.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/popups/PopupWin.h"
#include "game/ui/shop/PopupOutfit.h"
#include "game/ui/shop/UICharacterOutfit.h"
#include "AllocCounter.h"

namespace {

constexpr float kFrame = 1.0f / 90.0f;
constexpr double kBudgetMs = 1000.0 / 90.0;
engine::Window* g_window = nullptr;

void BuildBoot() {
    engine::GameObject* root = engine::GameObject::Create("Managers");
    root->AddComponent<game::Managers>();
    root->AddComponent<game::EventManager2>();
    game::CreateProfileManagers();
    game::content::AddPersistentManagers(*root);
    game::content::AddAdsManager();
}

void Step(bool graphics) {
    if (graphics) {
        g_window->PumpEvents();
    }
    engine::Engine::Step(kFrame);
    if (graphics) {
        engine::Engine::GetService<engine::Renderer>().FinishGpu();
        g_window->SwapBuffers();
    }
}

// Boots into `level`'s home screen; with `play`, presses play there and steps until the level runs.
void Boot(bool graphics, int level, bool play) {
    engine::Resources::SetAssetRoot(LURKABOUT_BENCH_ASSETS);
    game::Tuning::Load();
    engine::SettingsStore::Open({});  // memory only
    game::content::RegisterPlayContent();
    game::content::RegisterLevelContent();
    engine::SceneManager::Register("Boot", BuildBoot);
    engine::SceneManager::LoadScene("Boot");
    game::ProfileManager::SetLevel(level);
    for (int i = 0; i < 90 * 20 && !game::GameManager::Instance()->LevelRunning(); ++i) {
        Step(graphics);
        game::GameManager* flow = game::GameManager::Instance();
        game::PanelInGame* hud = flow->GetPanelInGame();
        if (engine::SceneManager::ActiveSceneName() == game::content::kPlayScene && !flow->IsChanging &&
            hud != nullptr && hud->g_Play && hud->g_Play->activeInHierarchy()) {
            if (!play) {
                return;
            }
            hud->OnPlay();
        }
    }
}

// Boots into level 3, plays it a moment and wins it; the win popup once it has faded in, or nullptr.
game::PopupWin* OpenWinPopup(bool graphics) {
    Boot(graphics, 3, /*play=*/true);
    game::GameManager::Instance()->EndLevel(game::GameEvent::CHAR_WIN);
    for (int i = 0; i < 90 * 3; ++i) {
        Step(graphics);
    }
    game::UICanvas* popup = game::GUIManager::Instance()->GetCurrentPopup();
    return dynamic_cast<game::PopupWin*>(popup);
}

void Burst(game::PopupWin& popup) {
    game::InGameObjectsManager::Instance()->RemoveEffectFlyer();
    popup.SpawnGoldEffect();
}

void BM_WinPopupFrame(benchmark::State& state) {
    const bool graphics = state.range(0) != 0;
    const bool preview = state.range(1) != 0;
    engine::Engine::Reset();
    engine::Input::Clear();
    if (graphics && !engine::Engine::GetService<engine::Renderer>().InitGraphics()) {
        state.SkipWithError("no graphics");
        return;
    }
    game::PopupWin* popup = OpenWinPopup(graphics);
    if (popup == nullptr) {
        state.SkipWithError("the win popup did not open");
        return;
    }
    if (!preview) {
        // The same frame without the stage, to tell its share.
        game::MiniCharacterStudio::Instance()->DestroyChar();
    }
    // Warm up: two bursts' worth of frames, so pools, lists and pictures have the sizes they keep.
    for (int i = 0; i < 180; ++i) {
        if (i % 90 == 0) {
            Burst(*popup);
        }
        Step(graphics);
    }
    std::uint64_t allocs = 0;
    std::uint64_t burstAllocs = 0;
    std::uint64_t bursts = 0;
    std::uint64_t frames = 0;
    std::uint64_t flying = 0;
    double seconds = 0;
    for (auto _ : state) {
        if (frames % 90 == 0) {
            state.PauseTiming();
            const bench::AllocScope scope;
            Burst(*popup);
            burstAllocs += scope.Since();
            ++bursts;
            state.ResumeTiming();
        }
        flying += game::InGameObjectsManager::Instance()->m_IEffectFlyer.size();
        const bench::AllocScope scope;
        const auto start = std::chrono::steady_clock::now();
        Step(graphics);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocs += scope.Since();
        ++frames;
    }
    const double ms = seconds * 1000.0 / static_cast<double>(frames);
    state.counters["budget_share_pct"] = ms / kBudgetMs * 100.0;
    state.counters["frame_ms"] = ms;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["allocs_per_burst"] = static_cast<double>(burstAllocs) / static_cast<double>(bursts);
    state.counters["coins_flying"] = static_cast<double>(flying) / static_cast<double>(frames);
    const engine::RenderTexture* stage = game::MiniCharacterStudio::Instance()->renderTexture();
    state.counters["stage_samples"] = stage != nullptr ? stage->samples() : -1;
    state.counters["stage_px"] = stage != nullptr ? stage->width() : -1;
    state.SetLabel(graphics ? std::string("GLES, driver ") + g_window->videoDriver() : "headless");
    engine::Engine::GetService<engine::Renderer>().ShutdownGraphics();
    engine::Engine::Reset();
    engine::SettingsStore::Close();
}
BENCHMARK(BM_WinPopupFrame)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->ArgNames({"graphics", "preview"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One frame of the shop while its card grid scrolls (a finger's worth of travel each frame, back and forth
// over the whole list), the viewed character posing on the preview stage. Measured once the cards'
// pictures have been taken, which happens once per process.
void BM_ShopScrollFrame(benchmark::State& state) {
    const bool graphics = state.range(0) != 0;
    engine::Engine::Reset();
    engine::Input::Clear();
    if (graphics && !engine::Engine::GetService<engine::Renderer>().InitGraphics()) {
        state.SkipWithError("no graphics");
        return;
    }
    Boot(graphics, 2, /*play=*/false);
    game::PopupCaller::OpenOutfitPopup(false);
    for (int i = 0; i < 90 * 2 || (!game::CharacterPortraits::Ready() && i < 90 * 10); ++i) {
        Step(graphics);
    }
    auto* shop = dynamic_cast<game::PopupOutfit*>(game::PopupCaller::GetOutfitPopup());
    engine::ScrollList* list = shop != nullptr && shop->m_UICharacterOutfit
                                   ? shop->m_UICharacterOutfit->m_ScrollList.Get()
                                   : nullptr;
    if (list == nullptr || !game::CharacterPortraits::Ready()) {
        state.SkipWithError("the shop did not open with its pictures");
        return;
    }
    constexpr float kTravel = 24;  // canvas units a frame
    float position = 0;
    float direction = 1;
    auto scroll = [&] {
        position += direction * kTravel;
        if (position >= list->maxScroll() || position <= 0) {
            direction = -direction;
        }
        list->SetScrollPosition(position);
    };
    // Warm up: the list once down and back, so every row has been shown.
    for (int i = 0; i < 2 * static_cast<int>(list->maxScroll() / kTravel) + 4; ++i) {
        scroll();
        Step(graphics);
    }
    std::uint64_t allocs = 0;
    std::uint64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        scroll();
        const bench::AllocScope scope;
        const auto start = std::chrono::steady_clock::now();
        Step(graphics);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocs += scope.Since();
        ++frames;
    }
    const double ms = seconds * 1000.0 / static_cast<double>(frames);
    state.counters["budget_share_pct"] = ms / kBudgetMs * 100.0;
    state.counters["frame_ms"] = ms;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.SetLabel(graphics ? std::string("GLES, driver ") + g_window->videoDriver() : "headless");
    engine::Engine::GetService<engine::Renderer>().ShutdownGraphics();
    engine::Engine::Reset();
    engine::SettingsStore::Close();
}
BENCHMARK(BM_ShopScrollFrame)->Arg(0)->Arg(1)->ArgName("graphics")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::Window window;
    engine::WindowOptions o;
    o.title = "Lurkabout benchmark";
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
