// The level world in play: map set-up, keys in order and the door, gold pick-ups, seekers at the level's
// start, captions, the hider re-created on equip, teardown, and maps that cannot be read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "game/content/LevelContent.h"
#include "game/content/maps/MapLoader.h"
#include "game/content/PlayContent.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/core/Tuning.h"
#include "game/level/GoldInGame.h"
#include "game/level/GoldInGameSpawnPoint.h"
#include "game/level/IEffectFlyer.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/KeyKey.h"
#include "game/level/LevelLinks.h"
#include "game/level/MapController.h"
#include "game/level/PoolMember.h"
#include "game/level/PrefabManager.h"
#include "game/level/SimplePool.h"
#include "game/level/MapKeys.h"
#include "tests/level/MapFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using game::BigNumber;
using game::GameEvent;
using game::GoldInGame;
using game::InGameObject;
using game::InGameObjectsManager;
using game::KeyKey;
using game::LevelLinks;
using game::MapController;
using game::ObjectType;
using game::SimplePool;
using game::content::MapLoader;
using level_test::Fixture;

// Every timing check below is worked out from this step: 9 frames are 0.1 s, 90 frames are one
// second. Changing it shifts all the frame counts in the tests.
constexpr float kFrame = 1.0f / 90.0f;

// What the buses carried.
std::vector<int> g_keyEvents;
std::vector<double> g_goldEvents;
// The bus listeners are made from a function's address as a template argument, so they cannot
// carry a fixture instance. What they hear goes into the file-scope vectors, which SetUp has to
// empty for each test.
void OnKey(const int& n) {
    g_keyEvents.push_back(n);
}
void OnGold(const BigNumber& g) {
    g_goldEvents.push_back(g.v);
}

// Pools, level links, the map cache, the key counter and the event buses are static and would
// carry over from test to test, so the fixture resets them on the way in. World() and Map() look
// the objects up afresh at each call, because a test may swap the map halfway.
class LevelWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        SimplePool::Release();
        LevelLinks::Clear();
        MapLoader::ClearCache();
        // The counter is a static member, so a test that collected three keys would leave 3 behind
        // for the next one.
        KeyKey::m_KeyNo = 0;
        g_keyEvents.clear();
        g_goldEvents.clear();
        engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        game::content::RegisterLevelContent();
        game::EventManagerWithParam<int>::AddListener(GameEvent::CHAR_CLAIM_KEYKEY,
                                                      game::ListenerWith<int>::Of<&OnKey>());
        game::EventManagerWithParam<BigNumber>::AddListener(GameEvent::CLAIM_GOLD_IN_GAME,
                                                            game::ListenerWith<BigNumber>::Of<&OnGold>());
        // The hooks are set after LevelLinks::Clear. Both capture this fixture, so they must not
        // be called once it is gone; TearDown clears the links again for that reason.
        LevelLinks::OnMapCaption = [this](const std::string& caption, game::MapType type) {
            captions.push_back(caption);
            types.push_back(type);
        };
        // A Ref is kept rather than a plain pointer: it reads false once the object is destroyed,
        // which is how the equip test sees the old hider go.
        LevelLinks::OnCharSpawned = [this](GameObject& hider) { spawnedHiders.emplace_back(&hider); };
    }
    void TearDown() override {
        // Removal names the same function as the matching AddListener, which is what identifies
        // the listener. Left on the bus, it would be added a second time by the next SetUp.
        game::EventManagerWithParam<int>::RemoveListener(GameEvent::CHAR_CLAIM_KEYKEY,
                                                         game::ListenerWith<int>::Of<&OnKey>());
        game::EventManagerWithParam<BigNumber>::RemoveListener(GameEvent::CLAIM_GOLD_IN_GAME,
                                                               game::ListenerWith<BigNumber>::Of<&OnGold>());
        Engine::Reset();
        SimplePool::Release();
        LevelLinks::Clear();
        MapLoader::ClearCache();
    }

    // Puts a fixture map behind "Maps/Map<level>" and makes that the profile's level.
    void UseMap(int level, const Fixture& f) {
        // The text goes through the real parser, so a fixture edited into something invalid fails
        // here with the parser's message. A fatal assertion leaves only this helper, not the test
        // that called it.
        auto parsed = MapLoader::Parse(f.Text(), "Fixture.tmj");
        ASSERT_TRUE(parsed) << parsed.error;
        auto data = parsed.map;
        // The template runs later, when the level is loaded and the locals here have gone, so the
        // lambda takes the map data by value.
        engine::Resources::Register(game::MapResourcePath(level),
                                    engine::Template{"Map" + std::to_string(level), [data](GameObject& root) {
                                                         MapLoader::Build(root, data);
                                                     }});
        // LoadMap() without an argument takes the stored level, so the latest UseMap decides which
        // map the next load shows.
        LevelLinks::StoreLevel(level);
    }

    static InGameObjectsManager& World() { return *InGameObjectsManager::Instance(); }
    static MapController& Map() { return *World().m_Map.Get(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::Step(kFrame);
        }
    }
    // A collider that belongs to something of the given kind, standing well away from the map.
    static engine::Collider& Toucher(ObjectType kind) {
        GameObject* o = GameObject::Create(kind == ObjectType::CHAR ? "Hider" : "Seeker");
        // Far from the map the collider overlaps nothing there. Tests hand it to OnTriggerEnter
        // themselves, so no contact found by the physics step can add an event of its own.
        o->transform().SetPosition(Vec3(-50, 0, 50));
        auto* c = o->AddComponent<engine::SphereCollider>();
        o->AddComponent<InGameObject>()->m_ObjectType = kind;
        return *c;
    }
    // One flag for each key in the map's order. Comparing the whole vector checks the number of
    // keys as well as which one is visible.
    std::vector<bool> KeysShown() const {
        std::vector<bool> shown;
        for (const auto& k : Map().m_Keys) {
            shown.push_back(k->gameObject().activeSelf());
        }
        return shown;
    }
    bool DoorShown() const { return Map().m_Door->gameObject().activeSelf(); }

    // One hook fills captions and types together, so entry i of each belongs to the same load.
    std::vector<std::string> captions;
    std::vector<game::MapType> types;
    std::vector<Ref<GameObject>> spawnedHiders;
};

