// Reading level maps: what a good map becomes, and a clear error naming the file and the object at fault
// for each way a map file can be broken.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "engine/runtime/Runtime.h"
#include "game/content/maps/MapLoader.h"
#include "tests/level/MapFixture.h"

namespace {

using game::content::GroundKind;
using game::content::MapData;
using game::content::MapLoader;
using level_test::Fixture;
using level_test::Prop;
using nlohmann::json;

// Parses the stock fixture with one tile changed and checks a value from each kind of object. Tile
// (x, y) covers x to x + 1 and −(y + 1) to −y in world space, since rows run down the map while z
// falls, and a point object comes out at its tile's centre.
TEST(MapLoader, AGoodMapGivesItsObjectsInWorldSpace) {
    Fixture f;
    // Tile (3, 3) spans x 3 to 4 and z −4 to −3, so the height query at (3.5, −3.5) at the end of
    // the test lands in its middle.
    f.SetGround(3, 3, "raised");
    game::content::MapResult r = MapLoader::Parse(f.Text(), "Fixture.tmj");
    // An assertion, not an expectation, because the next line dereferences the map; on a fault the
    // test stops here and prints the parser's message.
    ASSERT_TRUE(r) << r.error;
    // The reference borrows from the result, so r has to stay alive for as long as m is used.
    const MapData& m = *r.map;
    EXPECT_EQ(m.width, 12);
    EXPECT_EQ(m.height, 16);
    EXPECT_EQ(m.mapType, game::MapType::KEY);
    EXPECT_EQ(m.levelGold, 150);
    // Tile (6, 14)'s centre: x = 6.5, z = −14.5.
    EXPECT_FLOAT_EQ(m.hider.position.x, 6.5f);
    EXPECT_FLOAT_EQ(m.hider.position.z, -14.5f);
    EXPECT_FLOAT_EQ(m.hider.position.y, 0.0f);
    ASSERT_EQ(m.keys.size(), 3u);
    EXPECT_EQ(m.keys[1].name, "Key1");
    ASSERT_EQ(m.seekers.size(), 1u);
    EXPECT_EQ(m.seekers[0].kind, game::EnemyKeys::Enemy1);
    EXPECT_FLOAT_EQ(m.seekers[0].heading, 180.0f);
    EXPECT_EQ(m.door.facing, game::DoorInMapDir::BackWard);
    ASSERT_EQ(m.golds.size(), 1u);
    EXPECT_EQ(m.golds[0].kind, game::GoldInGameKeys::GoldInGame5);
    EXPECT_TRUE(m.WallAt(0, 0));
    EXPECT_EQ(m.GroundAt(3, 3), GroundKind::Raised);
    // Compared without dereferencing: a position with no surface gives an empty result, which is
    // unequal to 1 and fails cleanly.
    EXPECT_EQ(m.SurfaceHeight(3.5f, -3.5f), 1.0f);
}

// Looks, waits and routes are lists whose order matters, so each is compared whole or entry by
// entry against the order in which it was written.
TEST(MapLoader, SentriesAndGuardsGiveTheirLooksRoutesAndWaits) {
    Fixture f;
    // The blank after the first comma is deliberate: look names must be read with the space round
    // them dropped. The middle wait of 0 checks that a pause of no length is accepted, as only
    // negative waits are refused.
    f.objects.push_back(level_test::Sentry(9, 3, 6, "N, E,S", "1.5,0,2"));
    // Route points are given as tiles and come out at tile centres: (8, 9) gives x = 8.5 and (8,
    // 11) gives z = −11.5. There is one wait for each of the three points.
    f.objects.push_back(level_test::Guard(10, {{2, 9}, {8, 9}, {8, 11}}, "1,0.5,1", true));
    game::content::MapResult r = MapLoader::Parse(f.Text(), "Fixture.tmj");
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.map->sentries.size(), 1u);
    const game::content::MapSentry& s = r.map->sentries[0];
    EXPECT_FLOAT_EQ(s.point.position.x, 3.5f);
    EXPECT_EQ(s.looks, (std::vector<game::content::Compass>{game::content::Compass::North,
                                                            game::content::Compass::East,
                                                            game::content::Compass::South}));
    EXPECT_EQ(s.waits, (std::vector<float>{1.5f, 0, 2}));
    EXPECT_TRUE(s.continuous);
    ASSERT_EQ(r.map->guards.size(), 1u);
    const game::content::MapGuard& g = r.map->guards[0];
    ASSERT_EQ(g.route.size(), 3u);
    EXPECT_FLOAT_EQ(g.route[1].x, 8.5f);
    EXPECT_FLOAT_EQ(g.route[2].z, -11.5f);
    EXPECT_TRUE(g.loop);
    EXPECT_EQ(g.waits, (std::vector<float>{1, 0.5f, 1}));
}

