// The geometry stage alone: tile grids set by hand, the boxes and meshes derived from them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/content/maps/MapGeometryBuilder.h"

namespace {

using game::content::GroundKind;
using game::content::MapBox;
using game::content::MapData;
using game::content::MapGeometryBuilder;
using game::content::MapHeights;

// A grid from rows of letters, top row first: . floor, # wall over floor, R raised, > ramp rising east,
// ~ water, L lava, space a hole.
MapData Grid(const std::vector<std::string>& rows) {
    MapData m;
    m.file = "Grid";
    m.ClearTiles(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            const auto i = static_cast<std::size_t>(y * m.width + x);
            switch (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
                case '#':
                    m.wall[i] = 1;
                    [[fallthrough]];
                case '.':
                    m.ground[i] = GroundKind::Floor;
                    break;
                case 'R':
                    m.ground[i] = GroundKind::Raised;
                    break;
                case '>':
                    m.ground[i] = GroundKind::RampE;
                    break;
                case '~':
                    m.ground[i] = GroundKind::Water;
                    break;
                case 'L':
                    m.ground[i] = GroundKind::Lava;
                    break;
                default:
                    break;
            }
        }
    }
    m.MeasureRamps();
    return m;
}

// The world rectangle a box covers on the ground plane: x0, z0, x1, z1.
std::vector<float> Footprint(const MapBox& b) {
    return {b.center.x - b.size.x / 2, b.center.z - b.size.z / 2, b.center.x + b.size.x / 2,
            b.center.z + b.size.z / 2};
}

TEST(MapGeometryBuilder, LikeTilesMergeIntoFewBoxes) {
    const MapData m = Grid({
        "####",
        "....",
        "..RR",
    });
    const auto g = MapGeometryBuilder::Build(m);
    // The walls stand on floor: floor under the walls and the two open rows make one slab of 4 × 2 plus
    // 2 × 1 beside the raised pair.
    ASSERT_EQ(g.walls.size(), 1u);
    EXPECT_EQ(Footprint(g.walls[0]), (std::vector<float>{0, -1, 4, 0}));
    EXPECT_FLOAT_EQ(g.walls[0].center.y + g.walls[0].size.y / 2, MapHeights::WallTop);
    ASSERT_EQ(g.floors.size(), 2u);
    EXPECT_EQ(Footprint(g.floors[0]), (std::vector<float>{0, -2, 4, 0}));
    EXPECT_EQ(Footprint(g.floors[1]), (std::vector<float>{0, -3, 2, -2}));
    ASSERT_EQ(g.raised.size(), 1u);
    EXPECT_EQ(Footprint(g.raised[0]), (std::vector<float>{2, -3, 4, -2}));
    EXPECT_FLOAT_EQ(g.raised[0].center.y + g.raised[0].size.y / 2, MapHeights::Raised);
    EXPECT_TRUE(g.deadly.empty());
    EXPECT_FALSE(g.floorMesh.empty());
    EXPECT_FALSE(g.wallMesh.empty());
    EXPECT_TRUE(g.waterMesh.empty());
    ASSERT_TRUE(g.floorMesh.mesh);  // ready to draw, made once with the map
}

TEST(MapGeometryBuilder, ARampRunIsOneSlopeFromFloorToRaised) {
    const MapData m = Grid({".>>R"});
    const auto g = MapGeometryBuilder::Build(m);
    ASSERT_EQ(g.ramps.size(), 1u);
    // Two tiles along, one unit up.
    EXPECT_NEAR(g.ramps[0].size.z, std::sqrt(2.0f * 2.0f + 1.0f), 1e-5f);
    EXPECT_NEAR(g.ramps[0].center.x, 2.0f, 0.2f);
    // The slope's top face lies in the raised mesh, so the ramp reads as part of the raised floor.
    EXPECT_FALSE(g.raisedMesh.empty());
    // Ramps stand on floor slabs too.
    ASSERT_EQ(g.floors.size(), 1u);
    EXPECT_EQ(Footprint(g.floors[0]), (std::vector<float>{0, -1, 3, 0}));
}

TEST(MapGeometryBuilder, LiquidsKillInsideTheirBanksAndHolesFallToThePit) {
    const MapData m = Grid({"~~. L"});
    const auto g = MapGeometryBuilder::Build(m);
    ASSERT_EQ(g.liquidBeds.size(), 2u);
    EXPECT_FLOAT_EQ(g.liquidBeds[0].center.y + g.liquidBeds[0].size.y / 2, MapHeights::Liquid);
    // One trigger per pool, 0.15 inside its edge.
    ASSERT_EQ(g.deadly.size(), 2u);
    const auto water = Footprint(g.deadly[0]);
    EXPECT_NEAR(water[0], 0.15f, 1e-5f);
    EXPECT_NEAR(water[2], 1.85f, 1e-5f);
    EXPECT_FALSE(g.waterMesh.empty());
    EXPECT_FALSE(g.lavaMesh.empty());
    // The pit trigger spans the map and more, below the floor.
    EXPECT_GE(g.pit.size.x, 5.0f + 8.0f - 1e-5f);
    EXPECT_LE(g.pit.center.y + g.pit.size.y / 2, MapHeights::PitTrigger + 1e-5f);
    EXPECT_LT(g.pitFloor.center.y, g.pit.center.y - g.pit.size.y / 2);
}

TEST(MapGeometryBuilder, ADeadlyAreaGetsATriggerAndARedPad) {
    MapData m = Grid({"...", "..."});
    m.deadlyAreas.push_back(MapData::Area{9, "", 1, -2, 2, -1});
    const auto g = MapGeometryBuilder::Build(m);
    ASSERT_EQ(g.deadly.size(), 1u);
    const auto box = Footprint(g.deadly[0]);
    EXPECT_NEAR(box[0], 1.15f, 1e-5f);
    EXPECT_NEAR(box[3], -1.15f, 1e-5f);
    EXPECT_FALSE(g.dangerMesh.empty());
}

}  // namespace
