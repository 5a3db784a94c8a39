// The game's own heap over a play session: moving on through all fifty levels (each one's play scene loaded
// with its map and seekers, and a second of it played) must leave the heap no bigger than the largest level
// needs when played alone, give or take a tenth. Heap bytes are counted by engine/heap, the same on every
// run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/heap/HeapCounter.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "game/content/Boot.h"
#include "game/content/PlayContent.h"
#include "game/content/maps/MapLoader.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/SimplePool.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/hud/PanelInGame.h"

namespace {

using engine::HeapCounter;

constexpr int kLevels = 50;

class HeapSession : public ::testing::Test {
  protected:
    void TearDown() override { Close(); }

    // A fresh engine booted as the game boots: the persistent managers, then the play scene.
    void Open() {
        Close();
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        engine::Random::InitState(7);
        engine::SettingsStore::Open({});  // memory only
        game::content::RegisterAll();
        engine::SceneManager::LoadScene(game::content::kBootScene);
        Frames(10);
    }
    // The map cache lives as long as the process: each run starts without it, as a new process would.
    void Close() {
        game::content::MapLoader::ClearCache();
        engine::Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        engine::SettingsStore::Close();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(1.0f / 90.0f);
        }
    }
    // What moving on to a level does: the play scene loads again with the level's map and seekers, the
    // player presses play, and a second of the level runs.
    static void Play(int level) {
        game::ProfileManager::SetLevel(level);
        game::GameManager::Instance()->ChangeToPlayScene(false);
        for (int i = 0; i < 90 * 20; ++i) {
            engine::Engine::Step(1.0f / 90.0f);
            game::GameManager* flow = game::GameManager::Instance();
            const auto* world = engine::FindObjectOfType<game::InGameObjectsManager>();
            if (flow != nullptr && world != nullptr && world->m_LoadedLevel == level &&
                engine::SceneManager::ActiveSceneName() == game::content::kPlayScene && !flow->IsChanging &&
                flow->GetPanelInGame() != nullptr) {
                flow->GetPanelInGame()->OnPlay();
                break;
            }
        }
        const auto* world = engine::FindObjectOfType<game::InGameObjectsManager>();
        ASSERT_TRUE(world != nullptr && world->m_LoadedLevel == level)
            << "level " << level << " never loaded";
        Frames(90);
    }
};

TEST_F(HeapSession, FiftyLevelsInARowPeakNoHigherThanTheLargestLevelAlone) {
    // Each level alone, from a fresh engine: the largest level's peak is the bar.
    std::int64_t largestAlone = 0;
    int largest = 0;
    for (int level = 1; level <= kLevels; ++level) {
        Open();
        HeapCounter::ResetPeak();
        Play(level);
        if (HeapCounter::PeakBytes() > largestAlone) {
            largestAlone = HeapCounter::PeakBytes();
            largest = level;
        }
    }
    // The session: one engine, level after level.
    Open();
    HeapCounter::ResetPeak();
    Play(1);
    const std::int64_t afterOne = HeapCounter::PeakBytes();
    for (int level = 2; level <= kLevels; ++level) {
        Play(level);
    }
    const std::int64_t afterFifty = HeapCounter::PeakBytes();
    std::printf("heap peak: level %d alone %.2f MB; session after level 1 %.2f MB, after level 50 %.2f MB\n",
                largest, largestAlone / 1e6, afterOne / 1e6, afterFifty / 1e6);
    RecordProperty("largest_level_alone_bytes", std::to_string(largestAlone));
    RecordProperty("session_after_1_bytes", std::to_string(afterOne));
    RecordProperty("session_after_50_bytes", std::to_string(afterFifty));
    EXPECT_LE(afterFifty, largestAlone + largestAlone / 10)
        << "the session keeps what earlier levels needed (largest alone: level " << largest << ")";
}

}  // namespace
