// The six seeker templates: what each carries, that its cone on the floor shows what it can really catch,
// its poses and its catch meter.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "engine/nav/NavMeshAgent.h"
#include "game/enemy/CatchMeter.h"
#include "game/enemy/Enemy2.h"
#include "game/enemy/Enemy3.h"
#include "game/enemy/Enemy4.h"
#include "game/enemy/Enemy5.h"
#include "game/enemy/EnemyPoser.h"
#include "game/content/PlayContent.h"
#include "tests/enemy/SeekerHarness.h"

namespace {

using namespace seekertest;
using game::Enemy;
using game::EnemyState;

class Templates : public SeekerHarness {};

// Whether (x, z) lies on the fan drawn by the cone (any of its triangles, seen from above).
bool OnFan(const game::AIConeDetection& cone, float x, float z) {
    const engine::Mesh& mesh = *cone.m_mConeMesh;
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    const auto cross = [](engine::Vec2 a, engine::Vec2 b, engine::Vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const engine::Vec2 p(x, z);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const engine::Vec2 a(v[t[i]].x, v[t[i]].z), b(v[t[i + 1]].x, v[t[i + 1]].z),
            c(v[t[i + 2]].x, v[t[i + 2]].z);
        const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) {
            return true;
        }
    }
    return false;
}

TEST_F(Templates, EachKindCarriesItsClassLinksAndSettings) {
    struct Row {
        int kind;
        const std::type_info& type;
        float idleTimeMax;
    } rows[] = {
        {1, typeid(game::Enemy1), 3.0f}, {2, typeid(game::Enemy2), 2.0f}, {3, typeid(game::Enemy3), 2.0f},
        {4, typeid(game::Enemy4), 2.0f}, {5, typeid(game::Enemy5), 2.0f}, {6, typeid(game::Enemy), 2.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Enemy" << r.kind);
        Enemy* e = SpawnTemplate(r.kind, Vec3(static_cast<float>(r.kind) * 3 - 10, 0, 0));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(typeid(*e), r.type);
        EXPECT_EQ(e->gameObject().name(), "Enemy" + std::to_string(r.kind));
        EXPECT_EQ(e->m_ObjectType, game::ObjectType::ENEMY);
        EXPECT_EQ(e->gameObject().layer(), Layers::Enemy);
        EXPECT_EQ(e->viewMask, Layers::SightBlockers);
        ASSERT_TRUE(e->nav_Agent);
        ASSERT_TRUE(e->m_FOV);
        ASSERT_TRUE(e->tf_ViewPoint);
        ASSERT_TRUE(e->tf_RayStartPoint);
        ASSERT_TRUE(e->anim_Owner);
        EXPECT_EQ(e->tf_Owner.Get(), &e->gameObject());
        EXPECT_FLOAT_EQ(e->m_IdleTimeMax, r.idleTimeMax);
        const game::content::SeekerKindTuning t = game::content::SeekerKindTuningFor(r.kind);
        EXPECT_FLOAT_EQ(e->nav_Agent->radius(), t.agentRadius);
        EXPECT_FLOAT_EQ(e->nav_Agent->angularSpeed(), t.angularSpeed);
        EXPECT_FLOAT_EQ(e->nav_Agent->stoppingDistance(), 0.6f);
        EXPECT_FLOAT_EQ(e->nav_Agent->speed(), 1.5f);
        const game::AIConeDetection& cone = *e->m_FOV;
        EXPECT_EQ(cone.m_MaskLayerToIgnore, e->viewMask) << "walls cut the fan as they cut sight";
        EXPECT_FLOAT_EQ(cone.m_fAngleOfView, e->m_RangeAngle * 0.5f);
        EXPECT_FLOAT_EQ(cone.m_fConeLenght, e->m_RangeCatch + 1.5f);
        EXPECT_GE(cone.m_iConeVisibilityPrecision, 8) << "a fan, not a triangle";
        // Its eye and the fan's tip stand over the same spot, the fan just over the floor.
        const Vec3 eye = e->tf_ViewPoint->transform().position(), tip = cone.transform().position();
        EXPECT_NEAR(eye.x, tip.x, 1e-4f);
        EXPECT_NEAR(eye.z, tip.z, 1e-4f);
        EXPECT_LT(tip.y - e->transform().position().y, 0.1f);
        EXPECT_NE(e->GetComponent<game::CatchMeter>(), nullptr);
        EXPECT_NE(e->GetComponent<game::EnemyPoser>(), nullptr);
        EXPECT_NE(e->transform().Find("Model"), nullptr);
        EXPECT_GT(e->transform().Find("Model")->childCount(), 0) << "it has a look";
    }
}

// Whether the hider's body, a disc of `radius` around its feet, touches the fan.
bool TouchesFan(const game::AIConeDetection& cone, float x, float z, float radius) {
    if (OnFan(cone, x, z)) {
        return true;
    }
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * 0.39269908f;
        if (OnFan(cone, x + std::cos(a) * radius, z + std::sin(a) * radius)) {
            return true;
        }
    }
    return false;
}

