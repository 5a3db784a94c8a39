// Agents: walking around walls, stopping, standing still, pausing, avoiding each other, and handing the
// object over to the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "NavTestLevel.h"

namespace {

using namespace navtest;
using engine::Engine;
using engine::NavMesh;
using engine::NavPathStatus;
using engine::Time;

// Each test builds a level from a floor and sometimes walls, bakes the navmesh, spawns agents and
// then steps the engine frame by frame. The bake has to come first, because agents are placed and
// routed on the mesh it makes. The results are read from two places that can differ: the object's
// transform and the agent's own nextPosition. Loops that wait for hasPath to turn false also have
// a frame limit, so an agent that gets stuck fails a check instead of hanging the run. Positions
// are compared exactly where nothing may move, and with a small tolerance where walking or
// rounding plays a part.
class NavAgent : public NavTest {};

// An L of walls: a bar along z 5..6 from x 4 to 14, and an arm up x 13..14 to z 12.
struct LWall {
    // These two rectangles must stay the same as those in Distance, or the clearance checks
    // measure against walls that are not there. They share the edge at z 6 for x 13..14, so the
    // corner has no gap to slip through.
    static void Build(GameObject* root) {
        Wall(root, 4, 5, 14, 6);
        Wall(root, 13, 6, 14, 12);
    }
    // The nearer rectangle decides. The goal (10, 0, 9), for instance, lies 3 from the bar (9 - 6)
    // and 3 from the arm (13 - 10).
    static float Distance(const Vec3& p) {
        return std::min(DistanceToRect(p, 4, 5, 14, 6), DistanceToRect(p, 13, 6, 14, 12));
    }
};

TEST_F(NavAgent, WalksAroundAnLShapedWallAndStopsWithinItsStoppingDistance) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    LWall::Build(l.root);
    ASSERT_TRUE(l.surface->BuildNavMesh());

    NavMeshAgent* agent = SpawnAgent({8, 0, 3});
    agent->SetStoppingDistance(0.5f);
    const Vec3 goal{10, 0, 9};  // in the crook of the L, straight through the bar from the start
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    // The straight line from (8, 3) to (10, 9) is only 6.3 long, while the way round the bar's end
    // at x 4 is about 12.2. More than 10 therefore shows that the distance is measured along the
    // path.
    EXPECT_GT(agent->remainingDistance(), 10.0f);

    float closestToWall = std::numeric_limits<float>::max();
    float leftmost = std::numeric_limits<float>::max();
    int frames = 0;
    // Both minima are taken after every step, because the final position alone could not show a
    // shortcut through the wall.
    while (agent->hasPath() && frames < 1200) {
        Engine::Step(kFrame);
        ++frames;
        const Vec3 p = agent->transform().position();
        closestToWall = std::min(closestToWall, LWall::Distance(p));
        leftmost = std::min(leftmost, p.x);
    }
    ASSERT_FALSE(agent->hasPath()) << "still walking after " << frames << " frames";
    EXPECT_LT(leftmost, 4.0f);       // round the bar's free end
    EXPECT_GT(closestToWall, 0.2f);  // never through or into the wall
    const Vec3 stop = agent->transform().position();
    EXPECT_LE(glm::distance(stop, goal), 0.5f + 1e-3f);
    EXPECT_GT(glm::distance(stop, goal), 0.2f);  // braked at the stopping distance, not run on to the goal
    EXPECT_LE(agent->remainingDistance(), 0.5f + 1e-3f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);

    // And then it stands: no creeping, no jitter.
    Frames(30);
    // The first 30 frames let leftover speed die away. Creeping would then add up over the next 60
    // and show against this position.
    const Vec3 rested = agent->transform().position();
    Frames(60);
    EXPECT_LT(glm::distance(agent->transform().position(), rested), 1e-4f);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
}

struct StopCase {
    float stoppingDistance;
};

