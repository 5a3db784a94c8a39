// Seeker behaviour: the sight and wall tests, the four states and their timers, the catch with its lunge,
// the one CHAR_SPOTTED of a level, the instant-catch kind, and a pooled seeker starting over.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/NavMeshAgent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenService.h"
#include "game/core/EventManager.h"
#include "game/enemy/E_CatchState.h"
#include "game/enemy/E_ChaseState.h"
#include "game/enemy/E_IdleState.h"
#include "game/enemy/E_PatrolState.h"
#include "tests/enemy/SeekerHarness.h"

namespace {

using namespace seekertest;
using game::CharState;
using game::Enemy;
using game::Enemy1;
using game::EnemyState;

// Places seekers and hiders in a small test world, runs frames, and reads the seeker's public
// state, timers and agent back. The fixture adds nothing of its own: making objects, stepping time
// and the level flow come from the harness. A test that needs walking bakes the navigation mesh
// before making its seeker, and one that checks the end of a level starts the level first. Tests
// that loop over rows rebuild the whole fixture for each row. Fields a test overrides are set
// after the seeker is made, because enabling a seeker writes its tuning values again.
class Seekers : public SeekerHarness {};

// Kept at namespace scope because the listener is a plain function with no object to hold the
// count; the test that uses it sets it to zero first.
int g_spotted = 0;
void CountSpotted() {
    ++g_spotted;
}

// ---- Sight

TEST_F(Seekers, ChaseStartsAtExactlyTheChaseRadiusAndNotBeyond) {
    // The hiders stand to the side of or behind a seeker that faces +z, apart from the one at
    // 3.499, so distance alone starts the chase and the view cone plays no part. The radius itself
    // counts as inside: 3.5 chases, 3.501 does not.
    struct Row {
        Vec3 hider;
        bool chases;
    } rows[] = {
        {{3.5f, 0, 0}, true},    {{0, 0, -3.5f}, true},  {{0, 0, 3.499f}, true},
        {{3.501f, 0, 0}, false}, {{0, 0, -3.6f}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "hider at " << r.hider.x << ", " << r.hider.z);
        // Each row gets a new world, so a seeker already chasing from the row before cannot colour
        // the result. Pointers from an earlier row are dead after this. The extra pair keeps the
        // calls balanced with the framework's own SetUp before and TearDown after the body.
        TearDown();
        SetUp();
        Enemy* e = MakeSeeker(Vec3(0), 0);
        game::Character* hider = MakeHider(r.hider);
        (void)hider;
        Frames(1);
        EXPECT_EQ(e->m_EnemyState, r.chases ? EnemyState::CHASE : EnemyState::IDLE);
    }
}

TEST_F(Seekers, SightReachesThreePointFiveAndStopsShortOfThirtyFiveDegrees) {
    Enemy* e = MakeSeeker(Vec3(0), 0);
    game::Character* hider = MakeHider(Vec3(0, 0, 10));
    // The full opening is 70 degrees, 35 to each side. The limits differ in kind: the distance of
    // 3.5 is still seen, while a heading of exactly 35 degrees is already out, even at 1 unit.
    struct Row {
        double degrees;
        double distance;
        bool seen;
    } rows[] = {
        {0, 3.5, true},      {0, 3.52, false},   {34.9, 3.0, true},  {-34.9, 3.0, true}, {35.0, 3.0, false},
        {-35.0, 3.0, false}, {35.0, 1.0, false}, {35.1, 2.0, false}, {90.0, 1.0, false}, {180.0, 1.0, false},
    };
    for (const Row& r : rows) {
        // Sight is asked for directly with no frame run in between, so one seeker serves every row
        // without changing state or turning.
        Place(*hider, Around(Vec3(0), r.degrees, r.distance));
        EXPECT_EQ(e->CanSeePlayer(), r.seen) << r.degrees << " degrees at " << r.distance;
    }
}

TEST_F(Seekers, SightFollowsTheViewPointNotTheRoot) {
    Enemy* e = MakeSeeker(Vec3(0), 0);
    game::Character* hider = MakeHider(Vec3(0, 0, 2));
    ASSERT_TRUE(e->CanSeePlayer());
    // The eye turned away while the body stays: what the eye faces counts.
    e->tf_ViewPoint->transform().SetLocalEulerAngles(Vec3(0, 180, 0));
    // With the view point turned 180 degrees, the hider at z = 2 lies behind the eye and the place
    // at z = -2 lies ahead of it, though the root still faces +z.
    EXPECT_FALSE(e->CanSeePlayer());
    Place(*hider, Vec3(0, 0, -2));
    EXPECT_TRUE(e->CanSeePlayer());
}

TEST_F(Seekers, AWallBlocksSightAndBlindSeekersSeeNothing) {
    Enemy* e = MakeSeeker(Vec3(0), 0);
    MakeHider(Vec3(0, 0, 3));
    ASSERT_TRUE(e->CanSeePlayer());
    // The flag is static and so shared by every seeker. It has to be cleared before the wall goes
    // up, or the last check would pass through blindness and prove nothing about walls.
    Enemy::s_BlindForDebug = true;
    EXPECT_FALSE(e->CanSeePlayer());
    Enemy::s_BlindForDebug = false;
    // The box is 0.2 deep, so it fills z from 1.4 to 1.6, between the seeker at 0 and the hider at
    // 3.
    Wall(Vec3(0, 1, 1.5f), Vec3(2, 2, 0.2f));
    EXPECT_FALSE(e->CanSeePlayer());
}

TEST_F(Seekers, WallTestCountsOnlyWhatStandsBetweenAndIsNotTheHider) {
    // The first row parks its box 50 units below, so it is the control. The box at 3.8 has its
    // near face at 3.7, past the hider at 3, so the test must end at the hider. The last row
    // differs from the second only in its tag.
    struct Row {
        const char* what;
        Vec3 center;
        const char* tag;
        bool wall;
    } rows[] = {
        {"nothing", Vec3(0, -50, 0), "Untagged", false},
        {"a box halfway", Vec3(0, 1, 1.5f), "Untagged", true},
        {"a box beyond the hider", Vec3(0, 1, 3.8f), "Untagged", false},
        {"something tagged Character halfway", Vec3(0, 1, 1.5f), "Character", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        Enemy* e = MakeSeeker(Vec3(0), 0);
        MakeHider(Vec3(0, 0, 3));
        GameObject* box = Box("Thing", r.center, Vec3(1.5f, 2, 0.2f), Layers::Default);
        box->SetTag(r.tag);
        EXPECT_EQ(e->IsThroughWall(), r.wall);
    }
}

TEST_F(Seekers, TheSeekersOwnPartsNeverCountAsAWall) {
    Enemy* e = MakeSeeker(Vec3(0), 0);
    MakeHider(Vec3(0, 0, 3));
    // A shield held in front of its ray start, outside its body.
    GameObject* shield = GameObject::Create("Shield", &e->transform());
    // The shield spans z from 0.55 to 0.65 and height from 0.45 to 1.25. Only its place in the
    // seeker's hierarchy can excuse it.
    shield->transform().SetLocalPosition(Vec3(0, 0.85f, 0.6f));
    shield->AddComponent<engine::BoxCollider>(Vec3(0), Vec3(0.8f, 0.8f, 0.1f));
    EXPECT_FALSE(e->IsThroughWall());
    // Same place and size as the shield, but not a child of the seeker. The shield is still there,
    // so skipping an own part must not also hide a foreign body.
    GameObject* other = Box("Other", Vec3(0, 0.85f, 0.6f), Vec3(0.8f, 0.8f, 0.1f), Layers::Enemy);
    EXPECT_TRUE(e->IsThroughWall()) << "another seeker's body in the way does block";
    (void)other;
}

// ---- Chase and catch

TEST_F(Seekers, ClearSightCatchesOnTheFirstFrameTheSightTimeReachesItsMaximum) {
    flow_->StartLevel();
    Enemy* e = MakeSeeker(Vec3(0), 0);
    MakeHider(Vec3(0, 0, 2));
    // The frame that enters the chase adds no sight time, so it is run before the count starts and
    // left out of the expected number.
    Frames(1);
    ASSERT_EQ(e->m_EnemyState, EnemyState::CHASE);
    // The same sums the seeker makes, in the same float steps.
    int expected = 0;
    // The frames are counted by repeated addition because rounding builds up in the sum; dividing
    // the maximum by the frame length could come out one frame off. The min caps the sum, so the
    // end value is the maximum exactly.
    for (float t = 0;;) {
        t = std::min(t + kFrame, e->m_CatchTimeMax);
        ++expected;
        if (t >= e->m_CatchTimeMax) {
            break;
        }
    }
    int frames = 0;
    // The limit of 500 ends the loop when a seeker never catches; the state check after it then
    // fails instead of the test hanging.
    while (e->m_EnemyState == EnemyState::CHASE && frames < 500) {
        EXPECT_LT(e->m_CatchTime, e->m_CatchTimeMax);
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(e->m_EnemyState, EnemyState::CATCH);
    EXPECT_EQ(frames, expected);
    EXPECT_FLOAT_EQ(e->m_CatchTime, 1.2f);
}

TEST_F(Seekers, SightTimeDrainsBehindAWallAtTheSameRateAndNeverGoesBelowZero) {
    Enemy* e = MakeSeeker(Vec3(0), 0);
    game::Character* hider = MakeHider(Vec3(0, 0, 2));
    const float dt = 0.05f;
    Frames(1, dt);
    // Twelve steps of 0.05 s build 0.6 s, half of the 1.2 s a catch needs, so the seeker is still
    // chasing when the wall goes up.
    Frames(12, dt);
    ASSERT_EQ(e->m_EnemyState, EnemyState::CHASE);
    const float built = e->m_CatchTime;
    EXPECT_NEAR(built, 0.6f, 1e-4f);
    Wall(Vec3(0, 1, 1.0f), Vec3(3, 2, 0.2f));
    // Six steps behind the wall take away 0.3 s, as much as six steps in sight would have added.
    Frames(6, dt);
    EXPECT_NEAR(e->m_CatchTime, built - 0.3f, 1e-4f);
    EXPECT_EQ(e->m_EnemyState, EnemyState::CHASE) << "still within the chase radius";
    // Twenty steps could drain a whole second, but only 0.3 s is left, so an exact zero shows the
    // clamp.
    Frames(20, dt);
    EXPECT_EQ(e->m_CatchTime, 0.0f);
    // Out of the cone (behind the seeker) drains the same way, from a fresh build-up.
    engine::Destroy(&engine::FindGameObject("Wall")->transform().gameObject());
    // This frame right after the Destroy adds nothing to the sum: the 0.4 s expected below is the
    // eight frames that follow it.
    Frames(1, dt);
    Frames(8, dt);
    EXPECT_NEAR(e->m_CatchTime, 0.4f, 1e-4f);
    // Two units behind is still inside the chase radius, so only the sight is lost and not the
    // chase; four steps then take 0.4 s down to 0.2 s.
    Place(*hider, Vec3(0, 0, -2));
    Frames(4, dt);
    EXPECT_NEAR(e->m_CatchTime, 0.2f, 1e-4f);
}

TEST_F(Seekers, ConeTintsTowardsRedWithTheCatchAndTurnsBackWhenTheChaseEnds) {
    flow_->StartLevel();
    Enemy* e = MakeSeeker(Vec3(0), 0);
    MakeHider(Vec3(0, 0, 2));
    Frames(1);
    // At 90 frames a second this gathers about 0.67 s of the 1.2 s, so the chase is a little past
    // half way and not yet a catch.
    Frames(60);
    ASSERT_EQ(e->m_EnemyState, EnemyState::CHASE);
    const engine::Color mid = e->m_FOV->CurrentColor();
    EXPECT_FLOAT_EQ(mid.r, 1.0f);
    EXPECT_LT(mid.g, 0.75f) << "about half way to red";
    EXPECT_GT(mid.g, 0.35f);
    // Green and blue must fall together while red stays full; otherwise the cone would pass
    // through another hue on its way from white to red.
    EXPECT_FLOAT_EQ(mid.g, mid.b);
    ASSERT_TRUE(StepUntil([&] { return e->m_EnemyState == EnemyState::CATCH; }, 2));
    // Leaving the chase sends the cone back to its neutral colour over a quarter second.
    Frames(static_cast<int>(0.25f / kFrame) + 2);
    // Compared exactly, so the tween has to land on the end colour and not merely come near it.
    EXPECT_EQ(e->m_FOV->CurrentColor(), engine::Color::White());
}

// The cone gets a new colour tween every chase frame; each must go back to the pool when it ends or is
// stopped, or a long chase grows the pool without end.
TEST_F(Seekers, ALongChaseLeavesTheTweenPoolAtTheSizeItReachedInItsFirstSeconds) {
    flow_->StartLevel();
    Enemy* e = MakeSeeker(Vec3(0), 0);
    // Set after the seeker is made, since enabling it would put the tuned 1.2 s back.
    e->m_CatchTimeMax = 1e9f;  // never catches: the tint runs every frame
    game::Character* hider = MakeHider(Vec3(0, 0, 2));
    const auto pool = [] { return engine::Engine::GetService<engine::TweenService>().PoolSize(); };
    // Chases broken off and taken up again, and chases that run on, each for a while.
    const auto play = [&](int seconds) {
        for (int s = 0; s < seconds; ++s) {
            // Every fourth round, starting with the second, puts the hider 9 units off, outside
            // the chase radius. Both calls of play end on a round with s % 4 == 3, so the seeker
            // is chasing again whenever the pool is measured.
            Place(*hider, s % 4 == 1 ? Vec3(0, 0, 9) : Vec3(0, 0, 2));
            Frames(90);
        }
    };
    play(8);
    ASSERT_EQ(e->m_EnemyState, EnemyState::CHASE);
    // Taken after eight rounds, two of them with the chase broken off, so the pool has already met
    // both kinds of load.
    const std::size_t settled = pool();
    EXPECT_LE(settled, 8u) << "a few tints at a time, not a quarter second's worth";
    play(240);
    EXPECT_EQ(e->m_EnemyState, EnemyState::CHASE);
    // The 240 further rounds include 60 breaks. A single tween lost per chase or per frame would
    // show up here as growth.
    EXPECT_EQ(pool(), settled);
}

TEST_F(Seekers, HiderOutOfPlayMakesIdleAndChasingSeekersStandButAPatrolStillTurnsToChase) {
    Enemy* idle = MakeSeeker(Vec3(0), 0);
    game::Character* hider = MakeHider(Vec3(0, 0, 2));
    // The hider is 2 units away, well inside the chase radius, so only its state can hold the
    // seeker back.
    hider->m_CharState = CharState::DIE;
    Frames(30);
    EXPECT_EQ(idle->m_EnemyState, EnemyState::IDLE) << "no chase after a dead hider";
    EXPECT_EQ(idle->m_IdleTime, 0.0f) << "nor does its idle period run on";

    hider->m_CharState = CharState::RUN;
    Frames(2);
    ASSERT_EQ(idle->m_EnemyState, EnemyState::CHASE);
    Frames(10);
    const float built = idle->m_CatchTime;
    hider->m_CharState = CharState::WIN;
    Frames(20);
    EXPECT_EQ(idle->m_EnemyState, EnemyState::CHASE) << "stands where it is";
    // Exact equality covers both directions: the time neither builds nor drains while the hider is
    // out of play.
    EXPECT_EQ(idle->m_CatchTime, built) << "and gathers nothing";

    Enemy* walker = MakeSeeker(Vec3(6, 0, 0), 0);
    walker->ChangeState(game::E_PatrolState::Instance());
    ASSERT_EQ(walker->m_EnemyState, EnemyState::PATROL);
    // The hider is still in WIN and now 3 units from the walker. The change to CHASE shows that a
    // patrol goes by distance here without regard to the hider's state, unlike idling.
    Place(*hider, Vec3(6, 0, 3));
    Frames(1);
    EXPECT_EQ(walker->m_EnemyState, EnemyState::CHASE);
}

TEST_F(Seekers, IdleAndPatrolPeriodsEndStrictlyAfterTheirLength) {
    // Quarter-second frames add up exactly: 8 of them make 2 s, which is not yet more than 2 s.
    const float dt = 0.25f;
    Enemy* e = MakeSeeker(Vec3(0), 0);
    // Ten units away keeps the chase out of it, so the timers alone change the state.
    MakeHider(Vec3(0, 0, 10));
    Frames(8, dt);
    EXPECT_EQ(e->m_IdleTime, 2.0f);
    EXPECT_EQ(e->m_EnemyState, EnemyState::IDLE);
    // The ninth frame brings 2.25 s, the first sum above 2 s. That same frame changes the state
    // but adds nothing to the patrol time, which is why it still reads zero.
    Frames(1, dt);
    ASSERT_EQ(e->m_EnemyState, EnemyState::PATROL);
    EXPECT_EQ(e->m_PatrolTime, 0.0f);
    Frames(8, dt);
    EXPECT_EQ(e->m_PatrolTime, 2.0f);
    EXPECT_EQ(e->m_EnemyState, EnemyState::PATROL);
    Frames(1, dt);
    EXPECT_EQ(e->m_EnemyState, EnemyState::IDLE);
    EXPECT_EQ(e->m_IdleTime, 0.0f);
}

TEST_F(Seekers, APatrolLegHeadsForANavigablePointWithinThePatrolRadius) {
    BakeNavMesh();
    Enemy* e = MakeSeeker(Vec3(0), 0);
    // About 14 units off, so the seeker will not come within chase range during the short walk at
    // the end.
    MakeHider(Vec3(10, 0, 10));
    Frames(1);
    for (int leg = 0; leg < 5; ++leg) {
        // Going through idle makes the seeker enter patrol afresh. The destination is read without
        // a frame in between, so it is chosen on entering the state.
        e->ChangeState(game::E_IdleState::Instance());
        e->ChangeState(game::E_PatrolState::Instance());
        const Vec3 to = e->nav_Agent->destination();
        EXPECT_LE(glm::distance(to, e->transform().position()), e->m_PatrolRadius + 0.01f);
        engine::NavMeshHit hit;
        // The search distance of 0.05 is tiny on purpose: the destination has to lie on the mesh
        // itself, not just near some part of it.
        EXPECT_TRUE(engine::NavMesh::SamplePosition(to, hit, 0.05f, engine::NavMesh::AllAreas));
    }
    const Vec3 start = e->transform().position();
    Frames(90);
    EXPECT_GT(glm::distance(start, e->transform().position()), 0.5f) << "it walks its leg";
}

TEST_F(Seekers, TheCatchLungesOntoTheHiderThenTheAgentLetsGo) {
    BakeNavMesh();
    flow_->StartLevel();
    Enemy* e = MakeSeeker(Vec3(0), 0);
    // About 2.7 units away and 22 degrees to the side, so it is inside the sight limits but far
    // enough off the axis that the seeker has to turn.
    game::Character* hider = MakeHider(Vec3(1.0f, 0, 2.5f));
    ASSERT_TRUE(StepUntil([&] { return e->m_EnemyState == EnemyState::CATCH; }, 3));
    EXPECT_FALSE(flow_->LevelRunning());
    EXPECT_TRUE(e->anim_Owner->IsTriggerSet("Catch"));
    const Vec3 target = hider->transform().position();
    const Vec3 facing = e->transform().forward();
    // Heights are dropped so that only the heading is compared. A dot product above 0.999 means
    // within about 2.6 degrees.
    const Vec3 towards = glm::normalize(Vec3(target.x, 0, target.z) -
                                        Vec3(e->transform().position().x, 0, e->transform().position().z));
    EXPECT_GT(glm::dot(facing, towards), 0.999f) << "it turns to the hider first";
    Frames(static_cast<int>(0.35f / kFrame));
    EXPECT_TRUE(e->nav_Agent->updatePosition()) << "mid-lunge the agent still holds it";
    // Together with the step before, about 0.75 s has passed since the catch. The two extra frames
    // make up for the fractions lost when the divisions are cut to whole frames.
    Frames(static_cast<int>(0.4f / kFrame) + 2);
    const auto flat = [](const Vec3& v) { return engine::Vec2(v.x, v.z); };
    EXPECT_LT(glm::distance(flat(e->transform().position()), flat(target)), 0.05f);
    EXPECT_NEAR(e->transform().position().y, target.y, 0.15f);
    // With both flags off the agent no longer writes the body's position or rotation, so it cannot
    // pull the seeker off the hider.
    EXPECT_FALSE(e->nav_Agent->updatePosition());
    EXPECT_FALSE(e->nav_Agent->updateRotation());
    // Catch has no way out: the seeker stays on the hider.
    Frames(90);
    EXPECT_EQ(e->m_EnemyState, EnemyState::CATCH);
    EXPECT_LT(glm::distance(flat(e->transform().position()), flat(target)), 0.05f);
}

TEST_F(Seekers, TwoCatchesInOneLevelRaiseCharSpottedOnce) {
    g_spotted = 0;
    // The counter is registered before the level starts, so no spotting can slip by uncounted. It
    // is removed at the end by naming the same function, which keeps it from running on in later
    // tests.
    game::EventManager::AddListener(game::GameEvent::CHAR_SPOTTED, game::Listener::Of<&CountSpotted>());
    flow_->StartLevel();
    MakeHider(Vec3(0, 0, 0));
    // The two stand on opposite sides and face the hider between them, so both catch within the
    // same frame and compete to raise the event.
    Enemy1* a = MakeSeeker<Enemy1>(Vec3(0, 0, -2), 0);
    Enemy1* b = MakeSeeker<Enemy1>(Vec3(0, 0, 2), 180);
    Frames(1);
    EXPECT_EQ(a->m_EnemyState, EnemyState::CATCH);
    EXPECT_EQ(b->m_EnemyState, EnemyState::CATCH);
    Frames(10);
    // This one faces -x towards the hider and catches after the level has already ended. It still
    // enters CATCH, but the event count must stay at one.
    Enemy1* late = MakeSeeker<Enemy1>(Vec3(2, 0, 0), 270);
    ASSERT_TRUE(StepUntil([&] { return late->m_EnemyState == EnemyState::CATCH; }, 3));
    EXPECT_EQ(g_spotted, 1);
    EXPECT_FALSE(flow_->LevelRunning());
    game::EventManager::RemoveListener(game::GameEvent::CHAR_SPOTTED, game::Listener::Of<&CountSpotted>());
}

TEST_F(Seekers, LevelStartTellsEverySeekerTheNewHider) {
    Enemy* e = MakeSeeker(Vec3(0), 0);
    game::Character* first = MakeHider(Vec3(0, 0, 10));
    e->DetermineCharacter();
    ASSERT_EQ(e->m_Char.Get(), first);
    // Making a second hider does not reach the seeker by itself: it keeps the one it found until
    // the level start event makes it look again.
    game::Character* second = MakeHider(Vec3(5, 0, 10));
    game::EventManager::CallEvent(game::GameEvent::LEVEL_START);
    EXPECT_EQ(e->m_Char.Get(), second);
    engine::GameObject* seeker = &e->gameObject();
    seeker->SetActive(false);
    // Pointing the world back at the first hider makes a wrong reaction visible; with the second
    // still set, a seeker that listened would look the same as one that did not.
    world_->m_Char = first;
    game::EventManager::CallEvent(game::GameEvent::LEVEL_START);
    EXPECT_EQ(e->m_Char.Get(), second) << "a pooled seeker listens to nothing";
}

// ---- The instant-catch kind

TEST_F(Seekers, Enemy1CatchesOnFirstSightOnItsOwnFloorOnly) {
    // The height difference must be strictly under 0.5 either way: 0.49 catches, 0.5 does not. The
    // rows that fail stay in IDLE although the hider is only 2.5 units ahead, so this kind does
    // not fall back to a chase.
    struct Row {
        float hiderHeight;
        bool catches;
    } rows[] = {{0.0f, true}, {0.49f, true}, {-0.49f, true}, {0.5f, false}, {-0.5f, false}, {1.0f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "hider " << r.hiderHeight << " above");
        TearDown();
        SetUp();
        flow_->StartLevel();
        Enemy1* e = MakeSeeker<Enemy1>(Vec3(0), 0);
        MakeHider(Vec3(0, r.hiderHeight, 2.5f));
        Frames(1);
        EXPECT_EQ(e->m_EnemyState, r.catches ? EnemyState::CATCH : EnemyState::IDLE);
        EXPECT_EQ(flow_->LevelRunning(), !r.catches);
    }
}

TEST_F(Seekers, Enemy1NeverChasesAndNeverTintsItsCone) {
    Enemy1* e = MakeSeeker<Enemy1>(Vec3(0), 0);
    // An unusual colour no tint would produce, so any write to the field would show.
    e->m_CatchColorRange = engine::Color(0.2f, 0.4f, 0.6f, 1);
    // Two units behind would start a chase in the ordinary kind, which goes by distance alone.
    game::Character* hider = MakeHider(Vec3(0, 0, -2));
    Frames(30);
    EXPECT_EQ(e->m_EnemyState, EnemyState::IDLE) << "close behind it, unseen";
    Place(*hider, Vec3(0, 0, 2));
    Frames(1);
    EXPECT_EQ(e->m_EnemyState, EnemyState::CATCH);
    EXPECT_EQ(e->m_CatchColorRange, engine::Color(0.2f, 0.4f, 0.6f, 1)) << "its template keeps the colour";
    EXPECT_FALSE(engine::Tweens::IsTweening(*e->m_FOV->ConeRenderer()));
}

TEST_F(Seekers, Enemy1TurnsOnItsPostOnLevelsOneToFourAndWandersFromFive) {
    struct Row {
        int level;
        bool wanders;
    } rows[] = {{1, false}, {4, false}, {5, true}, {12, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level);
        TearDown();
        SetUp();
        // Set after SetUp has rebuilt the world and before the seeker is made, so the seeker only
        // ever runs with this row's level.
        level_ = r.level;
        Enemy1* e = MakeSeeker<Enemy1>(Vec3(0), 0);
        MakeHider(Vec3(0, 0, 15));
        const float dt = 0.25f;
        Frames(12, dt);
        EXPECT_EQ(e->m_IdleTime, 3.0f) << "three seconds are not yet more than three";
        EXPECT_FALSE(engine::Tweens::IsTweening(e->gameObject()));
        // The thirteenth quarter second brings 3.25 s, the first sum above the 3 s idle period.
        Frames(1, dt);
        if (r.wanders) {
            EXPECT_EQ(e->m_EnemyState, EnemyState::PATROL);
            continue;
        }
        EXPECT_EQ(e->m_EnemyState, EnemyState::IDLE);
        EXPECT_EQ(e->m_IdleTime, 0.0f);
        EXPECT_TRUE(engine::Tweens::IsTweening(e->gameObject()));
        const Vec3 before = e->transform().position();
        // Seven frames make 1.75 s, past the 1.5 s turn but short of the next idle period's end,
        // so no second turn can be running.
        Frames(7, dt);
        EXPECT_FALSE(engine::Tweens::IsTweening(e->gameObject())) << "the turn takes 1.5 s";
        EXPECT_EQ(e->transform().position(), before) << "it keeps its post";
    }
}

TEST_F(Seekers, Enemy1TurnsToRandomWholeDegreeHeadings) {
    Enemy1* e = MakeSeeker<Enemy1>(Vec3(0), 0);
    MakeHider(Vec3(0, 0, 15));
    const float dt = 0.25f;
    // Every 13 quarter-second frames (more than 3 s of idling) a 1.5 s turn starts.
    Frames(13, dt);
    float before = 0;
    int changed = 0;
    for (int turn = 0; turn < 6; ++turn) {
        // Seven frames finish the turn and the six at the end of the loop fill up the thirteen, so
        // each heading is read at rest and the next turn starts just before the loop comes round.
        Frames(7, dt);
        const float after = e->transform().eulerAngles().y;
        EXPECT_NEAR(after, std::round(after), 0.01f);
        changed += std::fabs(after - before) > 0.5f ? 1 : 0;
        before = after;
        Frames(6, dt);
    }
    // One of the six turns may draw nearly the same heading as before, so five changes are enough.
    EXPECT_GE(changed, 5);
}

// ---- Pools

TEST_F(Seekers, ARePooledSeekerThatHadCaughtStartsAfreshInIdleWithAgentControl) {
    BakeNavMesh();
    // Has to come before the Load below, which looks the seeker's template up by its path.
    game::content::RegisterSeekerContent();
    flow_->StartLevel();
    game::Character* hider = MakeHider(Vec3(0, 0, 2));
    const engine::Template* t = engine::Resources::Load(game::PrefabManager::EnemyPrefabPath(3));
    GameObject* o = game::SimplePool::Spawn(*t, Vec3(0), engine::Quat(1, 0, 0, 0));
    Enemy* e = o->GetComponent<Enemy>();
    ASSERT_TRUE(StepUntil([&] { return e->m_EnemyState == EnemyState::CATCH; }, 3));
    // Runs past the end of the lunge, so the agent has let go. Without that the later checks on
    // the agent flags would hold even if nothing were reset.
    Frames(90);
    ASSERT_FALSE(e->nav_Agent->updatePosition());

    game::SimplePool::Despawn(o);
    Place(*hider, Vec3(8, 0, 8));
    hider->m_CharState = CharState::IDLE;
    flow_->StartLevel();
    // No frame runs between this and the checks below, so the reset must happen in the spawn
    // itself. The hider is about 18 units away and cannot start a chase.
    GameObject* again = game::SimplePool::Spawn(*t, Vec3(-5, 0, -5), engine::Quat(1, 0, 0, 0));
    ASSERT_EQ(again, o) << "the pool hands back the same copy";
    EXPECT_EQ(e->m_EnemyState, EnemyState::IDLE);
    EXPECT_EQ(e->m_IdleTime, 0.0f);
    EXPECT_EQ(e->m_CatchTime, 0.0f);
    EXPECT_EQ(e->CatchFraction(), 0.0f);
    EXPECT_TRUE(e->nav_Agent->updatePosition());
    EXPECT_TRUE(e->nav_Agent->updateRotation());
    EXPECT_FLOAT_EQ(e->nav_Agent->stoppingDistance(), 0.6f);
    EXPECT_FLOAT_EQ(e->nav_Agent->speed(), 1.5f);
    // And the agent moves it again: to the hider, once near enough to chase.
    Place(*hider, Vec3(-5, 0, -2.5f));
    ASSERT_TRUE(StepUntil([&] { return e->m_EnemyState == EnemyState::CHASE; }, 1));
    const Vec3 start = o->transform().position();
    // Half a second of chasing at 1.5 units a second covers at most 0.75 units, and is too short
    // for the 1.2 s catch, so the movement measured is the agent's and not a lunge.
    Frames(45);
    EXPECT_GT(glm::distance(start, o->transform().position()), 0.3f);
}

TEST_F(Seekers, TuningValuesHoldWhateverTheTemplateSays) {
    Enemy* e = MakeSeeker(Vec3(0), 0);
    e->m_RangeChase = 99;
    e->m_CatchTimeMax = 0.1f;
    e->m_MoveSpd = 7;
    GameObject& o = e->gameObject();
    // Switching the object off and on runs the same enabling step a pooled seeker goes through,
    // and that step overwrites the three values changed above.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_FLOAT_EQ(e->m_RangeChase, 3.5f);
    EXPECT_FLOAT_EQ(e->m_CatchTimeMax, 1.2f);
    EXPECT_FLOAT_EQ(e->m_MoveSpd, 1.5f);
    EXPECT_FLOAT_EQ(e->m_IdleTimeMax, 2.0f);
    EXPECT_FLOAT_EQ(e->m_RangeAngle, 70.0f);
    EXPECT_FLOAT_EQ(e->m_PatrolRadius, 8.0f);
    Enemy1* one = MakeSeeker<Enemy1>(Vec3(5, 0, 0), 0);
    EXPECT_FLOAT_EQ(one->m_IdleTimeMax, 3.0f);
}

TEST_F(Seekers, PausedTimeHoldsEveryTimer) {
    Enemy* idle = MakeSeeker(Vec3(0), 0);
    Enemy* chaser = MakeSeeker(Vec3(6, 0, 0), 0);
    // Two units from the chaser but about 6.3 from the other, so one seeker chases while the other
    // idles.
    MakeHider(Vec3(6, 0, 2));
    Frames(30);
    const float idleTime = idle->m_IdleTime, catchTime = chaser->m_CatchTime;
    engine::Time::SetTimeScale(0);
    // About 2.2 s of frames, enough to end both the 2 s idle period and the 1.2 s catch if time
    // were still running.
    Frames(200);
    EXPECT_EQ(idle->m_IdleTime, idleTime);
    EXPECT_EQ(chaser->m_CatchTime, catchTime);
    EXPECT_EQ(chaser->m_EnemyState, EnemyState::CHASE);
}

}  // namespace
