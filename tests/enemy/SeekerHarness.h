#pragma once
// The seekers' headless harness: a fresh engine with the flow manager and the level world for each test, a
// floor to stand on (with a navigation mesh only where a test wants its seekers to walk), a bare hider, and
// seekers either bare (eye level with the hider's aimed point, so angles and distances are exact) or from the
// real templates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Animator.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "game/content/Layers.h"
#include "game/content/SeekerContent.h"
#include "game/core/EventManager2.h"
#include "game/core/Managers.h"
#include "game/core/Tuning.h"
#include "game/enemy/AIConeDetection.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/Enemy1.h"
#include "game/enemy/SeekerTuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/PrefabManager.h"
#include "game/level/SimplePool.h"
#include "game/player/Character.h"
#include "tests/support/TempDir.h"

namespace seekertest {

using engine::GameObject;
using engine::Vec3;
using game::content::Layers;

inline constexpr float kFrame = 1.0f / 90.0f;
// Height of the bare hider's ray start, where seekers aim, and of the bare seekers' eyes.
inline constexpr float kAimHeight = 0.85f;

using testutil::TempDir;

// A static box on a layer (walls block sight; floors carry the hider and, with a navigation source, the
// seekers).
inline GameObject* Box(const char* name, const Vec3& center, const Vec3& size, int layer,
                       bool navSource = false, engine::NavSourceKind kind = engine::NavSourceKind::Obstacle) {
    GameObject* o = GameObject::Create(name);
    o->SetLayer(layer);
    o->transform().SetPosition(center);
    o->AddComponent<engine::BoxCollider>(Vec3(0), size);
    if (navSource) {
        auto* s = o->AddComponent<engine::NavMeshSource>();
        s->SetBox(Vec3(0), size);
        s->SetKind(kind);
    }
    return o;
}

inline GameObject* Wall(const Vec3& center, const Vec3& size, bool navSource = false) {
    return Box("Wall", center, size, Layers::Wall, navSource);
}

class SeekerHarness : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Input::Clear();
        engine::Time::SetTimeScale(1);
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        game::Enemy::s_BlindForDebug = false;
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        game::Tuning::Load();
        game::SeekerTuning::Reload();
        engine::Random::InitState(1234);
        engine::SettingsStore::Options options;
        options.directory = dataDir_.path();
        engine::SettingsStore::Open(options);

