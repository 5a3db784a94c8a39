// The bot's eye for seekers, played out in small rooms: a hider that follows the pushes frame by frame on a
// baked floor, against seekers from the real templates, and what a player would see come of it — caught or
// not, at the target or not, which way it went.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Animator.h"
#include "engine/runtime/Runtime.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/SeekerAvoidance.h"
#include "game/content/Layers.h"
#include "game/content/maps/MapData.h"
#include "game/content/PatrolContent.h"
#include "game/content/PlayContent.h"
#include "game/content/SeekerContent.h"
#include "game/core/EventManager2.h"
#include "game/core/Managers.h"
#include "game/core/Tuning.h"
#include "game/enemy/E_PatrolState.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/PatrolSight.h"
#include "game/enemy/PatrolTuning.h"
#include "game/enemy/SeekerTuning.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/PrefabManager.h"
#include "game/level/SimplePool.h"
#include "game/player/Character.h"
#include "tests/support/TempDir.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::autoplay::SeekerAvoidance;
using game::autoplay::SteeringQuery;
using game::content::Layers;

constexpr float kFrame = 1.0f / 90.0f;
// Seeker kinds in the templates: the zombie catches on sight, the bat chases like the others.
constexpr int kZombie = 1;
constexpr int kBat = 2;

float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

// What came of following the pushes.
struct Outcome {
    bool caught = false;
    bool reached = false;
    float seconds = 0;
    // The farthest the hider got from the first seeker.
    float farthestFromSeeker = 0;
    // The fullest any catch meter got.
    float fullest = 0;
    // A line every quarter second: time, hider, first seeker, what the avoidance did.
    std::string trace;
};

class Avoidance : public ::testing::Test {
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
        seekers_.clear();
        patrols_.clear();
        hider_ = nullptr;
        engine::SettingsStore::Options options;
        options.directory = dir_.path();
        engine::SettingsStore::Open(options);

