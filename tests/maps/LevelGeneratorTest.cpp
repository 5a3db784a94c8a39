// The game's level generator is the one that made the shipped maps: from the rows of data/levels.json it
// writes all fifty byte for byte. A row and a seed always make the same level, which the map loader reads
// like a shipped file; a bad row or one that cannot be laid out makes none and says why.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/Resources.h"
#include "game/content/maps/LevelGenerator.h"
#include "game/content/maps/LevelRows.h"
#include "game/content/maps/LevelWriter.h"
#include "game/content/maps/MapLoader.h"

namespace {

using game::content::GeneratedLevel;
using game::content::LevelGenerator;
using game::content::LevelRow;
using game::content::LevelRows;
using game::content::MapLoader;

// Checks the level generator's exact text against the shipped maps, the map the loader builds from
// that text, and the errors given when a row is refused or no attempt succeeds. Rows come from the
// shipped table, and a test that needs a bad one alters its own copy. The last test takes the JSON
// writer TiledText on its own. ReadFile returns a file's bytes, or an empty string if it cannot be
// opened.
std::string ReadFile(const std::string& path) {
    // Binary mode keeps line endings as stored; translating them would spoil a byte-for-byte
    // comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The tests below index this by level, so level n is expected at element n - 1.
std::vector<LevelRow> ShippedRows() {
    engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    LevelRows rows = LevelRows::Load();
    EXPECT_TRUE(rows) << rows.error;
    return rows.rows;
}

// Where two texts part, for a readable failure.
std::string Parting(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    // Stops at the first difference, or at the end of the shorter text if one is the beginning of
    // the other.
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    // Steps back 40 bytes for context: a parting at byte 100 shows bytes 60 to 139. Below 40 it
    // starts at 0, since the unsigned subtraction would wrap round.
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "from byte " + std::to_string(at) + ":\n  generated ..." + a.substr(from, 80) + "\n  shipped   ..." +
           b.substr(from, 80);
}

TEST(LevelGenerator, WritesTheFiftyShippedMapsByteForByte) {
    const std::vector<LevelRow> rows = ShippedRows();
    // The exact count is needed because the loop would pass over missing rows without a word.
    ASSERT_EQ(rows.size(), 50u);
    for (const LevelRow& row : rows) {
        const std::string file = std::string(LURKABOUT_TEST_ASSETS) + "/maps/Map" + std::to_string(row.level) + ".tmj";
        const GeneratedLevel level = LevelGenerator::Generate(row);
        ASSERT_TRUE(level) << level.error;
        const std::string shipped = ReadFile(file);
        // Compared inside EXPECT_TRUE so that a failure prints the short excerpt from Parting and
        // not two whole maps.
        EXPECT_TRUE(level.text == shipped) << "Map" << row.level << ".tmj differs " << Parting(level.text, shipped);
    }
}

TEST(LevelGenerator, TheLoaderBuildsAGeneratedLevelAsItBuildsTheShippedFile) {
    const std::vector<LevelRow> rows = ShippedRows();
    // Element 21 is level 22. The row's own seed is passed, so the result can be held against
    // Map22.tmj; the name given here only ends up in the map's file field.
    const auto generated = LevelGenerator::Map(rows[21], rows[21].seed, "Generated22.tmj");
    ASSERT_TRUE(generated) << generated.error;
    const auto shipped = MapLoader::Parse(ReadFile(std::string(LURKABOUT_TEST_ASSETS) + "/maps/Map22.tmj"), "Map22.tmj");
    ASSERT_TRUE(shipped) << shipped.error;
    const auto& g = *generated.map;
    const auto& s = *shipped.map;
    EXPECT_EQ(g.file, "Generated22.tmj");
    EXPECT_EQ(g.ground, s.ground);
    EXPECT_EQ(g.wall, s.wall);
    // An ASSERT, because the loop indexes both lists by the length of one.
    ASSERT_EQ(g.keys.size(), s.keys.size());
    for (std::size_t i = 0; i < g.keys.size(); ++i) {
        EXPECT_EQ(g.keys[i].position, s.keys[i].position);
    }
    ASSERT_EQ(g.seekers.size(), s.seekers.size());
    EXPECT_EQ(g.sentries.size(), 1u);
    EXPECT_EQ(g.door.point.position, s.door.point.position);
    EXPECT_EQ(g.geometry.walls.size(), s.geometry.walls.size());
    EXPECT_FALSE(g.geometry.floorMesh.empty());
}

TEST(LevelGenerator, ARowAndASeedAlwaysMakeTheSameLevelAndAnotherSeedAnother) {
    const LevelRow row = ShippedRows()[39];
    // The seed argument takes the place of the row's own, so one row can give many levels.
    const GeneratedLevel a = LevelGenerator::Generate(row, 20260104);
    const GeneratedLevel again = LevelGenerator::Generate(row, 20260104);
    const GeneratedLevel other = LevelGenerator::Generate(row, 20260105);
    ASSERT_TRUE(a && again && other) << a.error << other.error;
    EXPECT_EQ(a.text, again.text);
    // The same text must also come from the same attempt, so the retries are repeatable too.
    EXPECT_EQ(a.attempt, again.attempt);
    EXPECT_NE(a.text, other.text);
    for (const GeneratedLevel* level : {&a, &other}) {
        const auto map = MapLoader::Parse(level->text, "Daily.tmj");
        ASSERT_TRUE(map) << map.error;
        EXPECT_EQ(map.map->keys.size(), static_cast<std::size_t>(row.keys));
        EXPECT_EQ(map.map->seekers.size(), row.seekers.size());
    }
}

TEST(LevelGenerator, ABadRowMakesNoLevelAndSaysWhy) {
    LevelRow wide = ShippedRows()[0];
    wide.width = 30;
    const GeneratedLevel level = LevelGenerator::Generate(wide);
    EXPECT_FALSE(level);
    EXPECT_TRUE(level.text.empty());
    EXPECT_NE(level.error.find("level 1: width 30 is outside 12…20"), std::string::npos) << level.error;
    const auto map = LevelGenerator::Map(wide, 1, "Wide.tmj");
    EXPECT_FALSE(map);
    // rfind with position 0 matches only at the start: the error has to open with the file name
    // given to Map.
    EXPECT_EQ(map.error.rfind("Wide.tmj: ", 0), 0u) << map.error;
}

TEST(LevelGenerator, ARowThatCannotBeLaidOutSaysWhatStoppedEveryAttempt) {
    LevelRow crowded = ShippedRows()[0];  // level 1, 12 × 16, doorways three wide
    // The row must still pass the range checks, as the error wanted here is about failed attempts
    // and not about a bad value.
    crowded.keys = 9;
    const GeneratedLevel level = LevelGenerator::Generate(crowded);
    EXPECT_FALSE(level);
    EXPECT_NE(level.error.find("no good map in 400 attempts"), std::string::npos) << level.error;
    int rejected = 0;
    // Each reason comes with its count. Since all 400 attempts failed, the counts must add up to
    // at least kAttempts.
    for (const auto& [why, count] : level.rejects) {
        rejected += count;
    }
    EXPECT_GE(rejected, LevelGenerator::kAttempts);
}

// Tiled's own export of a small map, minimized, and the same map as Tiled saved it: the writer gives back
// the minimized bytes from either.
TEST(TiledText, WritesWhatTiledWritesWhenItMinimizes) {
    const std::string minimized = ReadFile(std::string(LURKABOUT_TEST_FIXTURES) + "/tiled_minimized.tmj");
    const std::string saved = ReadFile(std::string(LURKABOUT_TEST_FIXTURES) + "/tiled_saved.tmj");
    ASSERT_FALSE(minimized.empty());
    for (const std::string* source : {&minimized, &saved}) {
        EXPECT_EQ(game::content::TiledText(nlohmann::json::parse(*source)), minimized);
    }
    const struct {
        nlohmann::json value;
        const char* text;
    } cases[] = {
        {1.1, "1.1"},           {0.1, "0.1"},     {1e-7, "1e-07"},
        {123456789.5, "123456789.5"}, {2.0, "2"}, {1e21, "1e+21"},
        {1.0 / 3, "0.333333333333333"}, {-45.0, "-45"}, {-3, "-3"},
        {true, "true"},         {nlohmann::json::array({1, 2}), "[1,2]"},
        {"a\"b/\u00e9\t", "\"a\\\"b\\/\\u00e9\\t\""},
        {"\U0001F600", "\"\\ud83d\\ude00\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::content::TiledText(c.value), c.text);
    }
}

}  // namespace