// Wherever the seeker can see the hider, the hider's body touches the drawn fan. (Between two rays the fan
// runs straight from one's reach to the other's, so at a wall's corner it may fall short of the true shadow
// by a sliver, never by a body's width.)
TEST_F(Templates, EveryConeCoversWhereItsSeekerCanSeeTheHiderAndLittleMore) {
    for (int kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(testing::Message() << "Enemy" << kind);
        TearDown();
        SetUp();
        // A wall to one side, so the cut of the fan is checked too.
        Wall(Vec3(1.5f, 1, 2.0f), Vec3(0.4f, 2, 1.2f));
        Enemy* e = SpawnTemplate(kind, Vec3(0), 20);
        game::Character* hider = MakeHider(Vec3(0, 0, -20));
        Frames(1);
        e->m_FOV->UpdateAIConeDetection();
        int seen = 0, seenOnFan = 0, onFan = 0;
        // The hider's feet rest on the floor or a little above it (its controller keeps a skin).
        for (float lift : {0.0f, 0.16f}) {
            for (float x = -4.0f; x <= 4.0f; x += 0.1f) {
                for (float z = -1.0f; z <= 4.5f; z += 0.1f) {
                    Place(*hider, Vec3(x, lift, z));
                    const bool sees = e->CanSeePlayer() && !e->IsThroughWall();
                    const bool fan = OnFan(*e->m_FOV, x, z);
                    const bool touches = TouchesFan(*e->m_FOV, x, z, 0.3f);
                    seen += sees ? 1 : 0;
                    seenOnFan += sees && fan ? 1 : 0;
                    onFan += fan ? 1 : 0;
                    if (sees && !touches) {
                        ADD_FAILURE()
                            << "seen off the fan at " << x << ", " << z << " (feet " << lift << " up)";
                        return;
                    }
                }
            }
        }
        ASSERT_GT(seen, 500);
        EXPECT_GT(static_cast<float>(seenOnFan) / static_cast<float>(seen), 0.97f)
            << "nearly all of it on the fan itself";
        EXPECT_GT(static_cast<float>(seen) / static_cast<float>(onFan), 0.97f)
            << "the fan warns of little that cannot happen";
    }
}

// Right beside a seeker as at the end of its reach: wherever the drawn fan lies under the hider's feet, the
// seeker sees that hider, whichever character it plays.
TEST_F(Templates, AHiderOnTheFanIsSeenFromRightBesideTheSeekerOutToItsReach) {
    game::content::RegisterPlayContent();
    for (int kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(testing::Message() << "Enemy" << kind);
        TearDown();
        SetUp();
        game::content::RegisterPlayContent();
        Enemy* e = SpawnTemplate(kind, Vec3(0));
        Frames(1);
        e->m_FOV->UpdateAIConeDetection();
        for (int id = 1; id <= game::content::kHiderCount; ++id) {
            SCOPED_TRACE(testing::Message() << "Character" << id);
            GameObject* o = engine::Instantiate(*engine::Resources::Load(game::PrefabManager::CharPrefabPath(id)),
                                                Vec3(0, 0, -20), engine::Quat(1, 0, 0, 0));
            auto* hider = o->GetComponent<game::Character>();
            world_->m_Char = hider;
            e->DetermineCharacter();
            for (double distance : {0.2, 0.35, 0.45, 0.55, 3.4}) {
                for (double degrees : {0.0, 20.0, -20.0, 33.0, -33.0}) {
                    const Vec3 at = Around(Vec3(0), degrees, distance);
                    Place(*hider, at);
                    ASSERT_TRUE(OnFan(*e->m_FOV, at.x, at.z)) << degrees << " degrees at " << distance;
                    EXPECT_TRUE(e->CanSeePlayer() && !e->IsThroughWall()) << degrees << " degrees at " << distance;
                }
            }
            engine::DestroyImmediate(o);
        }
    }
}