TEST_F(LevelWorld, KeysAppearOneAtATimeAndTheDoorAfterTheLast) {
    UseMap(7, Fixture());
    World().LoadMap();
    EXPECT_EQ(KeysShown(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(DoorShown());
    engine::Collider& hider = Toucher(ObjectType::CHAR);

    // The handler is called directly and no frame is stepped in between, so hiding this key and
    // showing the next must both be done by the time the call returns.
    Map().m_Keys[0]->OnTriggerEnter(hider);
    EXPECT_EQ(KeysShown(), (std::vector<bool>{false, true, false}));
    Map().m_Keys[1]->OnTriggerEnter(hider);
    // The event carries the count after the pick-up, starting at 1: the key at index 0 sends 1,
    // the key at index 1 sends 2.
    EXPECT_EQ(g_keyEvents, (std::vector<int>{1, 2}));
    EXPECT_EQ(KeysShown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(DoorShown());
    Map().m_Keys[2]->OnTriggerEnter(hider);
    EXPECT_EQ(KeysShown(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(DoorShown());
    EXPECT_EQ(KeyKey::m_KeyNo, 3);
}

TEST_F(LevelWorld, AMapWithoutKeysShowsTheDoorAtOnce) {
    Fixture f;
    // These ids are the fixture's three keys, the same three the test above collects.
    for (int id : {3, 4, 5}) {
        f.Remove(id);
    }
    UseMap(2, f);
    KeyKey::m_KeyNo = 5;  // left over from an earlier level
    World().LoadMap();
    EXPECT_TRUE(Map().m_Keys.empty());
    EXPECT_TRUE(DoorShown());
    // The stale 5 has to be gone although no key exists to be shown or collected, so the reset
    // must come from loading the map.
    EXPECT_EQ(KeyKey::m_KeyNo, 0);
}

TEST_F(LevelWorld, TheCaptionIsTheLevelNumberOrBonus) {
    UseMap(7, Fixture());
    World().LoadMap();
    Fixture bonus;
    bonus.mapType = "BONUS";
    UseMap(3, bonus);
    World().LoadMap();
    // A KEY map joins "LEVEL" and the number without a space. A BONUS map ignores its number, here
    // 3.
    EXPECT_EQ(captions, (std::vector<std::string>{"LEVEL7", "BONUS"}));
    EXPECT_EQ(types, (std::vector<game::MapType>{game::MapType::KEY, game::MapType::BONUS}));
    EXPECT_EQ(InGameObjectsManager::Caption(game::MapType::KEY, 50), "LEVEL50");
}

TEST_F(LevelWorld, TheHiderAppearsAtSpawnPointZeroAndAgainOnEquip) {
    UseMap(1, Fixture());
    World().LoadMap();
    ASSERT_EQ(spawnedHiders.size(), 1u);
    InGameObject* hider = World().m_Char.Get();
    ASSERT_NE(hider, nullptr);
    EXPECT_EQ(hider->m_ObjectType, ObjectType::CHAR);
    const Vec3 at = hider->transform().position();
    // Tiles are one unit wide and rows run towards negative z, with objects at tile centres: tile
    // (6, 14) gives x = 6 + 0.5 and z = -(14 + 0.5).
    EXPECT_FLOAT_EQ(at.x, 6.5f);
    EXPECT_FLOAT_EQ(at.z, -14.5f);

    game::EventManagerWithParam<int>::CallEvent(GameEvent::EQUIP_CHAR, 1);
    ASSERT_EQ(spawnedHiders.size(), 2u);
    // The old hider is still there until the next step, so its address cannot have been reused and
    // differing pointers do mean two objects. After the step the old pointer must not be followed;
    // the Refs are used instead.
    EXPECT_NE(World().m_Char.Get(), hider);
    Frames(1);
    EXPECT_FALSE(spawnedHiders[0]) << "the old hider goes";
    EXPECT_TRUE(spawnedHiders[1]);
    EXPECT_EQ(spawnedHiders[1]->transform().position().x, 6.5f);
}

TEST_F(LevelWorld, TheLevelStartSpawnsEverySeekerButSpawnPointZeroInOrder) {
    Fixture f;
    // A second seeker beside the fixture's own, with order 2, so that the list's sequence can be
    // checked as well as its length.
    f.objects.push_back(level_test::Point(
        8, "SeekerSpawn", "Second", 3, 6,
        {level_test::Prop("kind", "string", "Enemy4"), level_test::Prop("order", "int", 2)}));
    UseMap(4, f);
    World().LoadMap();
    EXPECT_TRUE(World().m_Enemies.empty()) << "seekers wait for the level to start";
    game::EventManager::CallEvent(GameEvent::LEVEL_START);
    ASSERT_EQ(World().m_Enemies.size(), 2u);
    // rfind with position 0 looks only at the start of the string, so 0 means the name begins with
    // this text. Pooled copies carry a number in brackets after the kind, and that number is not
    // fixed here.
    EXPECT_EQ(World().m_Enemies[0]->gameObject().name().rfind("Enemy1 (", 0), 0u);
    EXPECT_EQ(World().m_Enemies[1]->gameObject().name().rfind("Enemy4 (", 0), 0u);
    const Vec3 first = World().m_Enemies[0]->transform().position();
    EXPECT_FLOAT_EQ(first.x, 9.5f);
    EXPECT_FLOAT_EQ(first.z, -3.5f);
    // Heading 180: the guard looks down the map, towards −z.
    const Vec3 look = World().m_Enemies[0]->transform().forward();
    EXPECT_NEAR(look.z, -1.0f, 1e-4);
    for (const auto& e : World().m_Enemies) {
        EXPECT_EQ(e->m_ObjectType, ObjectType::ENEMY);
    }
}

TEST_F(LevelWorld, SeekersTakeNeitherKeysNorGold) {
    UseMap(1, Fixture());
    World().LoadMap();
    engine::Collider& seeker = Toucher(ObjectType::ENEMY);
    GameObject* plain = GameObject::Create("Crate");  // carries no InGameObject at all
    engine::Collider& nothing = *plain->AddComponent<engine::BoxCollider>();
    // Both ways of not being the hider are tried: an InGameObject of another kind, and an object
    // with no InGameObject, where the lookup finds nothing.
    for (engine::Collider* c : {&seeker, &nothing}) {
        Map().m_Keys[0]->OnTriggerEnter(*c);
        World().m_GoldInGames[0]->OnTriggerEnter(*c);
    }
    EXPECT_EQ(KeysShown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(KeyKey::m_KeyNo, 0);
    EXPECT_TRUE(g_keyEvents.empty());
    EXPECT_TRUE(g_goldEvents.empty());
    // The collider is switched off when gold is taken, so finding it on shows that the coin can
    // still be collected.
    EXPECT_TRUE(World().m_GoldInGames[0]->col_Owner->enabled());
}

TEST_F(LevelWorld, GoldRisesAndLeavesTheListAfterItsRise) {
    UseMap(1, Fixture());
    World().LoadMap();
    ASSERT_EQ(World().m_GoldInGames.size(), 1u);
    // The list drops this entry when the rise ends, so the test needs its own Ref to look at the
    // coin afterwards.
    Ref<GoldInGame> gold = World().m_GoldInGames[0];
    EXPECT_EQ(gold->m_Goldvalue, 5);
    // The pool may already hold idle copies, so the return is checked as one more than before and
    // not as a fixed number.
    const int idleBefore = SimplePool::GetPoolingObjectCount("GoldInGame5");
    const Vec3 start = gold->transform().position();

    gold->OnTriggerEnter(Toucher(ObjectType::CHAR));
    // The value is announced at the touch, not at the end of the rise; no frame has been stepped
    // yet.
    EXPECT_EQ(g_goldEvents, (std::vector<double>{5.0}));
    EXPECT_FALSE(gold->col_Owner->enabled()) << "cannot be taken twice";

    // 0.15 s is 13.5 frames at 90 per second: on the list through frame 13, gone at frame 14.
    Frames(13);
    EXPECT_EQ(World().m_GoldInGames.size(), 1u);
    EXPECT_TRUE(gold->gameObject().activeSelf());
    // After 13 frames 13/90 = 0.144 s of the 0.15 s have passed, so the coin must be almost at the
    // top of its rise.
    EXPECT_GT(gold->transform().position().y, start.y + 1.9f);
    Frames(1);
    EXPECT_TRUE(World().m_GoldInGames.empty());
    EXPECT_FALSE(gold->gameObject().activeSelf());
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("GoldInGame5"), idleBefore + 1);
}

TEST_F(LevelWorld, AGoldPickUpHangsUnderItsSpawnPointTurnedOver) {
    UseMap(1, Fixture());
    World().LoadMap();
    GoldInGame* gold = World().m_GoldInGames[0].Get();
    auto* point = gold->transform().parent()->gameObject().GetComponent<game::GoldInGameSpawnPoint>();
    ASSERT_NE(point, nullptr);
    // This is an offset in the spawn point's own space, so the 2 is not a height above the floor.
    // The world height is checked separately below.
    EXPECT_EQ(gold->transform().localPosition(), Vec3(0, 2, 0));
    // Half a turn about X: up points down.
    EXPECT_NEAR(gold->transform().up().y, -1.0f, 1e-5);
    // It hovers above the floor, within the hider's reach.
    EXPECT_NEAR(gold->transform().position().y, 0.8f, 1e-5);
}

TEST_F(LevelWorld, KeysSpinAtFourHundredFiftyDegreesASecond) {
    UseMap(1, Fixture());
    World().LoadMap();
    KeyKey* key = Map().m_Keys[0].Get();
    const Vec3 before = key->transform().forward();
    Frames(9);  // 0.1 s
    // 450 degrees a second for 0.1 s is 45 degrees. The angle between two directions never exceeds
    // 180, which this spin reaches after 0.4 s or 36 frames, so a longer run would need the turns
    // unwrapped.
    EXPECT_NEAR(engine::Angle(before, key->transform().forward()), 45.0f, 0.5f);
}

TEST_F(LevelWorld, CoinsKeepAFaceToTheCameraAndSwingOutOfStep) {
    // A real level's coins under the game's own camera, placed as in play over the hider's spawn.
    game::Tuning::Load();
    // No fixture is registered here, so level 2 comes from the test assets.
    LevelLinks::StoreLevel(2);
    World().LoadMap();
    const game::content::CameraTuning tuning = game::content::CameraTuningData();
    GameObject* rig = GameObject::Create("Camera");
    // The camera is placed from the hider's position, so the map has to be loaded first.
    rig->transform().SetPosition(World().m_Char->transform().position() + tuning.offset);
    rig->transform().SetEulerAngles(tuning.rotation);
    rig->AddComponent<engine::Camera>();
    std::vector<GoldInGame*> coins;
    for (const auto& g : World().m_GoldInGames) {
        coins.push_back(g.Get());
    }
    ASSERT_GE(coins.size(), 3u);
    float leastFacing = 1;
    float spreadSum = 0;
    constexpr int kFrames = 90;  // a second: more than a whole swing
    for (int frame = 0; frame < kFrames; ++frame) {
        Frames(1);
        for (GoldInGame* coin : coins) {
            const Vec3 toCamera = glm::normalize(rig->transform().position() - coin->transform().position());
            // A dot product of 1 is face-on and 0 is edge-on. The absolute value lets either face
            // count, and the minimum keeps the worst coin of the worst frame.
            leastFacing = std::min(leastFacing, std::abs(glm::dot(coin->FaceDirection(), toCamera)));
        }
        // Coins in step are all turned alike: the widest angle between two of them (either face) stays 0.
        float widest = 0;
        for (GoldInGame* a : coins) {
            for (GoldInGame* b : coins) {
                const float cosAB = std::abs(glm::dot(a->FaceDirection(), b->FaceDirection()));
                // Rounding can lift the dot product of two unit vectors just above 1, where acos
                // gives NaN; the min prevents that. A coin paired with itself gives about 0 and
                // does not affect the maximum.
                widest = std::max(widest, glm::degrees(std::acos(std::min(cosAB, 1.0f))));
            }
        }
        // Swinging coins can line up for a moment, so the spread is averaged over all frames
        // instead of being demanded in each.
        spreadSum += widest;
    }
    // Never nearer edge-on than the swing allows: the face keeps well over half its width.
    EXPECT_GT(leastFacing, std::cos(glm::radians(GoldInGame::kSwingDegrees)) - 0.02f);
    EXPECT_GT(spreadSum / kFrames, 20.0f) << "degrees between the two coins turned most apart, on average";
}

TEST_F(LevelWorld, TheHiderWalkingIntoAKeyCollectsIt) {
    UseMap(1, Fixture());
    World().LoadMap();
    InGameObject* hider = World().m_Char.Get();
    auto* cc = hider->GetComponent<engine::CharacterController>();
    ASSERT_NE(cc, nullptr);
    Frames(5);  // settle on the floor
    // Key 0 is at tile (2, 12): walk there from (6, 14).
    const Vec3 target(2.5f, 0, -12.5f);
    // The way from (6.5, -14.5) to (2.5, -12.5) is about 4.5 units. At 5 units a second, 0.056 a
    // frame, that takes some 80 frames, so 200 leaves room and still ends the loop if the hider
    // gets stuck.
    for (int i = 0; i < 200 && g_keyEvents.empty(); ++i) {
        Vec3 to = target - hider->transform().position();
        // Height is dropped before normalizing so the full speed goes along the floor; the small
        // downward part of the move keeps the hider on the ground.
        to.y = 0;
        cc->Move(glm::normalize(to) * 5.0f * kFrame + Vec3(0, -0.1f, 0));
        // Nothing calls the key's handler here: the contact has to be found by the engine's own
        // step.
        Engine::Step(kFrame);
    }
    EXPECT_EQ(g_keyEvents, (std::vector<int>{1}));
    EXPECT_EQ(KeysShown(), (std::vector<bool>{false, true, false}));
}

TEST_F(LevelWorld, LeavingTheLevelEmptiesEveryList) {
    UseMap(1, Fixture());
    World().LoadMap();
    game::EventManager::CallEvent(GameEvent::LEVEL_START);
    // The Refs are taken before the teardown, because the lists that lead to these objects are
    // empty afterwards.
    Ref<GameObject> seeker(&World().m_Enemies[0]->gameObject());
    Ref<GameObject> gold(&World().m_GoldInGames[0]->gameObject());
    Ref<MapController> map = World().m_Map;
    World().DestroyAllInGameObjects();
    EXPECT_TRUE(World().m_GoldInGames.empty());
    EXPECT_TRUE(World().m_Enemies.empty());
    EXPECT_TRUE(World().m_IEffectFlyer.empty());
    EXPECT_FALSE(seeker->activeSelf());
    EXPECT_FALSE(gold->activeSelf());
    Frames(1);
    EXPECT_FALSE(map) << "the map's controller goes, and with it the LEVEL_START subscription";
    EXPECT_TRUE(seeker) << "seekers go back to their pool";
    // The second start event must find no one left to spawn seekers, or they would appear with no
    // level around them.
    game::EventManager::CallEvent(GameEvent::LEVEL_START);
    EXPECT_TRUE(World().m_Enemies.empty());
}

TEST_F(LevelWorld, AGoldRiseCutShortByTeardownDoesNotSendTheCopyBackLater) {
    UseMap(1, Fixture());
    World().LoadMap();
    Ref<GoldInGame> gold = World().m_GoldInGames[0];
    gold->OnTriggerEnter(Toucher(ObjectType::CHAR));
    World().RemoveGoldInGames();
    // The copy is handed out again before the old rise would have ended.
    GameObject* again = game::PrefabManager::Instance()->SpawnGoldInGamePool("GoldInGame5", Vec3(1, 0, -1));
    // The rest means something only if the pool returns the very object whose rise was cut short,
    // so another copy ends the test here.
    ASSERT_EQ(again, &gold->gameObject());
    // 20 frames are 0.22 s, past the 0.15 s of the old rise. A leftover tween or timer would have
    // moved the coin or switched it off by then.
    Frames(20);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().position(), Vec3(1, 0, -1));
}

TEST_F(LevelWorld, TheCheatJumpSwapsTheMapAndStoresTheLevel) {
    UseMap(1, Fixture());
    Fixture other;
    other.Remove(7);  // no gold
    auto parsed = MapLoader::Parse(other.Text(), "Other.tmj");
    auto data = parsed.map;
    // Registered by hand instead of through UseMap, which would store level 9 itself and leave the
    // check on the stored level proving nothing.
    engine::Resources::Register(
        game::MapResourcePath(9), engine::Template{"Map9", [data](GameObject& root) { MapLoader::Build(root, data); }});
    World().LoadMap();
    Ref<MapController> old = World().m_Map;
    Ref<InGameObject> oldHider = World().m_Char;
    World().LoadMapCheat(9);
    EXPECT_EQ(LevelLinks::Level(), 9);
    EXPECT_TRUE(World().m_GoldInGames.empty());
    ASSERT_TRUE(World().m_Map);
    EXPECT_NE(World().m_Map, old);
    EXPECT_EQ(World().m_Map->gameObject().name(), "Map9");
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldHider);
    EXPECT_TRUE(World().m_Char);
    EXPECT_EQ(captions.size(), 1u) << "the jump leaves the caption alone";
}

// ---- Maps that cannot be read, or are not there

class BrokenMaps : public LevelWorld {
  protected:
    // The base SetUp points the asset root at the shared test assets, so the temporary root has to
    // be set after it.
    void SetUp() override {
        LevelWorld::SetUp();
        std::filesystem::create_directories(root_ / "maps");
        engine::Resources::SetAssetRoot(root_.path());
    }
    void TearDown() override {
        LevelWorld::TearDown();
    }
    void Write(int level, const std::string& text) {
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before a test loads the map.
        std::ofstream(root_ / ("maps/Map" + std::to_string(level) + ".tmj")) << text;
    }
    testutil::TempDir root_;
};

TEST_F(BrokenMaps, ABrokenMapIsReportedAndTheLevelBeforeItIsSetUpInstead) {
    Write(2, Fixture().Text());
    Fixture f;
    // Object 6 is the fixture's seeker spawn and its second property is the kind. The file stays
    // valid JSON, so the refusal comes from checking the content.
    f.Object(6)["properties"][1]["value"] = "Enemy9";
    Write(3, f.Text());
    LevelLinks::StoreLevel(3);
    std::vector<std::pair<int, int>> told;
    LevelLinks::OnMapLoaded = [&told](int requested, int shown) { told.emplace_back(requested, shown); };
    // The capture must exist before LoadMap, since it is LoadMap that writes the messages checked
    // below.
    engine::LogCapture log;
    World().LoadMap();
    EXPECT_TRUE(
        log.Contains("maps/Map3.tmj: object 6 (SeekerSpawn 'Seeker1'): unknown seeker kind 'Enemy9'"));
    EXPECT_TRUE(log.Contains("LoadMap: showing level 2 instead of level 3"));
    EXPECT_EQ(log.LevelOf("unknown seeker kind"), engine::LogLevel::Error);
    EXPECT_EQ(log.LevelOf("showing level 2 instead of level 3"), engine::LogLevel::Warning);
    ASSERT_TRUE(World().m_Map);
    EXPECT_EQ(World().m_Map->gameObject().name(), "Map2");
    EXPECT_EQ(World().m_LoadedLevel, 2);
    EXPECT_TRUE(World().m_Char);
    EXPECT_EQ(LevelLinks::Level(), 3) << "the level stored stays";
    // The hook gets the level asked for first and the level shown second, so the fallback arrives
    // as (3, 2).
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{3, 2}}));
    // Destroyed objects go at the step; searching earlier could still find the controller of the
    // refused map.
    Frames(1);
    EXPECT_EQ(engine::FindObjectOfType<game::MapController>(), World().m_Map.Get())
        << "the broken one is gone";
}