class NavStopping : public NavTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(NavStopping, ComesToRestAtItsStoppingDistance) {
    const float stop = GetParam().stoppingDistance;
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 30, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({2, 0, 5});
    agent->SetStoppingDistance(stop);
    agent->SetSpeed(3.5f);
    ASSERT_TRUE(agent->SetDestination({25, 0, 5}));
    WalkUntilArrived(*agent, 1200);
    Frames(60);  // let it brake to a stand
    const float left = glm::distance(agent->transform().position(), Vec3(25, 0, 5));
    // An agent with stopping distance 0 gets 0.05 of slack, so its limit is 0.051; with 2.0 the
    // limit is 2.001.
    EXPECT_LE(left, std::max(stop, 0.05f) + 1e-3f);
    // Stopping too early fails here: with 2.0 it must rest at least 1.85 from the goal, with 0.6
    // at least 0.45. With 0 the bound is negative and any distance meets it.
    EXPECT_GE(left, stop - 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Distances, NavStopping,
                         ::testing::Values(StopCase{0}, StopCase{0.6f}, StopCase{2.0f}));

TEST_F(NavAgent, SentToItsOwnPositionEveryFrameItStandsStill) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 10, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({5, 0, 5});
    agent->SetStoppingDistance(0.6f);
    Frames(1);
    // Taken after one frame, so whatever that first frame does to the position does not count as
    // movement in the exact comparison below.
    const Vec3 start = agent->transform().position();
    for (int i = 0; i < 120; ++i) {
        // The call has to succeed even though there is nowhere to go, and it must leave neither a
        // path nor any velocity behind.
        ASSERT_TRUE(agent->SetDestination(agent->transform().position()));
        Engine::Step(kFrame);
        ASSERT_EQ(agent->transform().position(), start) << "frame " << i;
    }
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vec3(0, 0, 0));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
}

TEST_F(NavAgent, AnUnreachableTargetIsReportedAndApproachedAsFarAsPossible) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    // The two long walls span x 12..18 and the two short ones fill z 13..17 between them, so the
    // corners are closed. The floor continues inside, so the target has ground under it and only
    // the way in is missing.
    Wall(l.root, 12, 12, 18, 13);  // a closed room [12, 18] × [12, 18]
    Wall(l.root, 12, 17, 18, 18);
    Wall(l.root, 12, 13, 13, 17);
    Wall(l.root, 17, 13, 18, 17);
    ASSERT_TRUE(l.surface->BuildNavMesh());

    NavMeshAgent* agent = SpawnAgent({3, 0, 3});
    // True means the destination was accepted, not that it can be reached; pathStatus tells the
    // two apart.
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    WalkUntilArrived(*agent, 1200);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    const Vec3 p = agent->transform().position();
    // Measured against the outline of the whole room. Between 0.2 and 0.6 outside it means the
    // agent walked right up to the wall and did not get in.
    EXPECT_GT(DistanceToRect(p, 12, 12, 18, 18), 0.2f);
    EXPECT_LT(DistanceToRect(p, 12, 12, 18, 18), 0.6f);

    // A point nowhere near the mesh is refused and changes nothing.
    const Vec3 before = agent->destination();
    EXPECT_FALSE(agent->SetDestination({100, 0, 100}));
    // NaN is tried separately because ordered comparisons with it are false, so a plain distance
    // check can let it slip through.
    EXPECT_FALSE(agent->SetDestination({NAN, 0, 0}));
    EXPECT_EQ(agent->destination(), before);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
}

TEST_F(NavAgent, TimeScaleZeroHaltsItAndOneResumesIt) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 30, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({2, 0, 5});
    ASSERT_TRUE(agent->SetDestination({25, 0, 5}));
    Frames(30);
    const Vec3 moving = agent->transform().position();
    // Makes sure the agent is under way, or standing still at time scale zero would prove nothing.
    ASSERT_GT(moving.x, 2.5f);

    Time::SetTimeScale(0);
    // The engine is still stepped here; only scaled time stands still. Both positions must match
    // exactly and the path must survive the pause.
    Frames(60);
    EXPECT_EQ(agent->transform().position(), moving);
    EXPECT_EQ(agent->nextPosition(), moving);
    EXPECT_TRUE(agent->hasPath());

    Time::SetTimeScale(1);
    Frames(10);
    EXPECT_GT(agent->transform().position().x, moving.x + 0.2f);
    WalkUntilArrived(*agent, 1200);
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(25, 0, 5)), 0.06f);
}

struct CrossingCase {
    const char* name;
    Vec3 aFrom, aTo, bFrom, bTo;
    // Given for b alone; a keeps the speed it was spawned with.
    float bSpeed;
};

class NavCrossing : public NavTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(NavCrossing, TwoAgentsCrossingKeepTheirBodiesApartAndBothArrive) {
    const CrossingCase c = GetParam();
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* a = SpawnAgent(c.aFrom, "A");
    NavMeshAgent* b = SpawnAgent(c.bFrom, "B");
    b->SetSpeed(c.bSpeed);
    ASSERT_TRUE(a->SetDestination(c.aTo));
    ASSERT_TRUE(b->SetDestination(c.bTo));