TEST_F(Templates, TriggersDrivePoses) {
    Enemy* e = SpawnTemplate(2, Vec3(0));
    auto* poser = e->GetComponent<game::EnemyPoser>();
    MakeHider(Vec3(0, 0, 20));
    Frames(1);
    EXPECT_EQ(poser->pose(), game::EnemyPoser::Pose::Idle);
    e->anim_Owner->SetTrigger("Run");
    Frames(1);
    EXPECT_EQ(poser->pose(), game::EnemyPoser::Pose::Run);
    e->anim_Owner->SetTrigger("Catch");
    Frames(1);
    EXPECT_EQ(poser->pose(), game::EnemyPoser::Pose::Catch);
    e->anim_Owner->SetTrigger("Idle");
    Frames(1);
    EXPECT_EQ(poser->pose(), game::EnemyPoser::Pose::Catch) << "a catch holds";
    e->gameObject().SetActive(false);
    e->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(poser->pose(), game::EnemyPoser::Pose::Idle) << "until it starts over";
}

TEST_F(Templates, CatchMeterFillsWithTheCatchAndShowsAMarkOnceCaught) {
    flow_->StartLevel();
    Enemy* e = SpawnTemplate(3, Vec3(0));
    auto* meter = e->GetComponent<game::CatchMeter>();
    game::Character* hider = MakeHider(Vec3(0, 0, 20));
    Frames(5);
    EXPECT_FALSE(meter->g_Meter->activeSelf()) << "nothing to show";
    Place(*hider, Vec3(0, 0, 2));
    Frames(1);
    ASSERT_EQ(e->m_EnemyState, EnemyState::CHASE);
    Frames(54);
    EXPECT_TRUE(meter->g_Meter->activeSelf());
    EXPECT_NEAR(meter->shown(), e->CatchFraction(), 1e-6f);
    EXPECT_NEAR(meter->shown(), 0.5f, 0.02f);
    const Vec3 fill = meter->g_Fill->transform().localScale();
    EXPECT_NEAR(fill.x, game::CatchMeter::kWidth * 0.5f, 0.02f) << "half the bar for half the catch";
    EXPECT_FALSE(meter->g_Mark->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return e->m_EnemyState == EnemyState::CATCH; }, 2));
    Frames(1);
    EXPECT_FLOAT_EQ(meter->shown(), 1.0f);
    EXPECT_TRUE(meter->g_Mark->activeSelf());
}

// A chase that ends leaves its sight time where it was (the next chase starts it afresh): the meter says
// nothing of it through idle and patrol, and shows the catch again only once a new chase builds one.
TEST_F(Templates, CatchMeterHidesWhenTheChaseEndsAndStaysHiddenThroughIdleAndPatrol) {
    flow_->StartLevel();
    BakeNavMesh();
    Enemy* e = SpawnTemplate(3, Vec3(0));
    auto* meter = e->GetComponent<game::CatchMeter>();
    game::Character* hider = MakeHider(Vec3(0, 0, 2));
    Frames(54);
    ASSERT_EQ(e->m_EnemyState, EnemyState::CHASE);
    ASSERT_TRUE(meter->g_Meter->activeSelf());
    Place(*hider, Vec3(0, 0, -10));
    Frames(1);
    ASSERT_EQ(e->m_EnemyState, EnemyState::IDLE);
    bool patrolled = false;
    for (int i = 0; i < 4 * 90; ++i) {
        Frames(1);
        patrolled = patrolled || e->m_EnemyState == EnemyState::PATROL;
        ASSERT_NE(e->m_EnemyState, EnemyState::CHASE);
        EXPECT_FALSE(meter->g_Meter->activeSelf()) << "stale meter in " << static_cast<int>(e->m_EnemyState);
        EXPECT_EQ(e->CatchFraction(), 0.0f);
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_TRUE(patrolled);
}

TEST_F(Templates, RegisteredUnderTheSeekerPathsBeforeTheLevelWorldsStandIns) {
    game::content::RegisterSeekerContent();
    for (int kind = 1; kind <= 6; ++kind) {
        const engine::Template* t = engine::Resources::Load(game::PrefabManager::EnemyPrefabPath(kind));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, "Enemy" + std::to_string(kind));
    }
}

}  // namespace
