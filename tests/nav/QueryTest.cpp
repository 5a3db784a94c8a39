// Queries on the live mesh: nearest point, paths, straight walks, area masks, and no mesh at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NavTestLevel.h"

namespace {

using namespace navtest;
using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavPathStatus;

class NavQuery : public NavTest {
  protected:
    // A 20 × 20 floor with a wall two units thick across x = 9..11 for z 0..16 (a way round at the top).
    void SetUp() override {
        NavTest::SetUp();
        level_ = MakeLevel();
        Floor(level_.root, 0, 0, 20, 20);
        Wall(level_.root, 9, 0, 11, 16);
        ASSERT_TRUE(level_.surface->BuildNavMesh());
    }
    Level level_;
};

TEST_F(NavQuery, NearestPointFromInsideAWallLandsOnTheMeshBesideIt) {
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({10, 0, 8}, hit, 3.0f, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    // Out of the wall by about the erosion radius, at floor height, and really on the mesh.
    EXPECT_GE(DistanceToRect(hit.position, 9, 0, 11, 16), 0.2f);
    EXPECT_LE(hit.position.x < 10 ? 9 - hit.position.x : hit.position.x - 11, 0.5f);
    EXPECT_NEAR(hit.position.y, 0, 0.01f);
    EXPECT_NEAR(hit.distance, glm::distance(Vec3(10, 0, 8), hit.position), 1e-4f);
    EXPECT_EQ(hit.mask, 1);
    EXPECT_TRUE(OnMesh(hit.position, 0.01f));
}

struct SampleCase {
    const char* name;
    Vec3 source;
    float maxDistance;
    bool found;
};

class NavSample : public NavQuery, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(NavSample, FindsOnlyWithinTheSphere) {
    const SampleCase c = GetParam();
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance, NavMesh::AllAreas), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (c.found) {
        EXPECT_LE(glm::distance(c.source, hit.position), c.maxDistance + 1e-4f);
    } else if (std::isfinite(c.source.x)) {
        EXPECT_EQ(hit.position, c.source);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NavSample,
                         ::testing::Values(SampleCase{"onTheFloor", {4, 0, 4}, 0.1f, true},
                                           SampleCase{"aboveTheFloor", {4, 0.9f, 4}, 1.0f, true},
                                           SampleCase{"tooHighAbove", {4, 1.5f, 4}, 1.0f, false},
                                           SampleCase{"wallMiddleTooFar", {10, 0, 8}, 1.0f, false},
                                           // 0.9 into the wall past the mesh edge and 0.9 up: inside the
                                           // search box, outside the sphere.
                                           SampleCase{"cornerOfTheBox", {9.6f, 0.9f, 8}, 1.0f, false},
                                           SampleCase{"cornerOfTheBoxWider", {9.6f, 0.9f, 8}, 1.6f, true},
                                           SampleCase{"farOutside", {60, 0, 60}, 5.0f, false},
                                           SampleCase{"zeroDistance", {4, 0, 4}, 0.0f, false},
                                           SampleCase{"notANumber", {NAN, 0, 4}, 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavQuery, PathsGoAroundTheWallThroughItsOnlyGap) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 5}, {15, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 4u);
    EXPECT_NEAR(glm::distance(path.corners.front(), Vec3(5, 0, 5)), 0, 0.05f);
    EXPECT_NEAR(glm::distance(path.corners.back(), Vec3(15, 0, 5)), 0, 0.05f);
    // Over the wall's top end (z 16) and back: more than twice the straight 10.
    bool passedTheEnd = false;
    for (const Vec3& c : path.corners) {
        passedTheEnd = passedTheEnd || c.z > 16;
    }
    EXPECT_TRUE(passedTheEnd);
    EXPECT_GT(path.Length(), 25.0f);
    // No leg crosses the wall.
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        for (int k = 0; k <= 20; ++k) {
            const Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], static_cast<float>(k) / 20.0f);
            EXPECT_GT(DistanceToRect(p, 9, 0, 11, 16), 0.2f) << "leg " << i;
        }
    }
}