        GameObject* root = GameObject::Create("Managers");
        root->AddComponent<game::Managers>();
        root->AddComponent<game::EventManager2>();
        flow_ = root->AddComponent<game::GameManager>();
        // After the flow manager, which points the level world at the profile.
        game::LevelLinks::GetLevel = [this] { return level_; };
        world_ = GameObject::Create("InGameObjectsManager")->AddComponent<game::InGameObjectsManager>();
        floor_ = Box("Floor", Vec3(0, -0.25f, 0), Vec3(24, 0.5f, 24), Layers::Ground, true,
                     engine::NavSourceKind::Walkable);
    }
    void TearDown() override {
        engine::Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        game::Enemy::s_BlindForDebug = false;
        engine::Input::Clear();
        engine::Time::SetTimeScale(1);
        engine::SettingsStore::Close();
    }

    // Bakes the walkable floor (and the walls made with a navigation source) so seekers can walk.
    void BakeNavMesh() {
        if (surface_ == nullptr) {
            surface_ = GameObject::Create("NavSurface")->AddComponent<engine::NavMeshSurface>();
        }
        for (GameObject* o : engine::SceneRoots()) {
            if (o->GetComponent<engine::NavMeshSource>() != nullptr &&
                !o->transform().IsChildOf(surface_->transform())) {
                o->transform().SetParent(&surface_->transform());
            }
        }
        ASSERT_TRUE(surface_->BuildNavMesh());
    }

    // A hider standing at `at` (feet), aimed at kAimHeight above them, known to the level world.
    game::Character* MakeHider(const Vec3& at) {
        GameObject* o = engine::Instantiate(
            engine::Template{"Hider",
                             [](GameObject& root) {
                                 root.SetTag("Player");
                                 root.SetLayer(Layers::Character);
                                 // A plain capsule rather than a controller: nothing lifts it off the floor,
                                 // so its feet are exactly where a test puts them, and rays still strike it.
                                 root.AddComponent<engine::CapsuleCollider>(Vec3(0, 0.65f, 0), 0.3f, 1.3f);
                                 auto* hider = root.AddComponent<game::Character>();
                                 GameObject* ray = GameObject::Create("RayStartPoint", &root.transform());
                                 ray->transform().SetLocalPosition(Vec3(0, kAimHeight, 0));
                                 hider->tf_RayStartPoint = ray;
                             }},
            at, engine::Quat(1, 0, 0, 0));
        auto* hider = o->GetComponent<game::Character>();
        world_->m_Char = hider;
        // Seekers made before it learn it as they would at the level's start.
        for (game::Enemy* e : engine::FindObjectsOfType<game::Enemy>()) {
            e->DetermineCharacter();
        }
        return hider;
    }

    // A bare seeker of class T at `at` (feet) facing `heading` degrees (0 = +z, 90 = +x): its eye and its
    // wall-test ray at kAimHeight, a default cone.
    template <class T = game::Enemy>
    T* MakeSeeker(const Vec3& at, float heading = 0, float eyeHeight = kAimHeight) {
        GameObject* o = engine::Instantiate(
            engine::Template{"Seeker",
                             [eyeHeight](GameObject& root) {
                                 root.SetLayer(Layers::Enemy);
                                 auto* agent = root.AddComponent<engine::NavMeshAgent>();
                                 auto* anim = root.AddComponent<engine::Animator>();
                                 GameObject* eye = GameObject::Create("ViewPoint", &root.transform());
                                 eye->transform().SetLocalPosition(Vec3(0, eyeHeight, 0));
                                 GameObject* ray = GameObject::Create("RayStartPoint", &root.transform());
                                 ray->transform().SetLocalPosition(Vec3(0, kAimHeight, 0));
                                 GameObject* coneAt = GameObject::Create("Cone", &root.transform());
                                 auto* cone = coneAt->AddComponent<game::AIConeDetection>();
                                 cone->m_MaskLayerToIgnore = Layers::SightBlockers;
                                 auto* e = root.AddComponent<T>();
                                 e->nav_Agent = agent;
                                 e->anim_Owner = anim;
                                 e->tf_ViewPoint = eye;
                                 e->tf_RayStartPoint = ray;
                                 e->m_FOV = cone;
                                 e->viewMask = Layers::SightBlockers;
                             }},
            at, engine::FromEuler(Vec3(0, heading, 0)));
        return o->GetComponent<T>();
    }

    // A seeker from the real template of `kind` (1…6).
    game::Enemy* SpawnTemplate(int kind, const Vec3& at, float heading = 0) {
        if (!engine::Resources::Has(game::PrefabManager::EnemyPrefabPath(kind))) {
            game::content::RegisterSeekerContent();
        }
        const engine::Template* t = engine::Resources::Load(game::PrefabManager::EnemyPrefabPath(kind));
        GameObject* o = engine::Instantiate(*t, at, engine::FromEuler(Vec3(0, heading, 0)));
        return o->GetComponent<game::Enemy>();
    }

    static void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(dt);
        }
    }
    static bool StepUntil(const std::function<bool()>& done, float limit, float dt = kFrame) {
        for (float t = 0; t < limit; t += dt) {
            if (done()) {
                return true;
            }
            engine::Engine::Step(dt);
        }
        return done();
    }
    // Moves the hider (feet) without walking it.
    static void Place(game::Character& hider, const Vec3& at) { hider.transform().SetPosition(at); }
    // A point at `distance` from `origin` at `degrees` off +z, turning towards +x.
    static Vec3 Around(const Vec3& origin, double degrees, double distance) {
        const double r = degrees * 3.14159265358979323846 / 180.0;
        return origin + Vec3(static_cast<float>(std::sin(r) * distance), 0.0f,
                             static_cast<float>(std::cos(r) * distance));
    }

    int level_ = 1;
    game::GameManager* flow_ = nullptr;
    game::InGameObjectsManager* world_ = nullptr;
    GameObject* floor_ = nullptr;
    engine::NavMeshSurface* surface_ = nullptr;
    TempDir dataDir_;
};

}  // namespace seekertest
