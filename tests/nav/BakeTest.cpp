// Baking: what becomes walkable, what walls and obstacles cut away, heights, and refused input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "NavTestLevel.h"

namespace {

using namespace navtest;
using engine::BakeNavMesh;
using engine::Mat4;
using engine::NavBakeInput;
using engine::NavBakeReport;
using engine::NavBakeSettings;
using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavPathStatus;

class NavBake : public NavTest {};

// 30 × 30 units, a wall around the edge and three wall rows across with one-unit doors at alternating ends:
// the way from one corner to the other zigzags through every door.
Level MakeMaze() {
    Level l = MakeLevel("Maze");
    Floor(l.root, 0, 0, 30, 30);
    Wall(l.root, 0, 0, 30, 1);
    Wall(l.root, 0, 29, 30, 30);
    Wall(l.root, 0, 1, 1, 29);
    Wall(l.root, 29, 1, 30, 29);
    for (int row = 0; row < 3; ++row) {
        const float z = 7.0f + 7.0f * static_cast<float>(row);
        if (row % 2 == 0) {
            Wall(l.root, 1, z, 27, z + 1);  // door at x 27..28
        } else {
            Wall(l.root, 2, z, 29, z + 1);  // door at x 1..2
        }
    }
    return l;
}

TEST_F(NavBake, AThirtyByThirtyLevelWithWallsBakesAndConnectsThroughItsDoors) {
    Level l = MakeMaze();
    ASSERT_TRUE(l.surface->BuildNavMesh()) << l.surface->lastReport().error;
    EXPECT_GT(l.surface->data()->polygonCount(), 0);
    EXPECT_GE(l.surface->lastReport().gridWidth, 200);

    // Open tiles are walkable, wall tiles are not.
    for (const Vec3& open : {Vec3(2.5f, 0, 2.5f), Vec3(15.5f, 0, 10.5f), Vec3(27.5f, 0, 7.5f),
                             Vec3(1.5f, 0, 14.5f), Vec3(27.5f, 0, 27.5f)}) {
        EXPECT_TRUE(OnMesh(open)) << open.x << "," << open.z;
    }
    for (const Vec3& wall : {Vec3(0.5f, 0, 15.5f), Vec3(10.5f, 0, 7.5f), Vec3(20.5f, 0, 14.5f),
                             Vec3(15.5f, 0, 29.5f), Vec3(15.5f, 2, 7.5f)}) {
        EXPECT_FALSE(OnMesh(wall, 0.2f)) << wall.x << "," << wall.y << "," << wall.z;
    }

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 2}, {27.5f, 0, 27.5f}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Three rows of doors at alternating ends: roughly three widths of the level.
    EXPECT_GT(path.Length(), 70.0f);
}

struct CorridorCase {
    float width;
    NavPathStatus expected;
};

class NavCorridor : public NavTest, public ::testing::WithParamInterface<CorridorCase> {};