        GameObject* root = GameObject::Create("Managers");
        root->AddComponent<game::Managers>();
        root->AddComponent<game::EventManager2>();
        flow_ = root->AddComponent<game::GameManager>();
        game::LevelLinks::GetLevel = [this] { return level_; };
        world_ = GameObject::Create("InGameObjectsManager")->AddComponent<game::InGameObjectsManager>();
        game::content::RegisterSeekerContent();
        surface_ = GameObject::Create("NavSurface")->AddComponent<engine::NavMeshSurface>();
        Box("Floor", Vec3(0, -0.25f, 0), Vec3(24, 0.5f, 24), Layers::Ground, engine::NavSourceKind::Walkable);
    }
    void TearDown() override {
        engine::Engine::Reset();
        game::SimplePool::Release();
        game::LevelLinks::Clear();
        engine::Input::Clear();
        engine::Time::SetTimeScale(1);
        engine::SettingsStore::Close();
    }

    // A static box that is part of the baked floor plan (a floor, or a wall the mesh leaves out).
    GameObject* Box(const char* name, const Vec3& center, const Vec3& size, int layer,
                    engine::NavSourceKind kind) {
        GameObject* o = GameObject::Create(name, &surface_->transform());
        o->SetLayer(layer);
        o->transform().SetPosition(center);
        o->AddComponent<engine::BoxCollider>(Vec3(0), size);
        auto* source = o->AddComponent<engine::NavMeshSource>();
        source->SetBox(Vec3(0), size);
        source->SetKind(kind);
        return o;
    }
    // A wall two units high over x minX…maxX, z minZ…maxZ.
    void Wall(float minX, float minZ, float maxX, float maxZ) {
        Box("Wall", Vec3((minX + maxX) * 0.5f, 1, (minZ + maxZ) * 0.5f), Vec3(maxX - minX, 2, maxZ - minZ),
            Layers::Wall, engine::NavSourceKind::Obstacle);
    }
    void Bake() { ASSERT_TRUE(surface_->BuildNavMesh()); }

    // The hider as the game builds it: a walking capsule at the first character's speed, the point seekers
    // aim at, known to the level world and to every seeker.
    game::Character* MakeHider(const Vec3& at) {
        const game::content::HiderTuning tuning = game::content::HiderTuningFor(1);
        GameObject* o = GameObject::Create("Hider");
        o->SetTag("Player");
        o->SetLayer(Layers::Character);
        o->transform().SetPosition(at);
        auto* cc = o->AddComponent<engine::CharacterController>();
        cc->SetRadius(tuning.radius);
        cc->SetHeight(tuning.height);
        cc->SetCenter({0, tuning.height * 0.5f + cc->skinWidth(), 0});
        auto* anim = o->AddComponent<engine::Animator>();
        auto* hider = o->AddComponent<game::Character>();
        hider->m_MoveSpd = tuning.moveSpeed;
        hider->turnSpeed = tuning.turnSpeed;
        hider->cc_Owner = cc;
        hider->anim_Owner = anim;
        hider->tf_Owner = o;
        GameObject* ray = GameObject::Create("RayStartPoint", &o->transform());
        ray->transform().SetLocalPosition(Vec3(0, tuning.rayStart, 0));
        hider->tf_RayStartPoint = ray;
        world_->m_Char = hider;
        for (game::Enemy* e : engine::FindObjectsOfType<game::Enemy>()) {
            e->DetermineCharacter();
        }
        hider_ = hider;
        return hider;
    }

    // A seeker of template `kind` at `at` facing `heading` degrees (0 = +z, 90 = +x). A zombie keeps the
    // heading it is given (its idle period never ends, so it never turns by itself): the test turns it.
    game::Enemy* MakeSeeker(int kind, const Vec3& at, float heading) {
        const engine::Template* t = engine::Resources::Load(game::PrefabManager::EnemyPrefabPath(kind));
        GameObject* o = engine::Instantiate(*t, at, engine::FromEuler(Vec3(0, heading, 0)));
        auto* e = o->GetComponent<game::Enemy>();
        if (kind == kZombie) {
            e->m_IdleTimeMax = 1e9f;
        }
        seekers_.push_back(e);
        return e;
    }
    static void Face(game::Enemy& e, float heading) {
        e.transform().SetRotation(engine::FromEuler(Vec3(0, heading, 0)));
    }
    // Walks a seeker on one long patrol leg to `to`.
    static void Patrol(game::Enemy& e, const Vec3& to) {
        e.ChangeState(game::E_PatrolState::Instance());
        e.m_PatrolTimeMax = 1e9f;
        e.SetDestination(to);
    }

    // What the bot would ask of the avoidance this frame: the way along the mesh to `target`.
    SteeringQuery Query(const Vec3& target) {
        const Vec3 at = hider_->transform().position();
        engine::NavMesh::CalculatePath(at, target, engine::kAllNavAreas, path_);
        Vec3 heading = target;
        for (std::size_t i = 1; i < path_.corners.size(); ++i) {
            if (Flat(at, path_.corners[i]) > 0.3f) {
                heading = path_.corners[i];
                break;
            }
        }
        Vec3 desired(heading.x - at.x, 0, heading.z - at.z);
        const float length = glm::length(desired);
        desired = length > 1e-4f ? desired / length : Vec3(0);
        return SteeringQuery{at, target, desired, &path_, door_};
    }
    static SeekerAvoidance& Avoid() { return engine::Engine::GetService<SeekerAvoidance>(); }
    static void Stick(const Vec3& push) {
        engine::Input::SetAxis("Mouse X", push.x);
        engine::Input::SetAxis("Mouse Y", push.z);
    }
    bool Caught() const {
        for (const game::Enemy* e : seekers_) {
            if (e->m_EnemyState == game::EnemyState::CATCH) {
                return true;
            }
        }
        return false;
    }

    // Follows the avoidance's pushes towards `target` for up to `seconds`, until a catch or the target.
    // With `own`, the bot's own steering is followed instead: what the avoidance spares it.
    Outcome Follow(const Vec3& target, float seconds, bool own = false) {
        flow_->StartLevel();
        Outcome run;
        float traced = -1;
        for (float t = 0; t < seconds; t += kFrame) {
            const Vec3 at = hider_->transform().position();
            run.seconds = t;
            if (!seekers_.empty()) {
                run.farthestFromSeeker =
                    std::max(run.farthestFromSeeker, Flat(at, seekers_[0]->transform().position()));
            }
            for (const game::Enemy* e : seekers_) {
                run.fullest = std::max(run.fullest, e->CatchFraction());
            }
            for (const game::PatrolSight* p : patrols_) {
                run.fullest = std::max(run.fullest, p->CatchFraction());
                run.caught = run.caught || p->m_Caught;
            }
            if (Caught()) {
                run.caught = true;
                break;
            }
            if (Flat(at, target) < 0.5f) {
                run.reached = true;
                break;
            }
            const SteeringQuery q = Query(target);
            const Vec3 push = own ? q.desired : Avoid().Steer(q);
            if (t - traced >= 0.25f) {
                traced = t;
                char line[160];
                const Vec3 s = seekers_.empty() ? Vec3(0) : seekers_[0]->transform().position();
                std::snprintf(line, sizeof line, "%5.2f s  hider %6.2f %6.2f  seeker %6.2f %6.2f  %s\n", t,
                              at.x, at.z, s.x, s.z, own ? "own way" : Avoid().mode());
                run.trace += line;
            }
            Stick(push);
            engine::Engine::Step(kFrame);
        }
        Stick(Vec3(0));
        return run;
    }

    // The scene of the chaser cases: an open floor, the hider at the middle, a chaser `behind` units behind
    // it that watches it for `watched` seconds while it stands.
    game::Enemy* ChaserBehind(float behind, float watched) {
        Bake();
        MakeHider(Vec3(0));
        game::Enemy* chaser = MakeSeeker(kBat, Vec3(0, 0, -behind), 0);
        flow_->StartLevel();
        for (float t = 0; t < watched; t += kFrame) {
            engine::Engine::Step(kFrame);
        }
        engine::Engine::Step(kFrame);
        return chaser;
    }

    // The corridor cases: room A (z < -3) where the hider starts, a corridor two wide (x -1…1, z -3…3), and
    // room B (z > 3) with the target and a zombie on the corridor's line at `zombieZ`, looking down it.
    game::Enemy* CorridorWithZombie(float zombieZ) {
        Wall(-12, -3, -1, 3);
        Wall(1, -3, 12, 3);
        Bake();
        MakeHider(Vec3(0, 0, -8));
        return MakeSeeker(kZombie, Vec3(0, 0, zombieZ), 180);
    }
    // The hider follows the pushes for five seconds; then the zombie turns to `turnTo` and the hider goes on
    // for eight more.
    struct Corridor {
        Outcome looking, turned;
        Vec3 waitedAt{0, 0, 0};
        float lastSecond = 0;  // how far the hider moved in the last second of the first five
    };
    Corridor ZombieInTheWay(float zombieZ, const Vec3& target, float turnTo) {
        game::Enemy* zombie = CorridorWithZombie(zombieZ);
        Corridor c;
        c.looking = Follow(target, 4);
        if (c.looking.caught || c.looking.reached) {
            return c;
        }
        const Vec3 before = hider_->transform().position();
        const Outcome last = Follow(target, 1);
        c.looking.caught = last.caught;
        c.looking.reached = last.reached;
        c.looking.trace += last.trace;
        c.waitedAt = hider_->transform().position();
        c.lastSecond = Flat(before, c.waitedAt);
        Face(*zombie, turnTo);
        c.turned = Follow(target, 8);
        return c;
    }

    // On the first levels a zombie keeps to its post.
    int level_ = 1;
    bool door_ = false;  // the target is the door
    testutil::TempDir dir_;
    game::GameManager* flow_ = nullptr;
    game::InGameObjectsManager* world_ = nullptr;
    engine::NavMeshSurface* surface_ = nullptr;
    game::Character* hider_ = nullptr;
    std::vector<game::Enemy*> seekers_;
    std::vector<game::PatrolSight*> patrols_;  // sentries and guards
    engine::NavMeshPath path_;
};

