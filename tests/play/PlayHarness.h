#pragma once
// The headless harness of the play loop: a fresh engine, settings store and content for each test, the first
// scene built the way the game builds it, and frames stepped at the game's 90 per second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/content/AdsContent.h"
#include "game/content/LevelContent.h"
#include "game/content/PlayContent.h"
#include "game/core/EventManager2.h"
#include "game/core/Managers.h"
#include "game/core/Tuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/player/CamController.h"
#include "game/player/Character.h"
#include "game/profile/ProfileBoot.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/hud/PanelInGame.h"
#include "game/ui/tutorial/TutorialManager.h"
#include "tests/support/TempDir.h"

namespace playtest {

inline constexpr float kFrame = 1.0f / 90.0f;

using testutil::TempDir;

// The first scene as the game has it: the persistent root with the text-keyed bus, the profile's managers,
// then the play loop's managers.
inline void BuildBoot() {
    engine::GameObject* root = engine::GameObject::Create("Managers");
    root->AddComponent<game::Managers>();
    root->AddComponent<game::EventManager2>();
    game::CreateProfileManagers();
    game::content::AddPersistentManagers(*root);
    game::content::AddAdsManager();
}

class PlayHarness : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Input::Clear();
        engine::Screen::Set(540, 960);
        engine::Screen::SetSafeInsets({});
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        game::Tuning::Load();
        // A new start: no lesson put off by an earlier one.
        game::TutorialManager::OfferAgain();
        OpenStore();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Input::Clear();
        engine::Time::SetTimeScale(1);
        engine::SettingsStore::Close();
    }

    void OpenStore() {
        engine::SettingsStore::Options options;
        options.directory = dataDir_.path();
        engine::SettingsStore::Open(options);
    }

    // Registers the content and loads the first scene, as a process start does.
    void Boot() {
        game::content::RegisterPlayContent();
        game::content::RegisterLevelContent();
        engine::SceneManager::Register("Boot", BuildBoot);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
    }

    // Quits and starts again on the same data folder.
    void Restart() {
        engine::Engine::SendQuit();
        engine::Engine::Reset();
        engine::Input::Clear();
        engine::Time::SetTimeScale(1);
        engine::SettingsStore::Close();
        OpenStore();
        Boot();
    }

    static void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(dt);
        }
    }
    static void Seconds(float s, float dt = kFrame) { Frames(static_cast<int>(s / dt + 0.5f), dt); }
    // Steps until the condition holds; false after `limit` seconds.
    static bool StepUntil(const std::function<bool()>& done, float limit, float dt = kFrame) {
        for (float t = 0; t < limit; t += dt) {
            if (done()) {
                return true;
            }
            engine::Engine::Step(dt);
        }
        return done();
    }

    // A finger down on the middle of the button, and up again the next frame: the tap routing a player's
    // finger goes through.
    static void Tap(engine::Button* button) { Tap(button->gameObject()); }
    static void Tap(engine::GameObject& target) { TapAt(engine::RectOf(target).ScreenRect().center()); }
    static void TapAt(engine::Vec2 at) {
        engine::Input::PushTouch({3, at, engine::TouchPhase::Began});
        Frames(1);
        engine::Input::PushTouch({3, at, engine::TouchPhase::Ended});
        Frames(1);
        engine::Input::BeginFrame();
    }

    static game::GameManager* Flow() { return game::GameManager::Instance(); }
    static game::PanelInGame* Hud() { return engine::FindObjectOfType<game::PanelInGame>(); }
    static game::Character* Hider() { return engine::FindObjectOfType<game::Character>(); }
    // The play scene is up with its map, and no change is running.
    static bool PlaySceneReady() {
        game::GameManager* flow = game::GameManager::Instance();
        return engine::SceneManager::ActiveSceneName() == game::content::kPlayScene && !flow->IsChanging &&
               flow->GetPanelInGame() != nullptr && Hider() != nullptr;
    }

    TempDir dataDir_;
};

}  // namespace playtest
