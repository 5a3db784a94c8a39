// Seekers in the busiest level (level 50: eight of them, every kind, with a sentry and a guard): whole
// headless frames with every seeker patrolling or chasing, the sentry turning, the guard walking and every
// cone and fan drawn; the same frames without the seekers, and without the sentry and guard (the
// differences are their shares of the 11.1 ms frame); and the pieces alone: one cone's redraw, one sentry
// fan's redraw, one sight-and-wall test. A steady frame should not allocate.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "game/content/LevelContent.h"
#include "game/content/PlayContent.h"
#include "game/content/SeekerContent.h"
#include "game/core/EventManager2.h"
#include "game/core/Managers.h"
#include "game/core/Tuning.h"
#include "game/enemy/AIConeDetection.h"
#include "game/enemy/E_ChaseState.h"
#include "game/enemy/E_PatrolState.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/Enemy1.h"
#include "game/enemy/FieldOfView.h"
#include "game/enemy/PatrolSight.h"
#include "game/enemy/SeekerTuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/MapController.h"
#include "game/level/SimplePool.h"
#include "game/player/Character.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 90.0f;
constexpr double kBudgetSeconds = 1.0 / 90.0;
constexpr int kBusiestLevel = 50;

class Level {
  public:
    explicit Level(bool withSeekers, bool withPatrols = true) {
        engine::Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        engine::Resources::SetAssetRoot(LURKABOUT_BENCH_ASSETS);
        game::Tuning::Load();
        game::SeekerTuning::Reload();
        engine::Random::InitState(50);
        engine::SettingsStore::Options options;
        options.directory = dir_.path();
        engine::SettingsStore::Open(options);
        game::content::RegisterSeekerContent();
        game::content::RegisterPlayContent();
        game::content::RegisterLevelContent();
        engine::GameObject* root = engine::GameObject::Create("Managers");
        root->AddComponent<game::Managers>();
        root->AddComponent<game::EventManager2>();
        flow_ = root->AddComponent<game::GameManager>();
        game::LevelLinks::GetLevel = [] { return kBusiestLevel; };
        world_ =
            engine::GameObject::Create("InGameObjectsManager")->AddComponent<game::InGameObjectsManager>();
        world_->LoadMap(kBusiestLevel);
        flow_->StartLevel();
        if (withSeekers) {
            world_->m_Map->SpawnEnemies();
        }
        for (const auto& ref : world_->m_Enemies) {
            if (auto* e = dynamic_cast<game::Enemy*>(ref.Get())) {
                seekers_.push_back(e);
            }
        }
        hider_ = engine::RefCast<game::Character>(world_->m_Char).Get();
        // One seeker has the hider close in front of it (a chase that never completes, so its sight and wall
        // tests and its tint run every frame); the others walk their legs.
        for (game::Enemy* e : seekers_) {
            e->m_CatchTimeMax = 1e9f;
        }
        // The sentries and guards watch and move all the while, but never end the level either.
        for (game::PatrolSight* p : engine::FindObjectsOfType<game::PatrolSight>()) {
            p->m_CatchTimeMax = 1e9f;
            if (withPatrols) {
                patrols_.push_back(p);
            } else {
                p->gameObject().SetActive(false);
            }
        }
        if (seekers_.size() >= 2 && hider_ != nullptr) {
            for (std::size_t i = 0; i < seekers_.size() && watcher_ == nullptr; ++i) {
                if (dynamic_cast<game::Enemy1*>(seekers_[i]) != nullptr) {
                    continue;  // the zombie would end the level at once
                }
                engine::Transform& t = seekers_[i]->transform();
                engine::NavMeshHit hit;
                if (engine::NavMesh::SamplePosition(t.position() + t.forward() * 2.0f, hit, 0.3f,
                                                    engine::NavMesh::AllAreas)) {
                    hider_->transform().SetPosition(hit.position);
                    bool zombieSees = false;
                    for (game::Enemy* z : seekers_) {
                        zombieSees =
                            zombieSees || (dynamic_cast<game::Enemy1*>(z) != nullptr && z->CanSeePlayer());
                    }
                    if (seekers_[i]->CanSeePlayer() && !zombieSees) {
                        watcher_ = seekers_[i];
                    }
                }
            }
        }
        // Settle: the first frames make the pools of tweens, routes and meters, and the first chases grow the
        // tween pool to what the seekers chasing at once need (a quarter second of cone tints each). Twenty
        // seconds see every seeker set off and the watcher's chase under way.
        for (int i = 0; i < 90 * 20; ++i) {
            Frame();
        }
        // The store writes itself once a second of real time while the daily timer runs; its first write
        // sizes the text it reuses from then on.
        engine::SettingsStore::Get().Save();
    }
    ~Level() {
        engine::Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        engine::SettingsStore::Close();
    }

