// The parse stage alone: a small map text in, its tiles and objects out, with no geometry derived yet.
#include <gtest/gtest.h>

#include "game/content/maps/MapParser.h"

namespace {

using game::content::GroundKind;
using game::content::MapParser;

// Four tiles wide, three high: a wall along the top, a hole, water, a ramp run of two rising east, a
// raised tile at its top, and a Deadly rectangle over tile (0, 2).
constexpr const char* kSmallMap = R"({
  "type": "map", "orientation": "orthogonal", "infinite": false,
  "width": 4, "height": 3, "tilewidth": 32, "tileheight": 32, "nextobjectid": 6,
  "properties": [{"name": "levelGold", "type": "int", "value": 40},
                 {"name": "mapType", "type": "string", "value": "BONUS"}],
  "tilesets": [{"firstgid": 1, "name": "tiles", "tilecount": 8, "image": "tiles.png",
                "tiles": [{"id": 0, "type": "floor"}, {"id": 1, "type": "raised"}, {"id": 2, "type": "ramp_e"},
                          {"id": 3, "type": "wall"}, {"id": 4, "type": "water"}, {"id": 5, "class": "hole"}]}],
  "layers": [
    {"name": "ground", "type": "tilelayer", "width": 4, "height": 3,
     "data": [1, 1, 1, 1,
              3, 3, 2, 0,
              1, 5, 1, 6]},
    {"name": "walls", "type": "tilelayer", "width": 4, "height": 3,
     "data": [4, 4, 4, 4,
              0, 0, 0, 0,
              0, 0, 0, 0]},
    {"name": "objects", "type": "objectgroup", "objects": [
      {"id": 1, "type": "HiderSpawn", "name": "Hider", "point": true, "x": 80, "y": 48},
      {"id": 2, "type": "Door", "name": "Door", "point": true, "x": 16, "y": 48,
       "properties": [{"name": "facing", "type": "string", "value": "Left"}]},
      {"id": 3, "type": "Key", "name": "K1", "point": true, "x": 48, "y": 48,
       "properties": [{"name": "order", "type": "int", "value": 1}]},
      {"id": 4, "type": "Key", "name": "K0", "point": true, "x": 80, "y": 80,
       "properties": [{"name": "order", "type": "int", "value": 0}]},
      {"id": 5, "type": "Deadly", "name": "", "x": 0, "y": 64, "width": 32, "height": 32}
    ]}
  ]
})";

TEST(MapParser, ASmallMapGivesItsTilesAndObjectsAndNoGeometry) {
    MapParser::Result r = MapParser::Parse(kSmallMap, "Small.tmj");
    ASSERT_TRUE(r) << r.error;
    const auto& m = *r.map;
    EXPECT_EQ(m.file, "Small.tmj");
    EXPECT_EQ(m.width, 4);
    EXPECT_EQ(m.height, 3);
    EXPECT_EQ(m.mapType, game::MapType::BONUS);
    EXPECT_EQ(m.levelGold, 40);
    EXPECT_EQ(m.nextObjectId, 6);
    EXPECT_EQ(m.tilesetImage, "tiles.png");

    struct Cell {
        int x, y;
        GroundKind kind;
        bool wall;
    };
    for (const Cell& c : {Cell{0, 0, GroundKind::Floor, true}, Cell{0, 1, GroundKind::RampE, false},
                          Cell{1, 1, GroundKind::RampE, false}, Cell{2, 1, GroundKind::Raised, false},
                          Cell{3, 1, GroundKind::Hole, false}, Cell{1, 2, GroundKind::Water, false},
                          Cell{3, 2, GroundKind::Hole, false}}) {
        EXPECT_EQ(m.GroundAt(c.x, c.y), c.kind) << c.x << ", " << c.y;
        EXPECT_EQ(m.WallAt(c.x, c.y), c.wall) << c.x << ", " << c.y;
    }
    // The run of two rises half a unit per tile.
    EXPECT_FLOAT_EQ(*m.SurfaceHeight(0.5f, -1.5f), 0.25f);
    EXPECT_FLOAT_EQ(*m.SurfaceHeight(1.5f, -1.5f), 0.75f);
    EXPECT_TRUE(m.DeadlyAt(0, 2));   // under the Deadly rectangle
    EXPECT_TRUE(m.DeadlyAt(1, 2));   // water
    EXPECT_FALSE(m.DeadlyAt(2, 2));  // plain floor

    EXPECT_EQ(m.hider.id, 1);
    EXPECT_FLOAT_EQ(m.hider.position.x, 2.5f);
    EXPECT_FLOAT_EQ(m.hider.position.z, -1.5f);
    EXPECT_FLOAT_EQ(m.hider.position.y, 1.0f);  // standing on the raised tile
    EXPECT_EQ(m.door.facing, game::DoorInMapDir::Left);
    ASSERT_EQ(m.keys.size(), 2u);
    EXPECT_EQ(m.keys[0].name, "K0");  // collection order, not file order
    EXPECT_EQ(m.keys[1].name, "K1");
    ASSERT_EQ(m.deadlyAreas.size(), 1u);
    EXPECT_EQ(m.objectIds, (std::vector<int>{1, 2, 3, 4, 5}));

    // Geometry is the next stage's work.
    EXPECT_TRUE(m.geometry.floors.empty());
    EXPECT_TRUE(m.geometry.floorMesh.empty());
}