// ---- Leaving the bot alone

TEST_F(Avoidance, FarFromEverySeekerTheBotsOwnSteeringPassesThroughUnchanged) {
    const Vec3 ways[] = {Vec3(0, 0, 1), Vec3(-0.6f, 0, 0.8f), Vec3(1, 0, 0), Vec3(0)};
    const auto expectUnchanged = [&] {
        for (const Vec3& way : ways) {
            SteeringQuery q = Query(Vec3(-10, 0, -10));
            q.desired = way;
            EXPECT_EQ(Avoid().Steer(q), way) << way.x << ", " << way.z;
            engine::Engine::Step(kFrame);
        }
    };
    {
        SCOPED_TRACE("no floor baked yet, a chaser a step away");
        MakeHider(Vec3(0));
        MakeSeeker(kBat, Vec3(0, 0, 1), 180);
        engine::Engine::Step(kFrame);
        expectUnchanged();
    }
    struct Placed {
        int kind;
        Vec3 at;
        float heading;
    };
    struct Row {
        const char* what;
        std::vector<Placed> seekers;
    } rows[] = {
        {"no seeker", {}},
        {"a chaser nine away looking this way", {{kBat, Vec3(0, 0, 9), 180}}},
        {"a zombie eight away looking this way", {{kZombie, Vec3(8, 0, 0), 270}}},
        {"a zombie and a chaser eight away", {{kZombie, Vec3(-8, 0, 0), 90}, {kBat, Vec3(0, 0, -8), 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        Bake();
        MakeHider(Vec3(0));
        for (const Placed& p : r.seekers) {
            MakeSeeker(p.kind, p.at, p.heading);
        }
        engine::Engine::Step(kFrame);
        expectUnchanged();
    }
}

// ---- A chaser close by

// The grid is the level's: the next level's grid is another, and nothing of the last (the safe spot being run
// to, near the far edge of a large floor) may name a cell of it. Here the next level is smaller, as a bonus
// level after a large one is, so those cells lie past its end; then the hider stands at the grid's very edge
// and beyond it. (Under contracts a cell outside the grid stops the run at once.)
TEST_F(Avoidance, TheNextLevelsGridKeepsNoCellOfTheLastAndItsEdgeHolds) {
    Bake();
    MakeHider(Vec3(8, 0, 8));
    MakeSeeker(kBat, Vec3(8, 0, 5.5f), 0);
    const Outcome first = Follow(Vec3(-9, 0, -9), 1.5f);
    ASSERT_FALSE(first.caught) << first.trace;

    // The next level: a floor six units wide, baked on a surface of its own, with its own hider and seeker.
    engine::DestroyImmediate(&hider_->gameObject());
    engine::DestroyImmediate(&seekers_[0]->gameObject());
    seekers_.clear();
    engine::DestroyImmediate(&surface_->gameObject());
    surface_ = GameObject::Create("NextSurface")->AddComponent<engine::NavMeshSurface>();
    Box("SmallFloor", Vec3(0, -0.25f, 0), Vec3(6, 0.5f, 6), Layers::Ground, engine::NavSourceKind::Walkable);
    Bake();
    MakeHider(Vec3(0));
    MakeSeeker(kBat, Vec3(0, 0, -2), 0);
    const engine::NavMeshData* mesh = engine::Engine::GetService<engine::NavigationService>().activeMesh();
    ASSERT_NE(mesh, nullptr);
    const Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    for (int frame = 0; frame < 90; ++frame) {
        const Vec3 push = Avoid().Steer(Query(Vec3(2.5f, 0, 2.5f)));
        ASSERT_TRUE(std::isfinite(push.x) && std::isfinite(push.z)) << "frame " << frame;
        const Vec3 end = Avoid().heading();
        EXPECT_TRUE(end.x >= lo.x - 0.5f && end.x <= hi.x + 0.5f && end.z >= lo.z - 0.5f && end.z <= hi.z + 0.5f)
            << "frame " << frame << ": the way ends at " << end.x << ", " << end.z << ", off this level";
        engine::Engine::Step(kFrame);
    }
    // At the grid's edge and past it, on every side.
    for (const Vec3& at : {Vec3(hi.x, 0, hi.z), Vec3(lo.x, 0, lo.z), Vec3(hi.x + 3, 0, 0), Vec3(0, 0, lo.z - 3)}) {
        hider_->transform().SetPosition(at);
        const Vec3 push = Avoid().Steer(Query(Vec3(0)));
        EXPECT_TRUE(std::isfinite(push.x) && std::isfinite(push.z)) << at.x << ", " << at.z;
        engine::Engine::Step(kFrame);
    }
}

TEST_F(Avoidance, AChaserCloseByIsGotAwayFromWithoutACatch) {
    // The chaser stands `behind` units behind the hider (-z), looking at it, and watches it `watched` seconds
    // before the hider moves. Where the way along the mesh alone is caught, the avoidance has to do better.
    struct Row {
        const char* what;
        float behind;
        Vec3 target;
        float watched;
        bool ownWayCaught;
    } rows[] = {
        {"close behind, target ahead", 2, Vec3(0, 0, 9), 0, false},
        {"close behind, target beyond it", 2, Vec3(0, 0, -9), 0, false},
        {"close behind with its meter filling, target ahead", 2, Vec3(0, 0, 9), 0.7f, true},
        {"close behind with its meter filling, target to the side", 2, Vec3(9, 0, 0), 0.7f, true},
        {"a few steps behind with its meter filling, target to the side", 3.3f, Vec3(9, 0, 0), 0.5f, true},
        {"a few steps behind with its meter filling, target beyond it", 3.3f, Vec3(0, 0, -9), 0.5f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.ownWayCaught) {
            TearDown();
            SetUp();
            ChaserBehind(r.behind, r.watched);
            const Outcome own = Follow(r.target, 12, true);
            ASSERT_TRUE(own.caught) << "the way along the mesh alone is caught here\n" << own.trace;
        }
        TearDown();
        SetUp();
        game::Enemy* chaser = ChaserBehind(r.behind, r.watched);
        ASSERT_EQ(chaser->m_EnemyState, game::EnemyState::CHASE);
        const Outcome run = Follow(r.target, 12);
        EXPECT_FALSE(run.caught) << run.trace;
        EXPECT_GT(run.farthestFromSeeker, 3.5f) << "out of its chase range\n" << run.trace;
        EXPECT_TRUE(run.reached) << run.trace;
    }
}

// Shows the avoidance fleeing straight down a chaser's cone, where running past the chaser escapes.
TEST_F(Avoidance, DISABLED_AChaserWithItsMeterTwoThirdsFullIsDashedPastNotFledDownItsCone) {
    // Standing 0.8 s in sight has brought the chaser to about two steps and its meter to two thirds; the
    // target lies beyond it. Running straight past it takes the hider out of its eyes at once.
    const Vec3 target(0, 0, -9);
    ChaserBehind(3.3f, 0.8f);
    const Outcome own = Follow(target, 12, true);
    ASSERT_FALSE(own.caught) << "running past it escapes\n" << own.trace;
    ASSERT_TRUE(own.reached) << own.trace;
    TearDown();
    SetUp();
    ChaserBehind(3.3f, 0.8f);
    const Outcome run = Follow(target, 12);
    EXPECT_FALSE(run.caught) << run.trace;
    EXPECT_TRUE(run.reached) << run.trace;
}

// ---- A zombie in the corridor

TEST_F(Avoidance, AZombieLookingDownTheOnlyCorridorIsNotWalkedInto) {
    // The zombie's cone covers the corridor's end, where the way out turns towards the target.
    struct Row {
        const char* what;
        float zombieZ;
        Vec3 target;
    } rows[] = {
        {"two and a half past the end, target to the right", 5.5f, Vec3(10, 0, 4)},
        {"three and a half past the end, target to the right", 6.5f, Vec3(10, 0, 4)},
        {"three and a half past the end, target to the left", 6.5f, Vec3(-10, 0, 4)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        CorridorWithZombie(r.zombieZ);
        const Outcome own = Follow(r.target, 5, true);
        ASSERT_TRUE(own.caught) << "the way along the mesh alone walks into its cone\n" << own.trace;
        TearDown();
        SetUp();
        const Corridor c = ZombieInTheWay(r.zombieZ, r.target, 180);
        ASSERT_FALSE(c.looking.caught) << "it never walks into the cone\n" << c.looking.trace;
        ASSERT_FALSE(c.looking.reached) << c.looking.trace;
        EXPECT_LT(c.waitedAt.z, 3.0f) << "it waits on this side of the corridor's end\n" << c.looking.trace;
        EXPECT_LT(c.lastSecond, 0.2f) << "and stands still there\n" << c.looking.trace;
        EXPECT_FALSE(c.turned.caught) << "nor later while the zombie keeps looking\n" << c.turned.trace;
    }
}

TEST_F(Avoidance, AZombieAtTheCorridorsEndIsPassedOnceItTurnsItsBack) {
    // Four units past the end its cone stops just short of the way out: the bot keeps wider of it and waits,
    // and goes on once the zombie looks the other way.
    struct Row {
        const char* what;
        Vec3 target;
    } rows[] = {
        {"target to the right of the corridor's end", Vec3(10, 0, 4)},
        {"target to the left of the corridor's end", Vec3(-10, 0, 4)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        const Corridor c = ZombieInTheWay(7, r.target, 0);
        ASSERT_FALSE(c.looking.caught) << c.looking.trace;
        ASSERT_FALSE(c.looking.reached) << "it waits while the zombie looks down the corridor\n"
                                        << c.looking.trace;
        EXPECT_FALSE(c.turned.caught) << c.turned.trace;
        EXPECT_TRUE(c.turned.reached) << "once the zombie looks away it goes on\n" << c.turned.trace;
    }
}

// Shows the bot waiting for ever behind a zombie that looks away, where the way keeps clear of its cone.
TEST_F(Avoidance, DISABLED_AZombieThatLooksAwayNearTheCorridorsEndIsPassed) {
    // Turned away, the zombie's cone lies far from the way: from the corridor's end the way turns right along
    // the wall, 2.5 to 4 units from the zombie, behind or beside it.
    struct Row {
        const char* what;
        float zombieZ;
        float turnTo;
    } rows[] = {
        {"three and a half past the end, turned its back on the corridor", 6.5f, 0},
        {"two and a half past the end, turned its back on the corridor", 5.5f, 0},
        {"four past the end, turned to look left, away from the way", 7, 270},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        const Corridor c = ZombieInTheWay(r.zombieZ, Vec3(10, 0, 4), r.turnTo);
        ASSERT_FALSE(c.looking.caught) << c.looking.trace;
        ASSERT_FALSE(c.looking.reached) << c.looking.trace;
        EXPECT_FALSE(c.turned.caught) << c.turned.trace;
        EXPECT_TRUE(c.turned.reached) << c.turned.trace;
    }
}

// ---- The door

TEST_F(Avoidance, AChaserStandingByTheHiderDoesNotKeepItFromADoorItReachesFirst) {
    // The chaser has come as near as it comes and stands, looking past the hider; the door lies four and a
    // half units off, across the edge of its cone: its meter would fill on the way, but touching the door
    // wins before it is full. The same spot as a key is no way out: the chase goes on past it.
    struct Row {
        const char* what;
        float heading;
    } rows[] = {
        {"looking just past the way to the door", 150},
        {"looking across the way to the door", 110},
    };
    const Vec3 target(4.5f, 0, -1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const bool door : {false, true}) {
            TearDown();
            SetUp();
            door_ = door;
            Bake();
            MakeHider(Vec3(0));
            MakeSeeker(kBat, Vec3(-0.45f, 0, 0.15f), r.heading);
            const Outcome run = Follow(target, 2);
            EXPECT_FALSE(run.caught) << run.trace;
            if (door) {
                EXPECT_TRUE(run.reached) << "a second and a bit at a run\n" << run.trace;
            } else {
                EXPECT_FALSE(run.reached) << "the meter would fill at the key\n" << run.trace;
            }
        }
    }
}

// ---- A box the grid does not know

TEST_F(Avoidance, BackingOffThatGetsNowhereTurnsUntilItFindsAWayOut) {
    // A crate the floor plan leaves out lies across the way, and the way of backing off from the seeker
    // behind the hider runs into it too: each backing off that gets nowhere turns a quarter further round.
    Bake();
    GameObject* crate = GameObject::Create("Crate");
    crate->SetLayer(Layers::Wall);
    crate->transform().SetPosition(Vec3(0, 1, 1.2f));
    crate->AddComponent<engine::BoxCollider>(Vec3(0), Vec3(6, 2, 0.6f));
    MakeHider(Vec3(0));
    MakeSeeker(kBat, Vec3(0, 0, -6.5f), 180);
    const Outcome run = Follow(Vec3(0, 0, 8), 6);
    EXPECT_FALSE(run.caught) << run.trace;
    const Vec3 at = hider_->transform().position();
    EXPECT_GT(std::fabs(at.x), 1.0f) << "it got off the crate's face\n" << run.trace;
}

// ---- A seeker off the way

TEST_F(Avoidance, APatrollingSeekerOffTheWayDoesNotKeepTheBotFromTheTarget) {
    // Across the open floor, corner to corner: some 22 units, five seconds at a run. The seeker walks one
    // long patrol leg from `from` to `to`.
    struct Row {
        const char* what;
        Vec3 from, to;
    } rows[] = {
        {"walking away from the way", Vec3(1.5f, 0, -3), Vec3(5, 0, -9)},
        {"walking beside the way ahead of the hider", Vec3(-1, 0, -4), Vec3(8, 0, 2)},
        {"walking beside the way on the other side", Vec3(-3, 0, 2), Vec3(6, 0, 8)},
    };
    const Vec3 target(9, 0, 6);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        Bake();
        MakeHider(Vec3(-9, 0, -6));
        Patrol(*MakeSeeker(kBat, r.from, 0), r.to);
        const Outcome run = Follow(target, 8);
        EXPECT_FALSE(run.caught) << run.trace;
        EXPECT_TRUE(run.reached) << "in well under twice the time of a straight run\n" << run.trace;
        EXPECT_LT(run.fullest, 0.5f) << "its cone hardly reddens\n" << run.trace;
    }
}

// ---- The rules come from the game's data

// The shipped assets copied into the test's folder, the tuning file changed by `edit`; then booted from, as
// the game boots from its assets folder.
void BootFromAssetsWith(const std::string& dir, const std::function<void(nlohmann::json&)>& edit) {
    const std::filesystem::path copy = std::filesystem::path(dir) / "assets";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(LURKABOUT_TEST_ASSETS, copy, std::filesystem::copy_options::recursive);
    const std::filesystem::path file = copy / "data" / "tuning.json";
    nlohmann::json tuning;
    std::ifstream(file) >> tuning;
    edit(tuning);
    std::ofstream(file) << tuning.dump(2);
    engine::Resources::SetAssetRoot(copy.string());
    game::Tuning::Load();
    game::SeekerTuning::Reload();
}

TEST_F(Avoidance, TheBotsModelOfASeekerFollowsTheTuningTheGameBootsWith) {
    // One value of the tuning file changed in a copy of the assets: the seeker the game builds from them, and
    // the bot's reading of it, change with it. Each row names the value in the file, what it is set to, and
    // where the bot keeps it.
    using Watcher = SeekerAvoidance::Watcher;
    struct Row {
        const char* what;
        const char* key;  // in the "seekers" section
        float value;
        std::function<float(const Watcher&)> read;
    } rows[] = {
        {"catch time", "catchTimeMax", 2.5f, [](const Watcher& w) { return w.catchSeconds; }},
        {"chase range", "rangeChase", 5.0f, [](const Watcher& w) { return w.chaseRange; }},
        {"seeker speed", "moveSpeed", 2.25f, [](const Watcher& w) { return w.speed; }},
        {"stopping distance", "stoppingDistance", 1.0f, [](const Watcher& w) { return w.stops; }},
        {"patrol leg", "patrolTimeMax", 1.5f, [](const Watcher& w) { return w.legSeconds; }},
        {"eye height", "eyeHeight", 0.6f, [](const Watcher& w) { return w.eyeHeight; }},
        {"opening of sight", "rangeAngle", 90.0f, [](const Watcher& w) { return w.halfAngle * 2; }},
        {"reach of sight", "rangeCatch", 3.0f,
         [](const Watcher& w) {
             const game::SeekerTuning& t = game::SeekerTuning::Get();
             return w.reach - (t.SightReach() - t.rangeCatch);
         }},
    };
    // The bot's reading of a bat two units behind the hider.
    const auto watch = [&](const std::function<void(nlohmann::json&)>& edit) {
        TearDown();
        SetUp();
        BootFromAssetsWith(dir_.path(), edit);
        Bake();
        MakeHider(Vec3(0));
        MakeSeeker(kBat, Vec3(0, 0, -2), 180);
        engine::Engine::Step(kFrame);
        Avoid().Steer(Query(Vec3(0, 0, 9)));
        return Avoid().watchers().empty() ? Watcher{} : Avoid().watchers().front();
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const float shipped = r.read(watch([](nlohmann::json&) {}));
        ASSERT_NE(shipped, r.value) << "the shipped file says otherwise";
        const float changed = r.read(watch([&](nlohmann::json& t) {
            ASSERT_TRUE(t["seekers"][r.key].is_number()) << "the shipped file has the value";
            t["seekers"][r.key] = r.value;
        }));
        EXPECT_FLOAT_EQ(changed, r.value);
    }
}

TEST_F(Avoidance, AWiderChaseRangeInTheTuningKeepsTheBotFartherFromAChaser) {
    // A bat looking away five units off: outside the shipped chase range the spot is safe to be at; with a
    // chase range of six in the tuning file it is not.
    const auto unsafe = [&](const std::function<void(nlohmann::json&)>& edit) {
        TearDown();
        SetUp();
        BootFromAssetsWith(dir_.path(), edit);
        Bake();
        MakeHider(Vec3(-9, 0, -9));
        MakeSeeker(kBat, Vec3(0, 0, -5), 180);
        engine::Engine::Step(kFrame);
        Avoid().Steer(Query(Vec3(0, 0, 9)));
        return Avoid().ThreatAt(Vec3(0), 0).unsafe;
    };
    EXPECT_FALSE(unsafe([](nlohmann::json&) {}));
    EXPECT_TRUE(unsafe([](nlohmann::json& t) { t["seekers"]["rangeChase"] = 6.0f; }));
}

TEST_F(Avoidance, TheBotsModelOfTheHiderFollowsItsCharactersTuning) {
    // The hider's speed in the play-outs, and the point on it the seekers' sight is aimed at, come from the
    // character's tuning: its move speed and its ray start.
    struct Model {
        float runSpeed, aimHeight;
    };
    const auto model = [&](const std::function<void(nlohmann::json&)>& edit) {
        TearDown();
        SetUp();
        BootFromAssetsWith(dir_.path(), edit);
        Bake();
        MakeHider(Vec3(0));
        MakeSeeker(kBat, Vec3(0, 0, -2), 180);
        engine::Engine::Step(kFrame);
        Avoid().Steer(Query(Vec3(0, 0, 9)));
        return Model{Avoid().runSpeed(), Avoid().aimHeight()};
    };
    const Model shipped = model([](nlohmann::json&) {});
    const game::content::HiderTuning tuning = game::content::HiderTuningFor(1);
    const Model changed = model([&](nlohmann::json& t) {
        nlohmann::json& hider = t["characters"]["Character1"];
        ASSERT_TRUE(hider["moveSpeed"].is_number() && hider["rayStart"].is_number());
        hider["moveSpeed"] = tuning.moveSpeed * 2;
        hider["rayStart"] = tuning.rayStart + 0.4f;
    });
    EXPECT_GT(shipped.runSpeed, 0.0f);
    EXPECT_FLOAT_EQ(changed.runSpeed, shipped.runSpeed * 2);
    EXPECT_FLOAT_EQ(shipped.aimHeight, tuning.rayStart);
    EXPECT_FLOAT_EQ(changed.aimHeight, tuning.rayStart + 0.4f);
}

}  // namespace

// ---- Sentries and guards

namespace patrols {

// A sentry of the level's kind at `at`, looking `looks` in turn with `waits`.
game::PatrolSight* MakeSentry(const Vec3& at, std::vector<game::content::Compass> looks, std::vector<float> waits) {
    game::content::MapSentry s;
    s.point.id = 90;
    s.point.position = at;
    s.looks = std::move(looks);
    s.waits = std::move(waits);
    GameObject* parent = GameObject::Create("Patrols");
    return game::content::BuildSentry(*parent, s).GetComponent<game::PatrolSight>();
}

}  // namespace patrols

TEST_F(Avoidance, ASentryLookingDownTheOnlyCorridorIsNotWalkedIntoTillItLooksAway) {
    using game::content::Compass;
    // Four units past the corridor's end, looking down it for six seconds, then east; the target behind it.
    const auto scene = [&](float firstWait) {
        Wall(-12, -3, -1, 3);
        Wall(1, -3, 12, 3);
        Bake();
        MakeHider(Vec3(0, 0, -8));
        patrols_.push_back(patrols::MakeSentry(Vec3(0, 0, 7), {Compass::South, Compass::East}, {firstWait, 1e4f}));
    };
    scene(1e4f);
    const Outcome walked = Follow(Vec3(-1.5f, 0, 10), 8, true);
    ASSERT_GT(walked.fullest, 0.35f) << "the way along the mesh alone walks through its fan\n" << walked.trace;

    TearDown();
    SetUp();
    scene(6.0f);
    const Outcome first = Follow(Vec3(-1.5f, 0, 10), 5);
    EXPECT_LT(first.fullest, 0.2f) << "it keeps out of the fan while it lies down the corridor\n" << first.trace;
    EXPECT_LT(hider_->transform().position().z, 3.0f) << first.trace;
    const Outcome then = Follow(Vec3(-1.5f, 0, 10), 10);
    EXPECT_FALSE(then.caught) << then.trace;
    EXPECT_TRUE(then.reached) << "and goes once it looks away\n" << then.trace;
}

TEST_F(Avoidance, TheBotReadsASentryFromItsFanAndItsTurn) {
    using game::content::Compass;
    Bake();
    MakeHider(Vec3(0, 0, -8));
    game::PatrolSight* sentry = patrols::MakeSentry(Vec3(0, 0, 4), {Compass::East, Compass::South}, {0.5f, 5});
    flow_->StartLevel();
    // Past its first wait it turns from east to south, clockwise seen from above.
    for (int i = 0; i < 90; ++i) {
        engine::Engine::Step(kFrame);
    }
    Avoid().Steer(Query(Vec3(0, 0, -9)));
    const SeekerAvoidance::Watcher* w = nullptr;
    for (const auto& watcher : Avoid().watchers()) {
        w = watcher.patrol == engine::Ref<game::PatrolSight>(sentry) ? &watcher : w;
    }
    ASSERT_NE(w, nullptr);
    const game::SentryTuning& t = game::PatrolTuning::Sentry();
    EXPECT_FLOAT_EQ(w->reach, t.viewRadius);
    EXPECT_FLOAT_EQ(w->halfAngle, t.viewAngle * 0.5f);
    EXPECT_FLOAT_EQ(w->catchSeconds, game::SeekerTuning::Get().catchTimeMax);
    EXPECT_EQ(w->chaseRange, 0.0f) << "it never gives chase";
    EXPECT_FLOAT_EQ(w->spin, t.turnSpeed);
    // Where it will look: south once the turn is done, and it stays so through its wait.
    Vec3 at, heading;
    float widen = 0;
    SeekerAvoidance::PatrolPose(*w, w->spinFor + 1.0f, at, heading, widen);
    EXPECT_NEAR(heading.z, -1.0f, 1e-3f);
    EXPECT_EQ(widen, 0.0f);
    EXPECT_TRUE(Avoid().ThreatAt(Vec3(0, 0, 2), w->spinFor + 0.2f).unsafe) << "in its fan once it looks south";
    EXPECT_FALSE(Avoid().ThreatAt(Vec3(0, 0, 6), w->spinFor + 0.2f).unsafe) << "behind it";
}