    void Frame() {
        for (game::Enemy* e : seekers_) {
            // Nobody rests: idle seekers set off on a leg, and those near the hider keep chasing.
            if (e->m_EnemyState == game::EnemyState::IDLE) {
                e->ChangeState(game::E_PatrolState::Instance());
            }
        }
        engine::Engine::Step(kFrame);
    }

    int Chasing() const {
        int n = 0;
        for (const game::Enemy* e : seekers_) {
            n += e->m_EnemyState == game::EnemyState::CHASE ? 1 : 0;
        }
        return n;
    }
    const std::vector<game::Enemy*>& seekers() const { return seekers_; }
    const std::vector<game::PatrolSight*>& patrols() const { return patrols_; }
    game::Character* hider() const { return hider_; }
    // The seeker that has the hider in sight (or the first one).
    game::Enemy* watcher() const { return watcher_ != nullptr ? watcher_ : seekers_.front(); }

  private:
    testutil::TempDir dir_;
    game::GameManager* flow_ = nullptr;
    game::InGameObjectsManager* world_ = nullptr;
    std::vector<game::Enemy*> seekers_;
    std::vector<game::PatrolSight*> patrols_;
    game::Character* hider_ = nullptr;
    game::Enemy* watcher_ = nullptr;
};

void ReportFrame(benchmark::State& state, const bench::AllocScope& allocs) {
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs.Since()) / iterations);
}

// The frame's share of the 11.1 ms budget, in percent, from the wall-clock time of the timed loop.
void Budget(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["budget%"] = seconds / static_cast<double>(state.iterations()) / kBudgetSeconds * 100.0;
}

void BM_BusiestLevelFrame(benchmark::State& state) {
    Level level(true);
    int chasing = 0;
    const bench::AllocScope allocs;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        level.Frame();
        chasing += level.Chasing();
    }
    ReportFrame(state, allocs);  // first: the counters' own map entries are allocations too
    Budget(state, start);
    state.counters["seekers"] = static_cast<double>(level.seekers().size());
    state.counters["patrols"] = static_cast<double>(level.patrols().size());
    state.counters["chasing"] = static_cast<double>(chasing) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMicrosecond);

// The same frames without the seekers (argument 0) or without the sentry and guard (argument 1).
void BM_BusiestLevelFrameWithout(benchmark::State& state) {
    const bool seekers = state.range(0) == 0;
    Level level(!seekers, seekers);
    const bench::AllocScope allocs;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        level.Frame();
    }
    ReportFrame(state, allocs);  // first: the counters' own map entries are allocations too
    Budget(state, start);
    state.SetLabel(seekers ? "without seekers" : "without sentries and guards");
}
BENCHMARK(BM_BusiestLevelFrameWithout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One redraw of the first patrol's sharp-edged fan, with its corner searches.
void BM_PatrolFanRedraw(benchmark::State& state) {
    Level level(true);
    if (level.patrols().empty()) {
        state.SkipWithError("the level has no sentry or guard");
        return;
    }
    game::FieldOfView* fan = level.patrols().front()->m_View.Get();
    fan->DrawFieldOfView();
    const bench::AllocScope allocs;
    for (auto _ : state) {
        fan->DrawFieldOfView();
    }
    ReportFrame(state, allocs);
    state.counters["points"] = static_cast<double>(fan->ViewPoints().size());
}
BENCHMARK(BM_PatrolFanRedraw)->Unit(benchmark::kMicrosecond);

void BM_ConeRedraw(benchmark::State& state) {
    Level level(true);
    game::AIConeDetection* cone = level.seekers()[0]->m_FOV.Get();
    const bench::AllocScope allocs;
    for (auto _ : state) {
        cone->UpdateAIConeDetection();
        benchmark::DoNotOptimize(cone->m_vVertices.data());
    }
    ReportFrame(state, allocs);
    state.counters["rays"] = static_cast<double>(cone->m_iConeVisibilityPrecision + 1);
}
BENCHMARK(BM_ConeRedraw)->Unit(benchmark::kMicrosecond);

void BM_SightAndWallTest(benchmark::State& state) {
    Level level(true);
    game::Enemy* e = level.watcher();
    // The hider two steps from it, where it has walked from, and the seeker turned to it.
    engine::Transform& t = e->transform();
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(t.position() - t.forward() * 2.0f, hit, 0.5f,
                                        engine::NavMesh::AllAreas)) {
        level.hider()->transform().SetPosition(hit.position);
        t.LookAt(Vec3(hit.position.x, t.position().y, hit.position.z));
    }
    int seen = 0;
    const bench::AllocScope allocs;
    for (auto _ : state) {
        const bool sees = e->CanSeePlayer() && !e->IsThroughWall();
        seen += sees ? 1 : 0;
        benchmark::DoNotOptimize(sees);
    }
    ReportFrame(state, allocs);
    state.counters["seen"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SightAndWallTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
