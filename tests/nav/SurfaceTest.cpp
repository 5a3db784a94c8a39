// Surfaces and the service: re-baking, disabling, destroying, several surfaces, and reset.
#include <gtest/gtest.h>

#include "NavTestLevel.h"

namespace {

using namespace navtest;
using engine::DestroyImmediate;
using engine::Engine;
using engine::NavigationService;
using engine::NavMesh;
using engine::NavMeshData;
using engine::NavPathStatus;

// Drives surfaces, the navigation service and agents through the events that change which mesh is
// live. The tests lay out floors first, because a bake takes in the sources present when it runs,
// then disturb the surface, a floor or an agent. What follows is read from three sides that must
// agree: point queries, the service's active mesh and the agents' own state. Many checks run with
// no frame in between, so the change itself must reach the agents. The fixture resets the engine
// around each test, so no mesh or agent carries over.
class NavSurface : public NavTest {};

TEST_F(NavSurface, ReBakingReplacesTheMeshAndAgentsCarryOnOverTheNewOne) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    // Kept only to compare addresses after the second bake; it is not dereferenced once the mesh
    // has been replaced.
    const NavMeshData* first = l.surface->data();
    NavMeshAgent* agent = SpawnAgent({2, 0, 10});
    ASSERT_TRUE(agent->SetDestination({18, 0, 10}));
    Frames(20);
    // The agent must still be short of x 9, so that the new wall falls between it and its goal and
    // the old straight path becomes unusable.
    ASSERT_LT(agent->transform().position().x, 8);

    // A wall goes up across the straight way, open only at the far end; bake again.
    Wall(l.root, 9, 0, 10, 16);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    EXPECT_NE(l.surface->data(), first);
    EXPECT_EQ(Engine::GetService<NavigationService>().activeMesh(), l.surface->data());
    // The point is in the middle of a wall one unit thick, 0.5 from either face, so a 0.2 search
    // cannot reach ground on either side.
    EXPECT_FALSE(OnMesh({9.5f, 0, 10}, 0.2f));
    // No frame has run since the bake, so the bake itself must have put the agent on the new mesh
    // and planned again to the old destination.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);

    float closestToWall = 100;
    // At most 1200 frames, 20 seconds of game time, so an agent that never arrives fails the
    // checks below instead of hanging the test.
    for (int i = 0; i < 1200 && agent->hasPath(); ++i) {
        Engine::Step(kFrame);
        closestToWall = std::min(closestToWall, DistanceToRect(agent->transform().position(), 9, 0, 10, 16));
    }
    // An agent still following the old path would walk through the wall and bring this minimum
    // down to 0.
    EXPECT_GT(closestToWall, 0.2f);
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(18, 0, 10)), 0.06f);
}

TEST_F(NavSurface, AFailedReBakeLeavesNoMeshRatherThanAStaleOne) {
    Level l = MakeLevel();
    GameObject* floor = Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({5, 0, 5});
    Frames(1);
    ASSERT_TRUE(agent->isOnNavMesh());

    // The only walkable source goes inactive, which leaves the next bake nothing to build from.
    floor->SetActive(false);
    engine::LogCapture log;
    EXPECT_FALSE(l.surface->BuildNavMesh());
    EXPECT_EQ(l.surface->data(), nullptr);
    EXPECT_FALSE(OnMesh({5, 0, 5}, 1));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({8, 0, 8}));
    Frames(5);  // nothing to walk on, nothing breaks

    // The same agent is used again without being respawned: a good bake has to pick up agents that
    // a failed one left without a mesh.
    floor->SetActive(true);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({8, 0, 8}));
}

TEST_F(NavSurface, DestroyingTheSurfaceFreesItsMeshAndStrandsTheAgents) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({5, 0, 5});
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    Frames(10);

    // Only the component goes; the root and the floor stay. The pointer in the level dangles from
    // here on, so the rest of the test asks the service and the agent.
    DestroyImmediate(l.surface);
    EXPECT_EQ(Engine::GetService<NavigationService>().activeMesh(), nullptr);
    EXPECT_FALSE(OnMesh({5, 0, 5}, 1));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Invalid);
    EXPECT_FALSE(agent->SetDestination({15, 0, 15}));
    EXPECT_FALSE(agent->Warp({6, 0, 6}));
    const Vec3 stranded = agent->transform().position();
    Frames(10);
    // Exact equality, with no tolerance: an agent without a mesh must not have its transform moved
    // at all over the ten frames.
    EXPECT_EQ(agent->transform().position(), stranded);
}

TEST_F(NavSurface, ADisabledSurfaceKeepsItsMeshForWhenItIsEnabledAgain) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({5, 0, 5});
    Frames(1);

    l.root->SetActive(false);  // what the cheat panel does before dropping a map
    EXPECT_FALSE(OnMesh({5, 0, 5}));
    EXPECT_FALSE(agent->isOnNavMesh());
    // There is no second bake here, so the mesh found next can only be the one kept while the root
    // was inactive.
    l.root->SetActive(true);
    EXPECT_TRUE(OnMesh({5, 0, 5}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({15, 0, 15}));
}

