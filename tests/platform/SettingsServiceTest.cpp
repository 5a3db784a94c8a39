// The process-wide store inside the frame loop: ticks from frames, saves on pause, focus loss and quit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"
#include "engine/platform/SettingsService.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"

using engine::Engine;
using engine::SettingsStore;
using testutil::TempDir;

namespace {

// Saves its state from the application events, as the game's managers do.
class SavesOnEvents : public engine::Component {
  public:
    void OnApplicationPause(bool paused) override {
        SettingsStore::Get().SetString("pause", paused ? "paused" : "resumed");
    }
    void OnApplicationFocus(bool focused) override {
        SettingsStore::Get().SetString("focus", focused ? "gained" : "lost");
    }
    void OnApplicationQuit() override { SettingsStore::Get().SetString("quit", "yes"); }
};

class SettingsServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        SettingsStore::Options o;
        o.directory = dir_.path();
        o.clock = [this] { return now_; };
        store_ = &SettingsStore::Open(std::move(o));
    }
    void TearDown() override {
        SettingsStore::Close();
        Engine::Reset();
    }

    nlohmann::json OnDisk() const {
        return nlohmann::json::parse(testutil::ReadFile(dir_ / "settings.json"), nullptr, false);
    }
    // One frame of `dt` seconds, with the store's clock moved alike.
    void Frame(double dt) {
        now_ += dt;
        Engine::Step(static_cast<float>(dt));
    }

    TempDir dir_;
    engine::LogCapture log_;
    double now_ = 0.0;
    SettingsStore* store_ = nullptr;
};

}  // namespace

TEST_F(SettingsServiceTest, FramesSaveAChangeOnceItIsASecondOld) {
    EXPECT_TRUE(engine::SettingsService::Exists());
    // Eighths of a second add up exactly, so the second is reached on the eighth frame and not before.
    for (int i = 0; i < 7; ++i) {
        store_->SetInt("frame", i);
        Frame(0.125);
    }
    EXPECT_EQ(store_->DiskWriteCount(), 0u);
    store_->SetInt("frame", 7);
    Frame(0.125);
    EXPECT_EQ(store_->DiskWriteCount(), 1u);
    EXPECT_EQ(OnDisk()["ints"]["frame"], 7);
}

TEST_F(SettingsServiceTest, PauseFocusLossAndQuitSaveAtOnceWithWhatComponentsWroteThen) {
    engine::GameObject::Create("Managers")->AddComponent<SavesOnEvents>();
    Frame(0.01);

    Engine::SendPause(true);
    EXPECT_EQ(store_->DiskWriteCount(), 1u);
    EXPECT_EQ(OnDisk()["strings"]["pause"], "paused");

    // Coming back saves nothing by itself; the change waits for the one-second rule.
    Engine::SendPause(false);
    EXPECT_EQ(store_->DiskWriteCount(), 1u);
    EXPECT_TRUE(store_->IsDirty());

    Engine::SendFocus(false);
    EXPECT_EQ(store_->DiskWriteCount(), 2u);
    EXPECT_EQ(OnDisk()["strings"]["focus"], "lost");
    Engine::SendFocus(true);
    EXPECT_EQ(store_->DiskWriteCount(), 2u);

    Engine::SendQuit();
    EXPECT_FALSE(store_->IsDirty());
    EXPECT_EQ(OnDisk()["strings"]["quit"], "yes");
    EXPECT_EQ(OnDisk()["strings"]["focus"], "gained");
}

TEST_F(SettingsServiceTest, AfterAnEngineResetTheStoreIsHookedUpAgain) {
    Engine::Reset();
    EXPECT_FALSE(engine::SettingsService::Exists());
    SettingsStore::Get().SetInt("Music", 0);
    EXPECT_TRUE(engine::SettingsService::Exists());
    Engine::SendPause(true);
    EXPECT_EQ(OnDisk()["ints"]["Music"], 0);
}

TEST_F(SettingsServiceTest, WithNoStoreOpenTheServiceDoesNothing) {
    SettingsStore::Close();
    Frame(2.0);
    Engine::SendPause(true);
    Engine::SendQuit();
    EXPECT_EQ(SettingsStore::Current(), nullptr);
    EXPECT_TRUE(dir_.List().empty());
}