TEST(MapLoader, KeysComeInCollectionOrderAndSeekersInTheirOrder) {
    Fixture f;
    // Key0 and Key2 trade places, so the orders are still 0, 1 and 2 with no gap and no repeat;
    // either of those would be refused before the sorting could be seen.
    f.Object(3)["properties"][0]["value"] = 2;  // Key0 → order 2
    f.Object(5)["properties"][0]["value"] = 0;  // Key2 → order 0
    // Added last in the file but with order 0, so it comes out first only if seekers are sorted by
    // order. It carries no heading, which must then read as 0.
    f.objects.push_back(level_test::Point(8, "SeekerSpawn", "Early", 5, 5,
                                          {Prop("kind", "string", "Enemy3"), Prop("order", "int", 0)}));
    auto r = MapLoader::Parse(f.Text(), "Fixture.tmj");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.map->keys[0].name, "Key2");
    EXPECT_EQ(r.map->keys[2].name, "Key0");
    ASSERT_EQ(r.map->seekers.size(), 2u);
    EXPECT_EQ(r.map->seekers[0].point.name, "Early");
    EXPECT_FLOAT_EQ(r.map->seekers[0].heading, 0.0f) << "heading is optional";
}

TEST(MapLoader, RampsRiseOneUnitOverTheirRun) {
    Fixture f;
    // A two-tile run rising north (towards the top of the map) from floor to a raised tile.
    f.SetGround(4, 7, "raised");
    // The two ramp tiles must count as one run: the rise of one unit is shared between them, half
    // a unit each, instead of each tile climbing the full height.
    f.SetGround(4, 8, "ramp_n");
    f.SetGround(4, 9, "ramp_n");
    auto r = MapLoader::Parse(f.Text(), "Fixture.tmj");
    ASSERT_TRUE(r) << r.error;
    const MapData& m = *r.map;
    EXPECT_NEAR(*m.SurfaceHeight(4.5f, -10.0f), 0.0f, 1e-5);  // low edge (south side of tile 9)
    EXPECT_NEAR(*m.SurfaceHeight(4.5f, -9.0f), 0.5f, 1e-5);   // between the two tiles
    // Tile 9 starts at z = −10, so z = −8.25 is 1.75 tiles up a run of two: 1.75 / 2 = 0.875.
    EXPECT_NEAR(*m.SurfaceHeight(4.5f, -8.25f), 0.875f, 1e-5);
    ASSERT_EQ(m.geometry.ramps.size(), 1u);
    // One box covers the whole run, and its length is that of the slope, not of the ground below
    // it: two along and one up give √(2² + 1²) = √5.
    EXPECT_NEAR(m.geometry.ramps[0].size.z, std::sqrt(5.0f), 1e-5);
}