// The two floors lie 40 units apart, so each probe point can be answered by one mesh only and
// shows which is live: B after both bakes, A after its second, then B again without a bake.
TEST_F(NavSurface, TheLatestBakeIsLiveAndTheOlderComesBackWhenItGoes) {
    Level a = MakeLevel("MapA");
    Floor(a.root, 0, 0, 10, 10);
    Level b = MakeLevel("MapB");
    Floor(b.root, 50, 0, 60, 10);
    ASSERT_TRUE(a.surface->BuildNavMesh());
    ASSERT_TRUE(b.surface->BuildNavMesh());
    EXPECT_TRUE(OnMesh({55, 0, 5}));
    EXPECT_FALSE(OnMesh({5, 0, 5}, 1));

    ASSERT_TRUE(a.surface->BuildNavMesh());  // baked again: now the latest
    EXPECT_TRUE(OnMesh({5, 0, 5}));
    EXPECT_FALSE(OnMesh({55, 0, 5}, 1));

    DestroyImmediate(a.root);
    EXPECT_TRUE(OnMesh({55, 0, 5}));
}

TEST_F(NavSurface, AgentsMadeBeforeTheBakeJoinTheMeshWhenItIsBaked) {
    NavMeshAgent* early = SpawnAgent({5, 0, 5});
    Frames(3);
    EXPECT_FALSE(early->isOnNavMesh());
    EXPECT_FALSE(early->SetDestination({8, 0, 8}));

    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    EXPECT_TRUE(early->isOnNavMesh());
    ASSERT_TRUE(early->SetDestination({8, 0, 8}));
    // 600 frames are 10 seconds for a walk of about 4.2 units. The frame count is ignored, since
    // the distance check below decides whether the agent got there.
    WalkUntilArrived(*early, 600);
    EXPECT_LT(glm::distance(early->transform().position(), Vec3(8, 0, 8)), 0.06f);
}

TEST_F(NavSurface, AnAgentOffTheMeshJoinsOnceTheGameMovesItOntoIt) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    // Capturing starts before the agent exists, so the message counts whether it comes at creation
    // or in the first frame.
    engine::LogCapture log;
    NavMeshAgent* agent = SpawnAgent({60, 0, 60});
    Frames(5);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(log.Count("not near the navigation mesh"), 1);  // said once, not every frame

    agent->transform().SetPosition({10, 0, 10});
    // The move goes through the transform and not through the agent, so a frame is run for it to
    // be noticed.
    Frames(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({12, 0, 12}));
}

TEST_F(NavSurface, ManyAgentsGrowTheCrowdWithoutLosingAnyone) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 40, 40);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    std::vector<NavMeshAgent*> agents;
    // Eight columns 4.5 apart and five rows 4 apart: i = 39 starts at (33.5, 18) and heads for
    // (34.5, 19), well inside the 40 × 40 floor. The integer division in i / 8 picks the row.
    for (int i = 0; i < 40; ++i) {
        agents.push_back(
            SpawnAgent({2.0f + static_cast<float>(i % 8) * 4.5f, 0, 2.0f + static_cast<float>(i / 8) * 4}));
        ASSERT_TRUE(agents.back()->SetDestination(agents.back()->transform().position() + Vec3(1, 0, 1)));
    }
    // A big one: the crowd is rebuilt for its radius too.
    agents.back()->SetRadius(1.2f);
    // Checked before any frame runs, so growing the crowd and rebuilding it must themselves carry
    // over the agents already in it.
    for (NavMeshAgent* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
    }
    EXPECT_EQ(Engine::GetService<NavigationService>().agentCount(), 40);
    // Three seconds for about 1.4 units each. An agent counts as arrived once it has no path left.
    Frames(180);
    int arrived = 0;
    for (NavMeshAgent* a : agents) {
        arrived += a->hasPath() ? 0 : 1;
    }
    EXPECT_EQ(arrived, 40);
}

TEST_F(NavSurface, ResetTearsEverythingDownAndAFreshLevelWorks) {
    {
        // The inner scope ends the names of the level and the agent before the reset destroys what
        // they point to.
        Level l = MakeLevel();
        Floor(l.root, 0, 0, 20, 20);
        ASSERT_TRUE(l.surface->BuildNavMesh());
        NavMeshAgent* agent = SpawnAgent({5, 0, 5});
        ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
        Frames(10);
    }
    Engine::Reset();
    // The lookup used here can answer null, which is needed to see that the service itself is
    // gone.
    EXPECT_EQ(Engine::FindService<NavigationService>(), nullptr);
    EXPECT_FALSE(OnMesh({5, 0, 5}, 1));

    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({5, 0, 5});
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    WalkUntilArrived(*agent, 900);
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(15, 0, 15)), 0.06f);
}

TEST_F(NavSurface, ADisabledAgentLeavesTheCrowdAndStartsAfreshWhenEnabled) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshAgent* agent = SpawnAgent({5, 0, 5});
    ASSERT_TRUE(agent->SetDestination({15, 0, 15}));
    Frames(10);
    agent->gameObject().SetActive(false);  // back into a pool
    EXPECT_EQ(Engine::GetService<NavigationService>().agentCount(), 0);
    // Moved while out of the crowd, so enabling must read the transform anew and not resume from
    // the spot where the agent left.
    agent->transform().SetPosition({3, 0, 12});  // taken out again somewhere else
    agent->gameObject().SetActive(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(glm::distance(agent->nextPosition(), Vec3(3, 0, 12)), 1e-3f);
    // Half a second without moving shows that the old destination (15, 15) was dropped and not
    // merely hidden.
    Frames(30);
    EXPECT_LT(glm::distance(agent->transform().position(), Vec3(3, 0, 12)), 1e-3f);
}

}  // namespace