TEST_F(BrokenMaps, WithNoLevelThatPlaysThereIsNoMapAndNoSeekerAtTheStart) {
    Fixture f;
    f.Object(6)["properties"][1]["value"] = "Enemy9";
    // Only level 3 is written to the temporary root, so there is no lower level to fall back to.
    Write(3, f.Text());
    engine::LogCapture log;
    World().LoadMap(3);
    EXPECT_TRUE(log.Contains("LoadMap: no level up to 3 can be played"));
    EXPECT_FALSE(World().m_Map);
    EXPECT_FALSE(World().m_Char);
    game::EventManager::CallEvent(GameEvent::LEVEL_START);
    Frames(3);
    EXPECT_TRUE(World().m_Enemies.empty());
}

TEST_F(BrokenMaps, MissingAndNonJsonMapsAreReportedToo) {
    Write(4, "this is not a map");
    engine::LogCapture log;
    // Three different failures: level 4 has a file that does not parse, level 5 has no file, and
    // for level 60 no map is registered at all. Each has its own message.
    World().LoadMap(4);
    World().LoadMap(5);
    World().LoadMap(60);
    EXPECT_TRUE(log.Contains("maps/Map4.tmj: file: not JSON"));
    EXPECT_TRUE(log.Contains("maps/Map5.tmj: file: cannot be read"));
    EXPECT_TRUE(log.Contains("there is no map at Maps/Map60"));
    for (const char* refused : {"not JSON", "cannot be read", "there is no map"}) {
        EXPECT_EQ(log.LevelOf(refused), engine::LogLevel::Error) << refused;
    }
    EXPECT_FALSE(World().m_Char);
    Frames(3);
}