    float closest = std::numeric_limits<float>::max();
    // Runs until both have arrived, since the first to finish is still a body the other must get
    // past. Hitting the frame limit is caught by the arrival checks below.
    for (int i = 0; i < 900 && (a->hasPath() || b->hasPath()); ++i) {
        Engine::Step(kFrame);
        closest = std::min(closest, glm::distance(a->transform().position(), b->transform().position()));
    }
    // Radii 0.5 each: walking straight through each other would bring them to 0.
    EXPECT_GT(closest, 0.85f);
    EXPECT_LT(glm::distance(a->transform().position(), c.aTo), 0.1f);
    EXPECT_LT(glm::distance(b->transform().position(), c.bTo), 0.1f);
}

// Head on, the two swap places along z 10. At a right angle both start 7 units from the crossing
// point (10, 10). When overtaking, b starts 2 units ahead. The names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, NavCrossing,
    ::testing::Values(CrossingCase{"headOn", {3, 0, 10}, {17, 0, 10}, {17, 0, 10}, {3, 0, 10}, 3.5f},
                      CrossingCase{"rightAngle", {3, 0, 10}, {17, 0, 10}, {10, 0, 3}, {10, 0, 17}, 3.5f},
                      // The faster one comes up from behind on the same line and has to get past.
                      CrossingCase{"overtaking", {3, 0, 10}, {17, 0, 10}, {5, 0, 10}, {16, 0, 12}, 1.2f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavAgent, SeekersClosingOnOneHiderSettleAroundItInsteadOfCirclingIt) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    std::vector<NavMeshAgent*> seekers;
    // All four start 9.9 from the hider, so at equal speed they close in together and compete for
    // the same spot.
    for (const Vec3& from : {Vec3(3, 0, 3), Vec3(17, 0, 3), Vec3(3, 0, 17), Vec3(17, 0, 17)}) {
        seekers.push_back(SpawnAgent(from));
        seekers.back()->SetSpeed(1.5f);
        seekers.back()->SetStoppingDistance(0.6f);
    }
    // Four bodies cannot all stand within 0.6 of one point; each is sent there every frame, as a chase does.
    const Vec3 hider{10, 0, 10};
    // Everyone gets the destination before the step, so all of them are sent again within the same
    // frame.
    auto frame = [&] {
        for (NavMeshAgent* s : seekers) {
            s->SetDestination(hider);
        }
        Engine::Step(kFrame);
    };
    for (int i = 0; i < 900; ++i) {
        frame();
    }
    std::vector<Vec3> settled;
    for (NavMeshAgent* s : seekers) {
        // A seeker that is held off by the others must still count as arrived, even though the
        // destination is set again every frame.
        EXPECT_FALSE(s->hasPath());
        // The stopping distance of 0.6 plus 1.0, the width of one body.
        EXPECT_LT(glm::distance(s->transform().position(), hider), 0.6f + 1.0f);
        settled.push_back(s->transform().position());
    }
    // The destination keeps being sent here, because the seekers must hold still under that and
    // not just once they are left alone.
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    for (std::size_t k = 0; k < seekers.size(); ++k) {
        EXPECT_LT(glm::distance(seekers[k]->transform().position(), settled[k]), 1e-3f) << "seeker " << k;
    }
}

TEST_F(NavAgent, WithoutUpdatePositionItWalksButLeavesTheObjectToTheGame) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 30, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({2, 0, 5});
    Frames(1);
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    const Vec3 held = agent->transform().position();
    const engine::Quat heading = agent->transform().rotation();
    ASSERT_TRUE(agent->SetDestination({25, 0, 5}));
    Frames(30);
    // The object must not change at all, while nextPosition below shows that the agent has walked
    // on without it.
    EXPECT_EQ(agent->transform().position(), held);
    EXPECT_EQ(agent->transform().rotation(), heading);
    EXPECT_GT(agent->nextPosition().x, 3.0f);

    // Warp moves both, and drops the path.
    ASSERT_TRUE(agent->Warp({12, 0.4f, 8}));
    EXPECT_NEAR(agent->transform().position().x, 12, 1e-4f);
    EXPECT_NEAR(agent->transform().position().y, 0, 0.01f);  // onto the mesh surface
    EXPECT_EQ(agent->nextPosition(), agent->transform().position());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vec3(0, 0, 0));
    // Frames after the warp show that neither the old path nor leftover velocity carries the agent
    // away from the new spot.
    Frames(10);
    EXPECT_LT(glm::distance(agent->nextPosition(), Vec3(12, 0, 8)), 1e-3f);
    // A refused warp must leave the agent where it was.
    EXPECT_FALSE(agent->Warp({90, 0, 90}));
    EXPECT_LT(glm::distance(agent->nextPosition(), Vec3(12, 0, 8)), 1e-3f);
}

