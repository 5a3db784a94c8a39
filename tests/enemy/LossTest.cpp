// The catch that loses a level, in the whole game: a seeker that keeps the hider in sight catches it, the
// level ends once (CHAR_SPOTTED), the hider dies, the HUD puts its play widgets away, and two seconds later
// the lose popup's stand-in retries the level, which starts again with fresh seekers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "game/autoplay/Autoplay.h"
#include "game/content/Boot.h"
#include "game/core/EventManager.h"
#include "game/core/Tuning.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/Enemy1.h"
#include "game/enemy/SeekerTuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/SimplePool.h"
#include "game/player/Character.h"
#include "game/ui/GUIManager.h"
#include "game/ui/hud/PanelInGame.h"
#include "game/ui/popups/PopupLose.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Vec3;

int g_spotted = 0;
void CountSpotted() {
    ++g_spotted;
}

class Loss : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        game::Enemy::s_BlindForDebug = false;
        engine::Input::Clear();
        engine::Screen::Set(540, 960);
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        game::Tuning::Load();
        game::SeekerTuning::Reload();
        engine::SettingsStore::Options options;
        options.directory = dir_.path();
        engine::SettingsStore::Open(options);
        g_spotted = 0;
        game::EventManager::AddListener(game::GameEvent::CHAR_SPOTTED, game::Listener::Of<&CountSpotted>());
    }
    void TearDown() override {
        game::EventManager::RemoveListener(game::GameEvent::CHAR_SPOTTED,
                                           game::Listener::Of<&CountSpotted>());
        engine::Engine::SendQuit();
        engine::Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        engine::Input::Clear();
        engine::Time::SetTimeScale(1);
        engine::SettingsStore::Close();
    }
    static bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 90.0f) {
            if (done()) {
                return true;
            }
            engine::Engine::Step(1.0f / 90.0f);
        }
        return done();
    }
    static std::vector<game::Enemy*> Seekers() {
        std::vector<game::Enemy*> out;
        for (const auto& ref : game::InGameObjectsManager::Instance()->m_Enemies) {
            if (auto* e = dynamic_cast<game::Enemy*>(ref.Get())) {
                out.push_back(e);
            }
        }
        return out;
    }
    static bool LevelRunningWithSeekers() {
        return game::GameManager::Instance()->LevelRunning() && !Seekers().empty();
    }
    testutil::TempDir dir_;
};

TEST_F(Loss, ACatchEndsTheLevelOnceTheHiderDiesAndTheLevelIsRetried) {
    engine::LogCapture log;
    game::content::RegisterAll();
    engine::SceneManager::LoadScene(game::content::kBootScene);
    // The bot presses play and then lets go of the stick: the test places the hider.
    game::autoplay::Configure(6, 6, 3);
    game::autoplay::SetSteeringHook([](const game::autoplay::SteeringQuery&) { return Vec3(0); });
    ASSERT_TRUE(StepUntil(LevelRunningWithSeekers, 30));
    auto* hider = engine::RefCast<game::Character>(game::InGameObjectsManager::Instance()->m_Char).Get();
    ASSERT_NE(hider, nullptr);
    const std::vector<game::Enemy*> first = Seekers();

    // In clear sight two steps in front of a seeker that chases, out of every zombie's way.
    game::Enemy* watcher = nullptr;
    for (game::Enemy* e : first) {
        if (dynamic_cast<game::Enemy1*>(e) != nullptr) {
            continue;
        }
        engine::NavMeshHit hit;
        if (!engine::NavMesh::SamplePosition(e->transform().position() + e->transform().forward() * 2.0f, hit,
                                             0.3f, engine::NavMesh::AllAreas)) {
            continue;
        }
        hider->transform().SetPosition(hit.position);
        bool zombieNear = false;
        for (game::Enemy* z : first) {
            zombieNear = zombieNear || (dynamic_cast<game::Enemy1*>(z) != nullptr &&
                                        glm::distance(z->transform().position(), hit.position) < 6.0f);
        }
        if (!zombieNear && e->CanSeePlayer()) {
            watcher = e;
            break;
        }
    }
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(StepUntil([&] { return g_spotted > 0; }, 3));
    EXPECT_EQ(watcher->m_EnemyState, game::EnemyState::CATCH);
    EXPECT_FALSE(game::GameManager::Instance()->LevelRunning());
    ASSERT_TRUE(StepUntil([&] { return hider->m_CharState == game::CharState::DIE; }, 0.2f))
        << "the hider dies";
    game::PanelInGame* hud = game::GameManager::Instance()->GetPanelInGame();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->g_Joystick->activeSelf()) << "the HUD puts the stick away";
    // The lunge lands on the hider and the seeker stays there; no second end of the level.
    StepUntil([] { return false; }, 1.0f);
    EXPECT_LT(glm::distance(watcher->transform().position(), hider->transform().position()), 0.6f);
    EXPECT_EQ(g_spotted, 1);

    // Two seconds after the loss the lose popup opens; its retry runs the level again, seekers anew.
    ASSERT_TRUE(StepUntil([&] { return log.Contains("PopupLose:"); }, 2.5f));
    StepUntil([] { return false; }, 0.3f);
    auto* lose = dynamic_cast<game::PopupLose*>(game::GUIManager::Instance()->GetCurrentPopup());
    ASSERT_NE(lose, nullptr);
    lose->btn_Retry->Click();
    ASSERT_TRUE(StepUntil(LevelRunningWithSeekers, 15));
    EXPECT_EQ(g_spotted, 1);
    for (game::Enemy* e : Seekers()) {
        EXPECT_EQ(e->m_EnemyState, game::EnemyState::IDLE) << e->gameObject().name();
        EXPECT_EQ(e->CatchFraction(), 0.0f);
    }
}

}  // namespace