// Tiled has written an object's or tile's type under either "type" or "class", depending on its
// version. The test moves every such name to "class" and expects the same map as before.
TEST(MapLoader, TiledNewerTypeNamesAndFlipBitsAreUnderstood) {
    Fixture f;
    json j = f.Json();
    for (auto& t : j["tilesets"][0]["tiles"]) {
        t["class"] = t["type"];
        t.erase("type");
    }
    // Layer 2 holds the objects; 0 is the ground and 1 the walls, an order the table of broken
    // maps below relies on too.
    for (auto& o : j["layers"][2]["objects"]) {
        o["class"] = o["type"];
        o.erase("type");
    }
    // Tile data is row by row, so tile (5, 5) of a map 12 wide is at 5 × 12 + 5 = 65. The top bit
    // of a gid marks a horizontal flip; left in place it would make the gid 2147483649, far
    // outside the tileset, so it has to be masked off to leave gid 1.
    j["layers"][0]["data"][5 * 12 + 5] = 0x80000000u | 1u;  // floor, flipped horizontally
    auto r = MapLoader::Parse(j.dump(), "Fixture.tmj");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.map->GroundAt(5, 5), GroundKind::Floor);
    EXPECT_EQ(r.map->keys.size(), 3u);
}

// One row of the table of broken maps. The text is a function, so a map is built when its case
// runs and not while the table is being registered. The description also becomes the test's name,
// so two rows must not share one.
struct BadMap {
    const char* what;
    std::function<std::string()> text;
    const char* error;  // the message must contain this
};

// Builds a fresh fixture for each call, so a change made for one row can't reach another. It suits
// changes to objects and map type; whole layers, tile data and tilesets are changed through
// WithJson.
std::string With(const std::function<void(Fixture&)>& change) {
    Fixture f;
    change(f);
    return f.Text();
}
// Changes the finished JSON document in place, which allows maps the fixture's own methods would
// not naturally produce, such as a missing layer or tile data one entry short.
std::string WithJson(const std::function<void(json&)>& change) {
    json j = Fixture().Json();
    change(j);
    return j.dump();
}

class MapLoaderBadInput : public ::testing::TestWithParam<BadMap> {};