TEST_F(NavAgent, TurningUpdatePositionBackOnTakesUpWhereTheGameLeftTheObject) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 30, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({2, 0, 5});
    Frames(1);
    agent->SetUpdatePosition(false);
    agent->transform().SetPosition({20, 0, 5});  // the game carries the object away
    Frames(5);
    agent->SetUpdatePosition(true);
    Frames(2);
    // The agent has to jump to the object at x 20. If it kept its own position instead, the object
    // would be pulled back to about x 2.
    EXPECT_LT(glm::distance(agent->nextPosition(), Vec3(20, 0, 5)), 1e-3f);
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(20, 0, 5)), 1e-3f);
}

TEST_F(NavAgent, MovingTheObjectMovesTheAgentWhichCarriesOnFromThere) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 30, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({2, 0, 5});
    ASSERT_TRUE(agent->SetDestination({25, 0, 5}));
    Frames(20);
    agent->transform().SetPosition({20, 0, 2});  // a teleport by the game
    Frames(1);
    // The tolerance leaves room for the one frame of walking that follows the teleport.
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(20, 0, 2)), 0.2f);
    EXPECT_TRUE(agent->hasPath());
    // From (20, 2) to (25, 5) is 5.83, so the path was measured again from the new place; from the
    // old one it would be far longer.
    EXPECT_LT(agent->remainingDistance(), 6.0f);
    WalkUntilArrived(*agent, 600);
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(25, 0, 5)), 0.06f);
}

// Moves its object towards a point every Update, as a move tween does.
class Slide : public engine::Component {
  public:
    Vec3 to{0, 0, 0};
    float perSecond = 2;
    void Update() override {
        // Scaled by the frame time: at 2 units a second, a delta of 0.25 moves it 0.5. It goes on
        // writing the position on every Update until the component is disabled.
        transform().SetPosition(
            engine::MoveTowards(transform().position(), to, perSecond * Time::deltaTime()));
    }
};

TEST_F(NavAgent, ACatchSlidesTheSeekerOntoTheHiderWarpsItThereAndLetsGo) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* seeker = SpawnAgent({4, 0, 5});
    // Left to itself the agent would stop around x 8.4, so the slide has to cover the rest.
    seeker->SetStoppingDistance(0.6f);
    const Vec3 hider{9, 0, 5};
    ASSERT_TRUE(seeker->SetDestination(hider));  // the chase
    Frames(30);

    // The catch: a slide onto the hider while the agent still drives the object.
    auto* slide = seeker->gameObject().AddComponent<Slide>();
    slide->to = hider;
    for (int i = 0; i < 120; ++i) {
        Engine::Step(kFrame);
        // The agent and the slide both move the object here. Their movements must not add up and
        // carry it past the hider.
        ASSERT_LE(seeker->transform().position().x, hider.x + 1e-3f) << "frame " << i;
    }
    EXPECT_LT(glm::distance(seeker->transform().position(), hider), 1e-3f);
    // Warped before the updates are switched off, so the agent and its object agree on the
    // position from which the game takes over.
    EXPECT_TRUE(seeker->Warp(hider));
    seeker->SetUpdatePosition(false);
    seeker->SetUpdateRotation(false);
    // Otherwise the slide would go on setting the position while the object is meant to be left
    // alone.
    seeker->gameObject().GetComponent<Slide>()->SetEnabled(false);
    const Vec3 caught = seeker->transform().position();
    const engine::Quat facing = seeker->transform().rotation();
    Frames(60);
    EXPECT_EQ(seeker->transform().position(), caught);
    EXPECT_EQ(seeker->transform().rotation(), facing);
    EXPECT_LT(glm::distance(seeker->nextPosition(), hider), 1e-3f);
}

TEST_F(NavAgent, UpdateRotationTurnsTowardsTheVelocityAtTheAngularSpeed) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 30, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({5, 0, 5});
    agent->SetAngularSpeed(90);
    agent->transform().SetEulerAngles({0, 90, 0});  // facing +x
    ASSERT_TRUE(agent->SetDestination({1, 0, 5}));  // behind it
    Vec3 before = agent->transform().forward();
    for (int i = 0; i < 20; ++i) {
        Engine::Step(kFrame);
        const Vec3 now = agent->transform().forward();
        // Compared with the previous frame rather than the start, so a single jump in heading is
        // caught. The 0.01 degrees cover rounding.
        EXPECT_LE(engine::Angle(before, now), 90 * kFrame + 0.01f) << "frame " << i;
        before = now;
    }
    Frames(100);
    // A dot product above 0.99 means within about 8 degrees of -x.
    EXPECT_GT(glm::dot(agent->transform().forward(), Vec3(-1, 0, 0)), 0.99f);
    EXPECT_NEAR(agent->transform().forward().y, 0, 1e-4f);
}