// ---- The same map twice

// Everything a built map is made of, as text: names, layers, tags, placements and component kinds.
void Describe(const engine::Transform& t, std::ostringstream& out, int depth) {
    const GameObject& o = t.gameObject();
    const Vec3 p = t.localPosition();
    out << std::string(static_cast<std::size_t>(depth), ' ') << o.name() << " layer " << o.layer() << " tag "
        << o.tag() << " at " << p.x << "," << p.y << "," << p.z << " active " << o.activeSelf() << ":";
    for (const auto& c : o.components()) {
        // Dereferencing gives the component's actual class rather than the base type. The names
        // vary between compilers but are only compared within one run.
        out << " " << typeid(*c).name();
    }
    out << "\n";
    for (const engine::Transform* child : t.children()) {
        // Children follow their parent, one space deeper, so a changed parent or a changed order
        // alters the text too.
        Describe(*child, out, depth + 1);
    }
}

TEST_F(LevelWorld, BuildingTheSameMapTwiceGivesTheSameWorld) {
    const engine::Template* t = engine::Resources::Load(game::MapResourcePath(12));
    ASSERT_NE(t, nullptr);
    GameObject* a = engine::Instantiate(*t);
    auto first = MapLoader::LoadLevel(12).map;
    // The first world is still standing, so its pooled coins are in use and this one gets other
    // copies with other numbers.
    GameObject* b = engine::Instantiate(*t);
    EXPECT_EQ(MapLoader::LoadLevel(12).map, first) << "parsed once";
    std::ostringstream da, db;
    Describe(a->transform(), da, 0);
    Describe(b->transform(), db, 0);
    // The gold pick-ups are pooled copies with numbered names; compare them by kind.
    auto scrub = [](std::string s) {
        // Cuts each bracketed number with the space before it. In "A (12)B" the match is at 1 and
        // the bracket closes at 5, so 5 - 1 + 1 = 5 characters go and "AB" is left.
        for (std::size_t at = s.find(" ("); at != std::string::npos; at = s.find(" (", at + 1)) {
            s.erase(at, s.find(')', at) - at + 1);
        }
        return s;
    };
    EXPECT_EQ(scrub(da.str()), scrub(db.str()));
    // Guards against two descriptions that agree only because hardly anything was built.
    EXPECT_GT(a->transform().childCount(), 10);
}

}  // namespace

