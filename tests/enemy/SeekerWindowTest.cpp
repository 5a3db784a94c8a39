// Seekers in a running level in a real GLES window (SDL's offscreen driver when there is no display): their
// cones lie on the floor, and the one that has the hider in sight turns towards red while its meter fills;
// and a level's sentry, its sharp-edged fan cut where a wall's corner stands in it, beside a guard on its
// beat. The pictures are kept in the build tree (seeker_shots/) for a look by eye.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Runtime.h"
#include "game/autoplay/Autoplay.h"
#include "game/content/Boot.h"
#include "game/core/Tuning.h"
#include "game/enemy/AIConeDetection.h"
#include "game/enemy/AIDynamicPatrolling.h"
#include "game/enemy/CatchMeter.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/Enemy1.h"
#include "game/enemy/FieldOfView.h"
#include "game/enemy/PatrolSight.h"
#include "game/enemy/SeekerTuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/SimplePool.h"
#include "game/player/CamController.h"
#include "game/player/Character.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::Picture;
using engine::Vec3;

class SeekerWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        game::Enemy::s_BlindForDebug = false;
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        game::Tuning::Load();
        game::SeekerTuning::Reload();
        engine::SettingsStore::Options options;
        options.directory = dir_.path();
        engine::SettingsStore::Open(options);
        engine::WindowOptions o;
        o.title = "Lurkabout seeker tests";
        o.hidden = true;
        if (const char* d = std::getenv("LURKABOUT_TEST_VIDEO_DRIVER")) {
            o.videoDriver = d;
        }
        ASSERT_TRUE(window_.Open(o));
        ASSERT_TRUE(Engine::GetService<engine::Renderer>().InitGraphics());
    }
    void TearDown() override {
        if (auto* r = Engine::FindService<engine::Renderer>()) {
            r->ShutdownGraphics();
        }
        window_.Close();
        Engine::SendQuit();
        Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        engine::SettingsStore::Close();
    }
    void Frame(Picture* read = nullptr) {
        window_.PumpEvents();
        Engine::Step(1.0f / 90.0f);
        if (read != nullptr) {
            EXPECT_TRUE(Engine::GetService<engine::Renderer>().ReadFrame(*read));
        }
        window_.SwapBuffers();
    }
    bool FramesUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 90.0f) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    static Color At(const Picture& img, const Vec3& world) {
        const Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        return img.AtScreen(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    engine::Window window_;
    testutil::TempDir dir_;
};

TEST_F(SeekerWindow, ASeekerThatSeesTheHiderTintsItsConeTowardsRed) {
    constexpr int kLevel = 6;
    game::content::RegisterAll();
    engine::SceneManager::LoadScene(game::content::kBootScene);
    // The bot presses play; once the level runs it lets go of the stick and the test places the hider.
    game::autoplay::Configure(kLevel, kLevel, 1);
    game::autoplay::SetSteeringHook([](const game::autoplay::SteeringQuery&) { return Vec3(0); });
    ASSERT_TRUE(FramesUntil(
        [] {
            return game::GameManager::Instance()->LevelRunning() &&
                   !game::InGameObjectsManager::Instance()->m_Enemies.empty();
        },
        30));
    auto* hider = engine::RefCast<game::Character>(game::InGameObjectsManager::Instance()->m_Char).Get();
    ASSERT_NE(hider, nullptr);

    // The watcher: a seeker that chases (not the zombie), with the hider two steps in front of it, where no
    // zombie can see it.
    std::vector<game::Enemy*> seekers;
    for (const auto& ref : game::InGameObjectsManager::Instance()->m_Enemies) {
        if (auto* e = dynamic_cast<game::Enemy*>(ref.Get())) {
            seekers.push_back(e);
        }
    }
    game::Enemy* watcher = nullptr;
    Vec3 spot(0);
    for (game::Enemy* e : seekers) {
        if (dynamic_cast<game::Enemy1*>(e) != nullptr) {
            continue;
        }
        engine::NavMeshHit hit;
        const Vec3 ahead = e->transform().position() + e->transform().forward() * 2.0f;
        if (!engine::NavMesh::SamplePosition(ahead, hit, 0.3f, engine::NavMesh::AllAreas)) {
            continue;
        }
        hider->transform().SetPosition(hit.position);
        bool zombieSees = false;
        for (game::Enemy* z : seekers) {
            zombieSees = zombieSees || (dynamic_cast<game::Enemy1*>(z) != nullptr &&
                                        glm::distance(z->transform().position(), hit.position) < 6.0f);
        }
        if (!zombieSees && e->CanSeePlayer()) {
            watcher = e;
            spot = hit.position;
            break;
        }
    }
    ASSERT_NE(watcher, nullptr) << "a seeker with open floor in front of it";
    // Hold everyone else far from the hider: only the watcher builds a catch.
    ASSERT_TRUE(FramesUntil([&] { return watcher->CatchFraction() >= 0.45f; }, 3));
    ASSERT_EQ(watcher->m_EnemyState, game::EnemyState::CHASE);

    // A calm seeker stands a little way off on open floor, looking away, so both cones show side by side.
    game::Enemy* calm = nullptr;
    for (game::Enemy* e : seekers) {
        if (e == watcher || dynamic_cast<game::Enemy1*>(e) != nullptr) {
            continue;
        }
        for (float side : {4.5f, -4.5f}) {
            engine::NavMeshHit hit;
            const Vec3 at = spot + watcher->transform().right() * side;
            if (engine::NavMesh::SamplePosition(at, hit, 0.3f, engine::NavMesh::AllAreas) &&
                e->nav_Agent->Warp(hit.position)) {
                e->transform().SetRotation(engine::LookRotation(Vec3(side, 0, 0.5f)));
                calm = e;
                break;
            }
        }
        if (calm != nullptr) {
            break;
        }
    }
    Frame();
    Picture img;
    Frame(&img);
    std::filesystem::create_directories(LURKABOUT_SEEKER_SHOTS);
    engine::WritePng(std::string(LURKABOUT_SEEKER_SHOTS) + "/seekers.png", img);

    // A point of each fan half way out, a little off its middle ray.
    const auto fanPoint = [](const game::Enemy& e) {
        const game::AIConeDetection& cone = *e.m_FOV;
        const engine::Mesh& mesh = *cone.m_mConeMesh;
        const int k = cone.m_iConeVisibilityPrecision / 2 + 2;
        return (mesh.vertices()[static_cast<std::size_t>(2 * k)] * 0.4f +
                mesh.vertices()[static_cast<std::size_t>(2 * k + 1)] * 0.6f);
    };
    const Color tinted = At(img, fanPoint(*watcher));
    EXPECT_GT(tinted.r - tinted.g, 0.15f) << "the watcher's cone is reddened";
    if (calm != nullptr && calm->CatchFraction() == 0) {
        const Color pale = At(img, fanPoint(*calm));
        EXPECT_LT(pale.r - pale.g, 0.08f) << calm->gameObject().name() << "'s cone stays pale";
        EXPECT_GT(pale.r, 0.45f) << "and shows on the floor";
    }
    // The meter over the watcher's head shows the same catch without colour.
    const auto* meter = watcher->GetComponent<game::CatchMeter>();
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(meter->g_Meter->activeInHierarchy());
}

TEST_F(SeekerWindow, ASentrysFanIsCutAtAWallCornerBesideAGuardOnItsBeat) {
    // Level 33 has a sentry looking east, then south past the end of a wall, and a guard walking beside it.
    constexpr int kLevel = 33;
    game::content::RegisterAll();
    engine::SceneManager::LoadScene(game::content::kBootScene);
    game::autoplay::Configure(kLevel, kLevel, 1);
    game::autoplay::SetSteeringHook([](const game::autoplay::SteeringQuery&) { return Vec3(0); });
    ASSERT_TRUE(FramesUntil([] { return game::GameManager::Instance()->LevelRunning(); }, 30));
    game::PatrolSight* sentry = nullptr;
    game::PatrolSight* guard = nullptr;
    for (game::PatrolSight* s : engine::FindObjectsOfType<game::PatrolSight>()) {
        (s->GetComponent<game::AIDynamicPatrolling>() != nullptr ? guard : sentry) = s;
    }
    ASSERT_NE(sentry, nullptr);
    ASSERT_NE(guard, nullptr);
    const Vec3 guardFrom = guard->transform().position();
    // Past its first wait, turning south.
    ASSERT_TRUE(FramesUntil([&] { return sentry->m_View->transform().forward().z < -0.9f; }, 8));

    // Close over the two, looking down the way the play camera does.
    if (auto* follow = engine::FindObjectOfType<game::CamController>()) {
        follow->SetEnabled(false);
    }
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec3 middle = (sentry->transform().position() + guard->transform().position()) * 0.5f;
    cam->transform().SetPosition(middle + Vec3(0.8f, 11.0f, -7.0f));
    cam->transform().LookAt(middle + Vec3(0.8f, 0, -1.8f));
    Frame();
    Picture img;
    Frame(&img);
    std::filesystem::create_directories(LURKABOUT_SEEKER_SHOTS);
    engine::WritePng(std::string(LURKABOUT_SEEKER_SHOTS) + "/patrols.png", img);

    // The fan reaches its full length in the open and stops short where the wall stands in it.
    const game::FieldOfView& fan = *sentry->m_View;
    const Vec3 o = fan.transform().position();
    float nearest = 1e9f, farthest = 0;
    for (const Vec3& p : fan.ViewPoints()) {
        const float d = glm::distance(Vec3(p.x, o.y, p.z), o);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_NEAR(farthest, fan.viewRadius, 1e-3f);
    EXPECT_LT(nearest, fan.viewRadius - 1.0f) << "a wall cuts the fan";
    EXPECT_GT(glm::distance(guard->transform().position(), guardFrom), 0.5f) << "the guard walks its beat";
    EXPECT_FALSE(sentry->m_Caught);
}

}  // namespace