// Each row breaks one thing in a map that otherwise parses, so the message can be traced to that
// change alone.
TEST_P(MapLoaderBadInput, NamesTheFileAndTheObjectAtFault) {
    const BadMap& c = GetParam();
    game::content::MapResult r = MapLoader::Parse(c.text(), "maps/Broken.tmj");
    EXPECT_FALSE(r) << c.what;
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the file name is a prefix and not merely somewhere in the message.
    EXPECT_EQ(r.error.rfind("maps/Broken.tmj: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << "\n  got: " << r.error;
}

// Where a row uses a computed index or position, the fixture's 12 by 16 map explains it: entry 4 ×
// 12 + 3 is tile (3, 4), 12 × 16 gives the 192 tiles a layer must hold, and x = 12 × 32 + 5 = 389
// lies 5 pixels past the right edge at 384. Objects without a name, like the gold, appear in
// messages by type only.
INSTANTIATE_TEST_SUITE_P(
    Table, MapLoaderBadInput,
    ::testing::Values(
        BadMap{"not JSON", [] { return std::string("{ \"height\": 16, "); }, "file: not JSON"},
        BadMap{"JSON but not a map", [] { return std::string("[1, 2, 3]"); }, "file: not a Tiled map"},
        BadMap{"no hider spawn", [] { return With([](Fixture& f) { f.Remove(1); }); },
               "objects: no HiderSpawn"},
        BadMap{"two hider spawns",
               [] {
                   // The first HiderSpawn stays valid; the message must name the extra one, by its
                   // id and name.
                   return With([](Fixture& f) {
                       f.objects.push_back(level_test::Point(9, "HiderSpawn", "Again", 3, 3));
                   });
               },
               "object 9 (HiderSpawn 'Again'): a second HiderSpawn"},
        BadMap{"no door", [] { return With([](Fixture& f) { f.Remove(2); }); }, "objects: no Door"},
        BadMap{"unknown door facing",
               [] { return With([](Fixture& f) { f.Object(2)["properties"][0]["value"] = "Up"; }); },
               "object 2 (Door 'Door'): unknown facing 'Up'"},
        BadMap{"unknown seeker kind",
               [] { return With([](Fixture& f) { f.Object(6)["properties"][1]["value"] = "Enemy9"; }); },
               "object 6 (SeekerSpawn 'Seeker1'): unknown seeker kind 'Enemy9'"},
        BadMap{"seeker without order",
               [] { return With([](Fixture& f) { f.Object(6)["properties"].erase(2); }); },
               "object 6 (SeekerSpawn 'Seeker1'): missing property 'order'"},
        BadMap{"unknown gold kind",
               [] { return With([](Fixture& f) { f.Object(7)["properties"][0]["value"] = "GoldInGame2"; }); },
               "object 7 (Gold): unknown gold kind 'GoldInGame2'"},
        BadMap{"key order with a gap",
               [] { return With([](Fixture& f) { f.Object(5)["properties"][0]["value"] = 3; }); },
               "object 5 (Key 'Key2'): key order 3 leaves a gap: no key has order 2"},
        BadMap{"two keys of one order",
               [] { return With([](Fixture& f) { f.Object(4)["properties"][0]["value"] = 0; }); },
               "key order 0 also used by object 3 (Key 'Key0')"},
        BadMap{"key order of the wrong type",
               [] { return With([](Fixture& f) { f.Object(3)["properties"][0]["value"] = "first"; }); },
               "object 3 (Key 'Key0'): property 'order' must be an int"},
        BadMap{"unknown object type",
               [] {
                   return With(
                       [](Fixture& f) { f.objects.push_back(level_test::Point(9, "Chest", "Loot", 3, 3)); });
               },
               "object 9 (Chest 'Loot'): unknown object type 'Chest'"},
        BadMap{"object outside the map",
               [] { return With([](Fixture& f) { f.Object(4)["x"] = 12 * 32 + 5; }); },
               "object 4 (Key 'Key1'): lies outside the map"},
        BadMap{"obstacle without mass",
               [] {
                   // The shape is valid, so the absent mass is the only thing to complain of.
                   return With([](Fixture& f) {
                       f.objects.push_back(
                           level_test::Rect(9, "Obstacle", 4, 4, 1, 1, {Prop("shape", "string", "box")}));
                   });
               },
               "object 9 (Obstacle): missing property 'mass'"},
        BadMap{"obstacle of an unknown shape",
               [] {
                   // Mass is supplied here so that the parse can fail on the shape alone.
                   return With([](Fixture& f) {
                       f.objects.push_back(
                           level_test::Rect(9, "Obstacle", 4, 4, 1, 1,
                                            {Prop("mass", "float", 2.0), Prop("shape", "string", "cone")}));
                   });
               },
               "object 9 (Obstacle): unknown shape 'cone'"},
        BadMap{"sentry looking up",
               [] { return With([](Fixture& f) { f.objects.push_back(level_test::Sentry(9, 3, 3, "N,U", "1,1")); }); },
               "object 9 (Sentry): unknown look 'U'"},
        BadMap{"sentry with a wait short",
               [] { return With([](Fixture& f) { f.objects.push_back(level_test::Sentry(9, 3, 3, "N,E", "1")); }); },
               "object 9 (Sentry): waits has 1 entries, one per look needs 2"},
        BadMap{"sentry with a negative wait",
               [] { return With([](Fixture& f) { f.objects.push_back(level_test::Sentry(9, 3, 3, "N", "-1")); }); },
               "object 9 (Sentry): waits must be seconds from 0"},
        BadMap{"guard with a route of one point",
               [] { return With([](Fixture& f) { f.objects.push_back(level_test::Guard(9, {{3, 3}}, "1")); }); },
               "object 9 (Guard): must be a polyline of at least two points"},
        BadMap{"guard with waits for too many points",
               [] {
                   // Two points with three waits; the sentry row above covers the opposite case, a
                   // wait too few.
                   return With([](Fixture& f) { f.objects.push_back(level_test::Guard(9, {{3, 3}, {5, 3}}, "1,1,1")); });
               },
               "object 9 (Guard): waits has 3 entries, one per route point needs 2"},
        BadMap{"guard leaving the map",
               [] {
                   // The route starts inside the map and only its second point, at tile 14 of a
                   // map 12 wide, is outside, so checking the start alone would miss it.
                   return With([](Fixture& f) { f.objects.push_back(level_test::Guard(9, {{3, 3}, {14, 3}}, "1,1")); });
               },
               "object 9 (Guard): its route leaves the map"},
        BadMap{"gid beyond the tileset",
               [] { return WithJson([](json& j) { j["layers"][0]["data"][4 * 12 + 3] = 42; }); },
               "layer 'ground' tile (3, 4): gid 42 is outside the tileset (1..10)"},
        BadMap{"ground tile on the walls layer",
               [] { return WithJson([](json& j) { j["layers"][1]["data"][4 * 12 + 3] = 1; }); },
               "layer 'walls' tile (3, 4): ground tiles belong on the ground layer"},
        BadMap{"tile data of the wrong length",
               [] { return WithJson([](json& j) { j["layers"][0]["data"].erase(0); }); },
               "layer 'ground': must hold 192 tiles"},
        BadMap{"compressed tile data",
               [] { return WithJson([](json& j) { j["layers"][0]["encoding"] = "base64"; }); },
               "layer 'ground': store tile data uncompressed"},
        BadMap{"walls layer missing", [] { return WithJson([](json& j) { j["layers"].erase(1); }); },
               "layer 'walls': missing"},
        BadMap{"unknown tile type",
               [] { return WithJson([](json& j) { j["tilesets"][0]["tiles"][3]["type"] = "grass"; }); },
               "tileset 'tiles': tile 3 has unknown type 'grass'"},
        BadMap{"external tileset",
               [] { return WithJson([](json& j) { j["tilesets"][0]["source"] = "tiles.tsx"; }); },
               "tileset 'tiles': must be embedded"},
        BadMap{"unknown map type", [] { return With([](Fixture& f) { f.mapType = "SECRET"; }); },
               "map: mapType must be KEY or BONUS"},
        BadMap{"no level gold", [] { return WithJson([](json& j) { j["properties"].erase(0); }); },
               "map: missing property 'levelGold'"}),
    [](const ::testing::TestParamInfo<BadMap>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so every
        // other character is replaced: "not JSON" becomes "not_JSON".
        std::string name = info.param.what;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char may hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// These tests read level files from the test assets through the loader's shared cache. The cache
// is cleared both before and after each test, so a map kept by an earlier test can't hide a read,
// and none is left for later ones.
class MapLoaderFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        MapLoader::ClearCache();
    }
    void TearDown() override { MapLoader::ClearCache(); }
};

TEST_F(MapLoaderFiles, AMissingFileIsNamed) {
    // The level number becomes part of the path, so 99 must be reported as maps/Map99.tmj.
    auto r = MapLoader::LoadLevel(99);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, "maps/Map99.tmj: file: cannot be read (missing?)");
}

TEST_F(MapLoaderFiles, AFileIsParsedOnceAndKept) {
    auto a = MapLoader::LoadLevel(1);
    ASSERT_TRUE(a) << a.error;
    auto b = MapLoader::LoadLevel(1);
    // The same address means the second load handed out the kept map and did not parse the file
    // again.
    EXPECT_EQ(a.map.get(), b.map.get());
    MapLoader::ClearCache();
    // Because a still owns the first map, its memory can't be reused, so a different address
    // proves that the file was parsed anew after the cache was cleared.
    EXPECT_NE(MapLoader::LoadLevel(1).map.get(), a.map.get());
}

}  // namespace