TEST_F(NavQuery, APathIntoAClosedRoomIsPartialAndEndsOutsideIt) {
    // A closed room on the right half: walls all round [13, 19] × [3, 9].
    Wall(level_.root, 13, 3, 19, 4);
    Wall(level_.root, 13, 8, 19, 9);
    Wall(level_.root, 13, 4, 14, 8);
    Wall(level_.root, 18, 4, 19, 8);
    ASSERT_TRUE(level_.surface->BuildNavMesh());
    ASSERT_TRUE(OnMesh({16, 0, 6}));  // the room's floor is on the mesh, just not connected

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({15, 0, 15}, {16, 0, 6}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    const Vec3 end = path.corners.back();
    EXPECT_GT(DistanceToRect(end, 13, 3, 19, 9), 0.2f);
    EXPECT_LT(DistanceToRect(end, 13, 3, 19, 9), 0.6f);  // as near as the outside allows
}

TEST_F(NavQuery, PathsFromOrToNowhereFail) {
    NavMeshPath path;
    path.corners.push_back({1, 2, 3});
    EXPECT_FALSE(NavMesh::CalculatePath({5, 0, 5}, {80, 0, 80}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(NavMesh::CalculatePath({80, 0, 80}, {5, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_FALSE(NavMesh::CalculatePath({5, 0, 5}, {15, 0, 5}, 0, path));
}

TEST_F(NavQuery, RaycastStopsAtTheWallAndPassesOpenGround) {
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast({5, 0, 5}, {15, 0, 5}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, 8.7f, 0.2f);
    EXPECT_NEAR(hit.position.z, 5, 1e-3f);
    EXPECT_LT(hit.normal.x, -0.9f);  // facing back at the walker

    EXPECT_FALSE(NavMesh::Raycast({5, 0, 5}, {5, 0, 15}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    // Starting inside the wall is blocked at once.
    EXPECT_TRUE(NavMesh::Raycast({10, 0, 5}, {10, 0, 18}, hit, NavMesh::AllAreas));
}

TEST_F(NavQuery, AreaMasksSelectWhichGroundCounts) {
    // A second floor of area 3 up at y 5, away from the first.
    GameObject* deck = Box(level_.root, "Deck", {10, 4.75f, 40}, {6, 0.5f, 6}, NavSourceKind::Walkable);
    deck->GetComponent<NavMeshSource>()->SetArea(3);
    ASSERT_TRUE(level_.surface->BuildNavMesh());

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({10, 5, 40}, hit, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(hit.mask, 1 << 3);
    EXPECT_TRUE(NavMesh::SamplePosition({10, 5, 40}, hit, 0.5f, 1 << 3));
    EXPECT_FALSE(NavMesh::SamplePosition({10, 5, 40}, hit, 0.5f, 1 << 0));
    EXPECT_TRUE(NavMesh::SamplePosition({4, 0, 4}, hit, 0.5f, 1 << 0));
    EXPECT_FALSE(NavMesh::SamplePosition({4, 0, 4}, hit, 0.5f, 1 << 3));
    EXPECT_FALSE(NavMesh::SamplePosition({4, 0, 4}, hit, 0.5f, 0));
}

TEST_F(NavQuery, RepeatedQueriesKeepReusingThePathsStorage) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 5}, {15, 0, 5}, NavMesh::AllAreas, path));
    const Vec3* storage = path.corners.data();
    ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 6}, {15, 0, 6}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.corners.data(), storage);
}

TEST(NavNoMesh, EveryQueryFindsNothingWithoutALiveMesh) {
    engine::Engine::Reset();
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10, NavMesh::AllAreas));
    EXPECT_EQ(hit.position, Vec3(0, 0, 0));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
    EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {1, 0, 1}, hit, NavMesh::AllAreas));

    // A surface that was never baked makes no difference.
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 10, 10);
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 1, NavMesh::AllAreas));
    engine::Engine::Reset();
}

}  // namespace
