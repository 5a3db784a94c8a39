// The file cache alone, with a reader that counts its calls: a map file is read once and kept; a file
// that does not read well is read again next time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/runtime/Resources.h"
#include "game/content/maps/MapCache.h"
#include "tests/support/TempDir.h"

namespace {

using game::content::MapCache;
using game::content::MapData;
using game::content::MapResult;

class MapCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "maps");
        engine::Resources::SetAssetRoot(root_.path());
    }
    void TearDown() override {
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / ("maps/" + name)) << text;
    }

    // Reads "good" as a map and anything else as a fault.
    MapCache::Reader Counting() {
        return [this](std::string_view text, std::string_view file) {
            ++reads_;
            if (text != "good") {
                return MapResult{nullptr, std::string(file) + ": bad"};
            }
            auto m = std::make_shared<MapData>();
            m->file = std::string(file);
            return MapResult{std::move(m), {}};
        };
    }

    testutil::TempDir root_;
    int reads_ = 0;
};

TEST_F(MapCacheTest, AFileIsReadOnceAndKeptUntilCleared) {
    Write("A.tmj", "good");
    MapCache cache(Counting());
    const MapResult a = cache.Load("maps/A.tmj");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.map->file, "maps/A.tmj");
    EXPECT_EQ(cache.Load("maps/A.tmj").map.get(), a.map.get());
    EXPECT_EQ(reads_, 1);
    EXPECT_EQ(cache.size(), 1u);
    cache.Clear();
    EXPECT_NE(cache.Load("maps/A.tmj").map.get(), a.map.get());
    EXPECT_EQ(reads_, 2);
}

// Only the map last read is kept: a session that moves on through the levels holds one map, not all of them.
TEST_F(MapCacheTest, TheNextFileTakesTheKeptOnesPlaceAndMapsHandedOutLiveOn) {
    Write("A.tmj", "good");
    Write("C.tmj", "good");
    MapCache cache(Counting());
    const MapResult a = cache.Load("maps/A.tmj");
    const MapResult c = cache.Load("maps/C.tmj");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.Load("maps/C.tmj").map.get(), c.map.get()) << "the last one is kept";
    EXPECT_EQ(reads_, 2);
    EXPECT_NE(cache.Load("maps/A.tmj").map.get(), a.map.get()) << "an earlier one is read again";
    EXPECT_EQ(reads_, 3);
    EXPECT_EQ(a.map->file, "maps/A.tmj") << "still whole for whoever holds it";
    EXPECT_EQ(c.map.use_count(), 1) << "the cache let go of it";
}

TEST_F(MapCacheTest, AFaultIsNotKeptSoAMendedFileIsReadAgain) {
    Write("B.tmj", "broken");
    MapCache cache(Counting());
    EXPECT_EQ(cache.Load("maps/B.tmj").error, "maps/B.tmj: bad");
    EXPECT_EQ(cache.size(), 0u);
    Write("B.tmj", "good");
    EXPECT_TRUE(cache.Load("maps/B.tmj"));
    EXPECT_EQ(reads_, 2);
}

TEST_F(MapCacheTest, AMissingFileIsNamedAndNotRead) {
    MapCache cache(Counting());
    EXPECT_EQ(cache.Load("maps/None.tmj").error, "maps/None.tmj: file: cannot be read (missing?)");
    EXPECT_EQ(reads_, 0);
}

}  // namespace