TEST_F(NavAgent, WalksUpARampAtTheHeightOfTheSurface) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 10, 10);
    const float run = 2.0f;  // 26.6°
    GameObject* ramp = GameObject::Create("Ramp", &l.root->transform());
    // Two triangles sharing the diagonal from corner 0 to corner 2. They rise from y 0 at x 10 to
    // y 1 at x 12, where the raised box begins (17 - 5) with its top at y 1.
    ramp->AddComponent<NavMeshSource>()->SetMesh({{10, 0, 2}, {10, 0, 8}, {10 + run, 1, 8}, {10 + run, 1, 2}},
                                                 {0, 1, 2, 0, 2, 3});
    Box(l.root, "Raised", {17, 0.5f, 5}, {10, 1, 10}, NavSourceKind::Walkable);
    ASSERT_TRUE(l.surface->BuildNavMesh());

    NavMeshAgent* agent = SpawnAgent({4, 0, 5});
    ASSERT_TRUE(agent->SetDestination({18, 1, 5}));
    ASSERT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    float worst = 0;
    for (int i = 0; i < 600 && agent->hasPath(); ++i) {
        Engine::Step(kFrame);
        const Vec3 p = agent->transform().position();
        // The height the surface should have under the agent: 0 up to x 10, 0.5 at x 11, and 1
        // from x 12 on.
        const float surface = std::clamp((p.x - 10) / run, 0.0f, 1.0f);
        worst = std::max(worst, std::abs(p.y - surface));
    }
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(agent->transform().position().y, 1, 0.01f);
    EXPECT_LT(worst, 0.06f);
}

TEST_F(NavAgent, StoppedItBrakesAndKeepsItsPathThenSetsOffAgain) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 30, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({2, 0, 5});
    ASSERT_TRUE(agent->SetDestination({25, 0, 5}));
    Frames(30);
    agent->SetIsStopped(true);
    // Time to brake, so the position taken next is one at rest.
    Frames(60);
    const Vec3 halted = agent->transform().position();
    Frames(30);
    EXPECT_LT(glm::distance(agent->transform().position(), halted), 1e-4f);
    EXPECT_TRUE(agent->hasPath());
    // The whole way is 23 units, so the agent still knows most of it while it stands.
    EXPECT_GT(agent->remainingDistance(), 15.0f);
    agent->SetIsStopped(false);
    WalkUntilArrived(*agent, 1200);
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(25, 0, 5)), 0.06f);
}

TEST_F(NavAgent, ResetPathStandsItWhereItIs) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 30, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({2, 0, 5});
    ASSERT_TRUE(agent->SetDestination({25, 0, 5}));
    Frames(30);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    // Cleared at once, without a frame in between. Velocity is checked only after 60 frames, which
    // leaves time to brake.
    EXPECT_EQ(agent->remainingDistance(), 0);
    Frames(60);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
    EXPECT_LT(agent->transform().position().x, 10);
}

TEST_F(NavAgent, ZeroSpeedKeepsItInPlaceWithoutNonsense) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 30, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({2, 0, 5});
    agent->SetSpeed(0);
    ASSERT_TRUE(agent->SetDestination({25, 0, 5}));
    Frames(60);
    const Vec3 p = agent->transform().position();
    // A speed of zero is an easy way to end up dividing by zero, and one NaN in the position would
    // spread to everything computed from it.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(glm::distance(p, Vec3(2, 0, 5)), 1e-3f);
    // No new destination is given: the one accepted at speed zero must still be in force.
    agent->SetSpeed(3);
    Frames(60);
    EXPECT_GT(agent->transform().position().x, 4);
}

TEST_F(NavAgent, AHitchOfAFrameIsWalkedInStepsAndDoesNotCutTheCorner) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    LWall::Build(l.root);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({8, 0, 3});
    ASSERT_TRUE(agent->SetDestination({10, 0, 9}));
    float closestToWall = std::numeric_limits<float>::max();
    for (int i = 0; i < 40 && agent->hasPath(); ++i) {
        // At a speed of 3.5, for example, one such frame covers 0.875 units. Taken as a single
        // straight move, that could clip the end of the bar, which is just 1 thick.
        Engine::Step(0.25f);  // four frames a second
        closestToWall = std::min(closestToWall, LWall::Distance(agent->transform().position()));
    }
    EXPECT_FALSE(agent->hasPath());
    EXPECT_GT(closestToWall, 0.2f);
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(10, 0, 9)), 0.1f);
}

}  // namespace
