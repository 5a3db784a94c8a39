// The scene stage alone: a map description built into objects under a root, and the MapController that
// ties them together.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "game/content/maps/MapGeometryBuilder.h"
#include "game/content/maps/MapParser.h"
#include "game/content/maps/MapSceneBuilder.h"
#include "game/level/KeyKey.h"
#include "game/level/MapController.h"
#include "tests/level/MapFixture.h"

namespace {

using engine::GameObject;
using game::MapController;
using game::content::MapData;
using game::content::MapGeometryBuilder;
using game::content::MapParser;
using game::content::MapSceneBuilder;

// Looks at direct children only, so deeper objects do not show up. Being a set, the result ignores
// child order and merges children that share a name.
std::set<std::string> ChildNames(const GameObject& root) {
    std::set<std::string> names;
    for (int i = 0; i < root.transform().childCount(); ++i) {
        names.insert(root.transform().GetChild(i)->gameObject().name());
    }
    return names;
}

class MapSceneBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        // The key counter is a static that outlives each test, so it is set back to zero before
        // the next map is built.
        game::KeyKey::m_KeyNo = 0;
    }
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(MapSceneBuilderTest, EveryPartOfTheMapBecomesAnObjectTheControllerKnows) {
    level_test::Fixture f;
    f.objects.push_back(level_test::Rect(8, "Deadly", 3, 6, 2, 1));
    MapParser::Result parsed = MapParser::Parse(f.Text(), "Fixture.tmj");
    ASSERT_TRUE(parsed) << parsed.error;
    // Geometry is filled in while the parsed map is still mutable, before it is shared as const.
    // The builder and the trigger count below then work from the same data.
    parsed.map->geometry = MapGeometryBuilder::Build(*parsed.map);
    std::shared_ptr<const MapData> map = parsed.map;

    GameObject* root = GameObject::Create("Map");
    MapSceneBuilder::Build(*root, map);
    // The comparison is exact, so an extra child fails the test just as a missing one does.
    EXPECT_EQ(ChildNames(*root),
              (std::set<std::string>{"Ground", "Walls", "DeadZones", "PitFloor", "Key0", "Key1", "Key2",
                                     "Door", "HiderSpawn", "SeekerSpawn1", "GoldSpawn7"}));
    auto* controller = root->GetComponent<MapController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->m_Keys.size(), 3u);
    EXPECT_TRUE(controller->m_Door);
    EXPECT_EQ(controller->m_SpawnPoints.size(), 2u);  // the hider first, then the seeker
    EXPECT_TRUE(controller->nav_Surface);
    EXPECT_EQ(controller->m_LevelGold.v, 150);

    // Keys hover over the points the map gives them, in collection order.
    const GameObject& key1 = root->transform().Find("Key1")->gameObject();
    EXPECT_FLOAT_EQ(key1.transform().position().x, map->keys[1].position.x);
    // Only that the key floats above its map point is fixed here; the height itself is left free.
    EXPECT_GT(key1.transform().position().y, map->keys[1].position.y);

    // Deadly ground: one trigger per pool or area plus the pit, all tagged for the hider to notice.
    const GameObject& dead = root->transform().Find("DeadZones")->gameObject();
    EXPECT_EQ(dead.tag(), "DeadCollider");
    std::vector<engine::BoxCollider*> triggers;
    dead.GetComponents(triggers);
    // The one added to the deadly geometry count is the pit's own trigger.
    EXPECT_EQ(triggers.size(), map->geometry.deadly.size() + 1);
    for (const auto* t : triggers) {
        EXPECT_TRUE(t->isTrigger());
    }
}

// A null map still gives the root its controller, so code that fetches the component finds one,
// but no child objects are made.
TEST_F(MapSceneBuilderTest, NoMapLeavesAnEmptyController) {
    GameObject* root = GameObject::Create("Map");
    MapSceneBuilder::Build(*root, nullptr);
    EXPECT_NE(root->GetComponent<MapController>(), nullptr);
    EXPECT_EQ(root->transform().childCount(), 0);
}

}  // namespace