namespace {

TEST_F(LevelWorld, TheHiderWalksUpARampOntoTheRaisedFloor) {
    Fixture f;
    // A raised block at rows 4–6 of column 4, reached from the south by a two-tile ramp rising north.
    for (int y = 4; y <= 6; ++y) {
        f.SetGround(4, y, "raised");
    }
    f.SetGround(4, 7, "ramp_n");
    f.SetGround(4, 8, "ramp_n");
    UseMap(1, f);
    World().LoadMap();
    InGameObject* hider = World().m_Char.Get();
    // Row 10, two tiles south of the foot of the ramp. The ramp covers z from -9 to -7 and the
    // raised block from -7 to -4.
    hider->transform().SetPosition(Vec3(4.5f, 0.05f, -10.5f));
    auto* cc = hider->GetComponent<engine::CharacterController>();
    Frames(3);
    // Each frame moves 3/90 = 0.033 units, so the 5.5 units from -10.5 to -5 take about 165
    // frames. With 180 the loop ends even if the ramp blocks the hider, and the check after it
    // fails.
    for (int i = 0; i < 180; ++i) {
        cc->Move(Vec3(0, -0.05f, 3.0f * kFrame));
        Engine::Step(kFrame);
        if (hider->transform().position().z > -5.0f) {
            break;
        }
    }
    const Vec3 at = hider->transform().position();
    EXPECT_GT(at.z, -5.0f) << "stopped at z " << at.z;
    // The raised floor is one unit up. The height shows that the hider climbed onto the block and
    // did not pass through it at floor level.
    EXPECT_NEAR(at.y, 1.0f, 0.15f);
}

}  // namespace