// The small map with one text of it replaced (the text must be there).
std::string SmallMapWith(const char* from, const char* to) {
    std::string text = kSmallMap;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, std::string(from).size(), to);
}

// What the level validator holds every shipped map to, the loader refuses too: a thing the hider must reach,
// or the hider itself, inside a wall or on ground that kills makes a level that cannot be won.
TEST(MapParser, AThingToReachInsideAWallOrOnDeadlyGroundIsRefused) {
    struct Row {
        const char* from;  // the object's position in the small map
        const char* to;
        const char* error;
    } rows[] = {
        {R"("name": "K1", "point": true, "x": 48, "y": 48)", R"("name": "K1", "point": true, "x": 48, "y": 16)",
         "Small.tmj: object 3 (Key 'K1'): stands inside a wall"},
        {R"("name": "K0", "point": true, "x": 80, "y": 80)", R"("name": "K0", "point": true, "x": 48, "y": 80)",
         "Small.tmj: object 4 (Key 'K0'): stands on deadly ground or a hole"},
        {R"("name": "Hider", "point": true, "x": 80, "y": 48)", R"("name": "Hider", "point": true, "x": 112, "y": 48)",
         "Small.tmj: object 1 (HiderSpawn 'Hider'): stands on deadly ground or a hole"},
        {R"("name": "Door", "point": true, "x": 16, "y": 48)", R"("name": "Door", "point": true, "x": 16, "y": 80)",
         "Small.tmj: object 2 (Door 'Door'): stands on deadly ground or a hole"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(MapParser::Parse(SmallMapWith(r.from, r.to), "Small.tmj").error, r.error);
    }
}

// A number is checked against what it is read into before it is converted: a width past an int's range read
// as 4 (4294967300 wraps), an order as 0.
TEST(MapParser, ANumberItsFieldCannotHoldIsRefused) {
    struct Row {
        const char* from;
        const char* to;
        const char* error;
    } rows[] = {
        {R"("width": 4, "height": 3, "tilewidth")", R"("width": 4294967300, "height": 3, "tilewidth")",
         "Small.tmj: map: bad size 0 x 3"},
        {R"("type": "int", "value": 1})", R"("type": "int", "value": 4294967297})",
         "Small.tmj: object 3 (Key 'K1'): property 'order' must be an int"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(MapParser::Parse(SmallMapWith(r.from, r.to), "Small.tmj").error, r.error);
    }
}

TEST(MapParser, AFaultNamesTheFileAndThePlace) {
    std::string text = kSmallMap;
    text.replace(text.find("\"Left\""), 6, "\"Up\"");
    MapParser::Result r = MapParser::Parse(text, "Small.tmj");
    EXPECT_FALSE(r);
    EXPECT_EQ(
        r.error,
        "Small.tmj: object 2 (Door 'Door'): unknown facing 'Up' (known: BackWard, Forward, Left, Right)");
    EXPECT_EQ(MapParser::Parse("{", "Small.tmj").error, "Small.tmj: file: not JSON (syntax error at byte 2)");
}

}  // namespace