// Two rooms joined only by a corridor three units long between two walls.
TEST_P(NavCorridor, OnlyCorridorsOfAtLeastOneUnitStayWalkable) {
    const CorridorCase c = GetParam();
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 10);
    const float half = c.width * 0.5f;
    Wall(l.root, 8, 0, 11, 5 - half);
    Wall(l.root, 8, 5 + half, 11, 10);
    ASSERT_TRUE(l.surface->BuildNavMesh());

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({3, 0, 5}, {17, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, c.expected);
    if (c.expected == NavPathStatus::Complete) {
        EXPECT_TRUE(OnMesh({9.5f, 0, 5}));  // the middle of the corridor
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, NavCorridor,
                         ::testing::Values(CorridorCase{1.0f, NavPathStatus::Complete},
                                           CorridorCase{2.0f, NavPathStatus::Complete},
                                           CorridorCase{0.5f, NavPathStatus::Partial}));

struct StepCase {
    const char* name;
    float height;  // of the raised floor beyond x = 10
    NavPathStatus expected;
};

class NavStep : public NavTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(NavStep, StepsUpToTheClimbLimitAreWalkedUp) {
    const StepCase c = GetParam();
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 10, 10);
    Box(l.root, "Raised", {15, c.height * 0.5f, 5}, {10, c.height, 10}, NavSourceKind::Walkable);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({3, 0, 5}, {17, c.height, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Heights, NavStep,
                         ::testing::Values(StepCase{"curb", 0.3f, NavPathStatus::Complete},
                                           StepCase{"ledge", 0.6f, NavPathStatus::Partial},
                                           StepCase{"raisedFloor", 1.0f, NavPathStatus::Partial}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RampCase {
    const char* name;
    float degrees;
    bool asMesh;
    NavPathStatus expected;
};

class NavRamp : public NavTest, public ::testing::WithParamInterface<RampCase> {};

// Ground up to x = 10, a ramp rising one unit, then a raised floor one unit up.
Level MakeRampLevel(float degrees, bool asMesh) {
    Level l = MakeLevel();
    const float rad = degrees * 3.14159265f / 180.0f;
    const float run = 1.0f / std::tan(rad);
    Floor(l.root, 0, 0, 10, 10);
    Box(l.root, "Raised", {10 + run + 5, 0.5f, 5}, {10, 1, 10}, NavSourceKind::Walkable);
    if (asMesh) {
        GameObject* ramp = GameObject::Create("Ramp", &l.root->transform());
        auto* s = ramp->AddComponent<NavMeshSource>();
        s->SetMesh({{10, 0, 3}, {10, 0, 7}, {10 + run, 1, 7}, {10 + run, 1, 3}}, {0, 1, 2, 0, 2, 3});
    } else {
        // A slab 0.2 thick whose top runs from (10, 0) to (10 + run, 1), reaching a little into the ground.
        const float extra = 0.2f;
        const float len = 1.0f / std::sin(rad) + extra;
        const Vec3 normal{-std::sin(rad), std::cos(rad), 0};
        const Vec3 along{std::cos(rad), std::sin(rad), 0};
        const Vec3 topCenter = Vec3{10 + run * 0.5f, 0.5f, 5} - along * (extra * 0.5f);
        GameObject* ramp =
            Box(l.root, "Ramp", topCenter - normal * 0.1f, {len, 0.2f, 4}, NavSourceKind::Walkable);
        ramp->transform().SetRotation(engine::FromEuler({0, 0, degrees}));
    }
    return l;
}

TEST_P(NavRamp, RampsUpToTheSlopeLimitLeadUp) {
    const RampCase c = GetParam();
    Level l = MakeRampLevel(c.degrees, c.asMesh);
    ASSERT_TRUE(l.surface->BuildNavMesh()) << l.surface->lastReport().error;
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({3, 0, 5}, {16, 1, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Slopes, NavRamp,
                         ::testing::Values(RampCase{"box30", 30, false, NavPathStatus::Complete},
                                           RampCase{"mesh30", 30, true, NavPathStatus::Complete},
                                           RampCase{"box55", 55, false, NavPathStatus::Partial},
                                           RampCase{"mesh55", 55, true, NavPathStatus::Partial}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavBake, MeshHeightFollowsFloorsAndRamps) {
    Level l = MakeRampLevel(30, false);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    const float run = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    struct Probe {
        float x;
        float y;
    };
    // Level floors come out within a fiftieth of a cell; the ramp within a cell.
    for (const Probe& p : {Probe{5, 0}, Probe{16, 1}, Probe{10 + run * 0.25f, 0.25f},
                           Probe{10 + run * 0.5f, 0.5f}, Probe{10 + run * 0.75f, 0.75f}}) {
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition({p.x, p.y + 0.3f, 5}, hit, 1.0f, NavMesh::AllAreas)) << p.x;
        const bool level = p.y == 0 || p.y == 1;
        EXPECT_NEAR(hit.position.y, p.y, level ? 0.002f : 0.06f) << "at x " << p.x;
    }
}

TEST_F(NavBake, ObstaclesCutTheirRotatedFootprintOnly) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    // A 2 × 2 crate turned 45°: a diamond whose corners lie 1.41 from its centre along x and z.
    GameObject* crate = Box(l.root, "Crate", {10, 0.5f, 10}, {2, 1, 2}, NavSourceKind::Obstacle);
    crate->transform().SetEulerAngles({0, 45, 0});
    // A plate only 5 cm high: too low to block anyone's head, but an obstacle all the same.
    Box(l.root, "Plate", {4, 0.025f, 4}, {2, 0.05f, 2}, NavSourceKind::Obstacle);
    ASSERT_TRUE(l.surface->BuildNavMesh());

    EXPECT_FALSE(OnMesh({10, 0, 10}, 0.2f));
    EXPECT_FALSE(OnMesh({10, 1, 10}, 0.2f));     // its top
    EXPECT_FALSE(OnMesh({11.0f, 0, 10}, 0.1f));  // inside, near a corner
    // Inside the crate's bounding square but 0.7 clear of the diamond.
    EXPECT_TRUE(OnMesh({11.2f, 0, 11.2f}));
    EXPECT_FALSE(OnMesh({4, 0, 4}, 0.2f));
    EXPECT_TRUE(OnMesh({6.5f, 0, 4}));
}

TEST_F(NavBake, ATallWalkableBlockHasNoWalkableGroundInsideIt) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 20);
    // Three units tall: rasterized face by face, the ground inside it would have three units of headroom.
    Box(l.root, "Block", {10, 1.5f, 10}, {4, 3, 4}, NavSourceKind::Walkable);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    EXPECT_FALSE(OnMesh({10, 0, 10}, 0.5f));
    EXPECT_TRUE(OnMesh({10, 3, 10}));  // its top is a floor of its own
}

TEST_F(NavBake, SourcesArePlacedByTheirWorldTransform) {
    Level l = MakeLevel();
    // A 5 × 5 mesh quad under a parent scaled by 2 and moved: it covers [10, 20] × [10, 20].
    GameObject* holder = GameObject::Create("Holder", &l.root->transform());
    holder->transform().SetLocalPosition({10, 0, 10});
    holder->transform().SetLocalScale({2, 2, 2});
    GameObject* quad = GameObject::Create("Quad", &holder->transform());
    quad->AddComponent<NavMeshSource>()->SetMesh({{0, 0, 0}, {0, 0, 5}, {5, 0, 5}, {5, 0, 0}},
                                                 {0, 1, 2, 0, 2, 3});
    ASSERT_TRUE(l.surface->BuildNavMesh());
    EXPECT_TRUE(OnMesh({15, 0, 15}));
    EXPECT_TRUE(OnMesh({19, 0, 19}));
    EXPECT_FALSE(OnMesh({5, 0, 5}, 0.5f));
    // The mesh keeps the erosion radius (0.3) from the quad's edges.
    const engine::NavMeshData& d = *l.surface->data();
    EXPECT_NEAR(d.boundsMin().x, 10.3f, 0.16f);
    EXPECT_NEAR(d.boundsMax().x, 19.7f, 0.16f);
    EXPECT_NEAR(d.boundsMin().z, 10.3f, 0.16f);
    EXPECT_NEAR(d.boundsMax().z, 19.7f, 0.16f);
}

TEST_F(NavBake, InactiveOrDisabledSourcesAreLeftOut) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 20, 10);
    GameObject* inactiveWall = Wall(l.root, 9, 0, 10, 10);
    GameObject* disabledWall = Wall(l.root, 14, 0, 15, 10);
    inactiveWall->SetActive(false);
    disabledWall->GetComponent<NavMeshSource>()->SetEnabled(false);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    EXPECT_TRUE(OnMesh({9.5f, 0, 5}));
    EXPECT_TRUE(OnMesh({14.5f, 0, 5}));

    inactiveWall->SetActive(true);
    ASSERT_TRUE(l.surface->BuildNavMesh());
    EXPECT_FALSE(OnMesh({9.5f, 0, 5}, 0.2f));
}

TEST_F(NavBake, RawTrianglesBakeWithoutAnyObjects) {
    const std::vector<Vec3> verts = {{0, 0, 0}, {0, 0, 8}, {8, 0, 8}, {8, 0, 0}};
    const std::vector<int> tris = {0, 1, 2, 0, 2, 3};
    NavBakeReport report;
    auto data = BakeNavMesh(verts, tris, {}, &report);
    ASSERT_NE(data, nullptr) << report.error;
    EXPECT_TRUE(report.ok);
    NavMeshHit hit;
    EXPECT_TRUE(data->SamplePosition({4, 0.5f, 4}, hit, 1.0f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 0, 0.002f);
    // Winding does not matter: the same quad wound the other way is just as walkable.
    const std::vector<int> flipped = {0, 2, 1, 0, 3, 2};
    EXPECT_NE(BakeNavMesh(verts, flipped), nullptr);
}

struct BadBake {
    const char* name;
    NavBakeSettings settings;
    bool obstaclesOnly;
};

class NavBakeRefused : public NavTest, public ::testing::WithParamInterface<BadBake> {};

NavBakeSettings With(void (*edit)(NavBakeSettings&)) {
    NavBakeSettings s;
    edit(s);
    return s;
}

TEST_P(NavBakeRefused, ReportsWhyAndBakesNothing) {
    const BadBake c = GetParam();
    NavBakeInput input;
    if (!c.obstaclesOnly) {
        input.AddBox(Mat4(1.0f), {5, -0.25f, 5}, {10, 0.5f, 10}, NavSourceKind::Walkable);
    }
    input.AddBox(Mat4(1.0f), {5, 1, 5}, {1, 2, 1}, NavSourceKind::Obstacle);
    NavBakeReport report;
    engine::LogCapture log;
    EXPECT_EQ(BakeNavMesh(input, c.settings, &report), nullptr);
    EXPECT_FALSE(report.ok);
    EXPECT_FALSE(report.error.empty());
    EXPECT_TRUE(log.Contains(report.error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavBakeRefused,
    ::testing::Values(
        BadBake{"zeroCell", With([](NavBakeSettings& s) { s.cellSize = 0; }), false},
        BadBake{"erosionBeyondRadius", With([](NavBakeSettings& s) { s.erosionRadius = 0.6f; }), false},
        BadBake{"climbAsHighAsHead", With([](NavBakeSettings& s) { s.agentClimb = 2.0f; }), false},
        BadBake{"verticalSlope", With([](NavBakeSettings& s) { s.maxSlope = 90; }), false},
        BadBake{"sparseSamples", With([](NavBakeSettings& s) { s.detailSampleDistance = 0.05f; }), false},
        BadBake{"nanHeight", With([](NavBakeSettings& s) { s.agentHeight = NAN; }), false},
        BadBake{"nothingWalkable", NavBakeSettings{}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavBake, FloorTooSmallToSurviveErosionFailsCleanly) {
    Level l = MakeLevel();
    Floor(l.root, 0, 0, 0.4f, 0.4f);
    engine::LogCapture log;
    EXPECT_FALSE(l.surface->BuildNavMesh());
    EXPECT_EQ(l.surface->data(), nullptr);
    EXPECT_TRUE(log.Contains("NavMesh bake failed"));
}

TEST_F(NavBake, DetailSamplesAreOptional) {
    Level l = MakeRampLevel(30, true);
    l.surface->settings().detailSampleDistance = 0.6f;
    ASSERT_TRUE(l.surface->BuildNavMesh()) << l.surface->lastReport().error;
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({3, 0, 5}, {16, 1, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
}

}  // namespace