namespace {

// A coin flight as the level world sees it: it can be sent back early.
class TestFlyer : public engine::Component, public game::IEffectFlyer {
  public:
    // Counts only returns asked for through the interface; a flyer sent back directly through
    // SimplePool does not add to it.
    void Despawn() override {
        ++despawns;
        game::PrefabManager::DespawnPool(&gameObject());
    }
    static inline int despawns = 0;
};

TEST_F(LevelWorld, FlyersStillInTheAirAreSentBackAndTheListEmptied) {
    TestFlyer::despawns = 0;
    SimplePool::Preload(engine::Template{"Flyer", [](GameObject& root) { root.AddComponent<TestFlyer>(); }},
                        3, "Flyer");
    GameObject* flying = SimplePool::Spawn("Flyer", Vec3(0), engine::Quat(1, 0, 0, 0));
    GameObject* landed = SimplePool::Spawn("Flyer", Vec3(0), engine::Quat(1, 0, 0, 0));
    World().AddEffectFlyer(*flying->GetComponent<TestFlyer>());
    World().AddEffectFlyer(*landed->GetComponent<TestFlyer>());
    // The world's list still holds this flyer when it is cleared, so RemoveEffectFlyer has to cope
    // with an entry that is already back in the pool.
    SimplePool::Despawn(landed);  // its flight ended and it went back by itself
    World().RemoveEffectFlyer();
    EXPECT_EQ(TestFlyer::despawns, 1);
    EXPECT_FALSE(flying->activeSelf());
    EXPECT_TRUE(World().m_IEffectFlyer.empty());
    // All three preloaded copies are idle again. A second return of the landed one could show up
    // as a count of 4.
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("Flyer"), 3);
}

}  // namespace
