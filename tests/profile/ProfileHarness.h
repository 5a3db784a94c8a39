#pragma once
// A headless game for the profile and services tests: a temporary data folder holding the settings store
// (and the notification ledger beside it), the shipped assets, a wall clock moved by hand, and a way to
// close the game and start it again on the same folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "game/core/EventManager2.h"
#include "game/core/Managers.h"
#include "game/profile/WallClock.h"
#include "tests/support/TempDir.h"

namespace testutil {

// A calendar clock that only moves when told to.
class ManualClock {
  public:
    // 2025-03-01 09:30:00 UTC, an arbitrary but fixed start.
    static constexpr std::int64_t kStartUnixSeconds = 1'740'821'400;

    ManualClock() : now_(std::chrono::seconds(kStartUnixSeconds)) {
        game::WallClock::SetSource([this] { return now_; });
    }
    ~ManualClock() { game::WallClock::SetSource({}); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(double seconds) {
        now_ += std::chrono::duration_cast<game::WallClock::TimePoint::duration>(
            std::chrono::duration<double>(seconds));
    }
    game::WallClock::TimePoint Now() const { return now_; }
    std::int64_t Ticks() const { return game::WallClock::ToTicks(now_); }

  private:
    game::WallClock::TimePoint now_;
};

// Engine reset, store in a temporary folder, shipped assets, manual clock, captured log.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        OpenStore();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::SettingsStore::Close();
    }

    void OpenStore() {
        engine::SettingsStore::Options options;
        options.directory = dir_.path();
        store_ = &engine::SettingsStore::Open(std::move(options));
    }
    engine::SettingsStore& Store() { return *store_; }

    // The persistent root with the text-keyed bus, as the boot scene makes it.
    static engine::GameObject* CreateRoot() {
        engine::GameObject* root = engine::GameObject::Create("Managers");
        root->AddComponent<game::Managers>();
        root->AddComponent<game::EventManager2>();
        return root;
    }

    // The game closes (quit: everything saves, the store reaches the disk) and its process ends; a new one
    // opens the same data folder. Only what was on disk survives.
    void Restart() {
        engine::Engine::SendQuit();
        engine::Engine::Reset();
        engine::SettingsStore::Close();
        OpenStore();
    }

    static void Frames(int n, float dt = 1.0f / 90) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(dt);
        }
    }

    TempDir dir_;
    ManualClock clock_;
    engine::LogCapture log_;
    engine::SettingsStore* store_ = nullptr;
};

}  // namespace testutil
