// Named pools and the template registry: naming of copies, last-in-first-out reuse, release, pools made on
// demand, templates that are missing, and an idle copy returned twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Contract.h"
#include "engine/runtime/Runtime.h"
#include "game/level/PoolMember.h"
#include "game/level/PrefabManager.h"
#include "game/level/SimplePool.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Template;
using engine::Vec3;
using game::PrefabManager;
using game::SimplePool;

const engine::Quat kIdentity{1, 0, 0, 0};

// Counts how often pooled copies wake and are enabled, to see that reuse makes nothing new.
class Probe : public engine::Component {
  public:
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    // These counters are shared by the probes of every pool, so a test with two pools sees their
    // sum. PoolTest::SetUp zeroes them.
    static inline int awakes = 0;
    static inline int enables = 0;
};

// Where each copy was when it came to life.
class PlaceProbe : public engine::Component {
  public:
    // Records the position at the moment of enabling. A copy enabled at the origin and moved
    // afterwards would leave the origin in the list.
    void OnEnable() override { places.push_back(transform().position()); }
    // The fixture does not clear this list, so a test that reads it has to empty it first.
    static inline std::vector<Vec3> places;
};

// The name given here ends up in the names of the copies, while the pool's own name is passed to
// Preload separately and may differ.
Template Probed(const std::string& name) {
    return Template{name, [](GameObject& root) { root.AddComponent<Probe>(); }};
}

// Pools and engine state are static, so both are cleared before and after each test. The counters
// are zeroed last in SetUp, so nothing the two resets trigger can be counted.
class PoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        SimplePool::Release();
        Probe::awakes = Probe::enables = 0;
    }
    void TearDown() override {
        SimplePool::Release();
        Engine::Reset();
    }
    // Advances the engine by one step of a ninetieth of a second. Tests that expect an object to
    // be destroyed run this before they look.
    static void Frame() { Engine::Step(1.0f / 90.0f); }
};

TEST_F(PoolTest, CopiesAreNamedAfterTheTemplateAndCountedFromOne) {
    SimplePool::Preload(Probed("GoldInGame5"), 3, "GoldInGame5");
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        // The spawned copies are not returned, so after three rounds the idle stack is empty and
        // the next spawn has to build a copy.
        names.push_back(SimplePool::Spawn("GoldInGame5", Vec3(0), kIdentity)->name());
    }
    // Sorting keeps the test independent of the order in which preloaded copies are handed out.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GoldInGame5 (1)", "GoldInGame5 (2)", "GoldInGame5 (3)"}));
    // A fourth spawn with the stack empty makes copy number 4.
    EXPECT_EQ(SimplePool::Spawn("GoldInGame5", Vec3(0), kIdentity)->name(), "GoldInGame5 (4)");
}

TEST_F(PoolTest, TheLastObjectReturnedIsTheFirstHandedOut) {
    SimplePool::Preload(Probed("Coin"), 2, "Coin");
    GameObject* a = SimplePool::Spawn("Coin", Vec3(0), kIdentity);
    GameObject* b = SimplePool::Spawn("Coin", Vec3(0), kIdentity);
    SimplePool::Despawn(a);
    SimplePool::Despawn(b);
    EXPECT_FALSE(a->activeSelf());
    // An idle copy is parented under the pool root, which is why it shares that root's fate when a
    // scene is unloaded.
    EXPECT_EQ(a->transform().parent(), &SimplePool::Root().transform());
    // b went back last and so lies on top of the stack; a follows on the next spawn.
    EXPECT_EQ(SimplePool::Spawn("Coin", Vec3(1, 2, 3), kIdentity), b);
    GameObject* again = SimplePool::Spawn("Coin", Vec3(4, 5, 6), kIdentity);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform().position(), Vec3(4, 5, 6));
    // Both wakes come from the preload of two; the four spawns add none.
    EXPECT_EQ(Probe::awakes, 2) << "reuse must not build new copies";
}

// A pool's idle stack holds its own copies only, each once: another pool's copy, an object no pool made, or
// a copy already idle would come out of a later spawn as this pool's copy, or out of two spawns at once.
using PoolDeathTest = PoolTest;
// GoogleTest runs suites whose names end in DeathTest ahead of the others, which is the reason for
// the alias of the same fixture.
TEST_F(PoolDeathTest, APoolGivenBackWhatItDoesNotHoldStopsTheProgram) {
    if (!engine::kContractsChecked) {
        GTEST_SKIP() << "contracts are compiled out of this build";
    }
    // In this style the child process runs the test again from its start up to the statement that
    // should die, so the pools set up below exist there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SimplePool::Preload(Probed("Coin"), 1, "Coin");
    SimplePool::Preload(Probed("Gem"), 1, "Gem");
    // TakeBack is called on the pool directly because Despawn handles these cases earlier: it
    // destroys an object without a pool and only logs for a copy that is already idle.
    game::Pool& gems = *SimplePool::Pools().at("Gem");
    GameObject* coin = SimplePool::Spawn("Coin", Vec3(0), kIdentity);
    EXPECT_DEATH(gems.TakeBack(*coin), "Contract broken: a pool given back an object it does not own");
    GameObject* stray = GameObject::Create("Stray");
    EXPECT_DEATH(gems.TakeBack(*stray), "Contract broken: a pool given back an object it does not own");
    GameObject* gem = SimplePool::Spawn("Gem", Vec3(0), kIdentity);
    // This return happens in the parent process and succeeds, which makes the same call below a
    // second return of an idle copy.
    gems.TakeBack(*gem);
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("Gem"), 1) << "its own copy goes back";
    EXPECT_DEATH(gems.TakeBack(*gem), "Contract broken: a pool given back a copy that is idle in it already");
}

TEST_F(PoolTest, ReturningAnIdleCopyAgainIsIgnored) {
    engine::LogCapture log;
    SimplePool::Preload(Probed("Coin"), 1, "Coin");
    GameObject* a = SimplePool::Spawn("Coin", Vec3(0), kIdentity);
    SimplePool::Despawn(a);
    SimplePool::Despawn(a);
    // A second stack entry for the same copy would make this 2, and the two spawns below would
    // both hand out a.
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("Coin"), 1);
    EXPECT_TRUE(log.Contains("already in its pool"));
    // Two spawns must hand out two different objects.
    GameObject* first = SimplePool::Spawn("Coin", Vec3(0), kIdentity);
    GameObject* second = SimplePool::Spawn("Coin", Vec3(0), kIdentity);
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
    EXPECT_EQ(second->name(), "Coin (2)");
}

TEST_F(PoolTest, AnObjectFromNoPoolIsDestroyed) {
    // The Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> plain(GameObject::Create("plain"));
    SimplePool::Despawn(plain.Get());
    Frame();
    EXPECT_FALSE(plain);
    SimplePool::Despawn(nullptr);  // harmless
}

TEST_F(PoolTest, PreloadTopsUpToTheQuantityCountingIdleCopies) {
    SimplePool::Preload(Probed("Coin"), 2, "Coin");
    EXPECT_EQ(Probe::awakes, 2);
    // Two copies are idle and three are wanted, so 3 - 2 = 1 is built. Asking for fewer than are
    // idle, as below, removes none.
    SimplePool::Preload(Probed("Coin"), 3, "Coin");
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("Coin"), 3);
    EXPECT_EQ(Probe::awakes, 3) << "only the missing copy is made";
    SimplePool::Preload(Probed("Coin"), 1, "Coin");
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("Coin"), 3);
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("Nothing"), 0);
}

TEST_F(PoolTest, AnExistingPoolKeepsItsTemplate) {
    SimplePool::Preload(Probed("Coin"), 1, "Shared");
    // The second template is ignored but its quantity still counts: one copy is idle, so one more
    // is built from the first template and becomes Coin (2).
    SimplePool::Preload(Template{"Other", [](GameObject&) {}}, 2, "Shared");
    std::vector<std::string> names{SimplePool::Spawn("Shared", Vec3(0), kIdentity)->name(),
                                   SimplePool::Spawn("Shared", Vec3(0), kIdentity)->name()};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Coin (1)", "Coin (2)"}));
}

TEST_F(PoolTest, SpawningByTemplateMakesItsPoolOnDemand) {
    // No pool name is given, so the pool takes the template's name.
    GameObject* a = SimplePool::Spawn(Probed("Bat"), Vec3(1, 0, 0), kIdentity);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(SimplePool::IsHasPool("Bat"));
    EXPECT_EQ(a->name(), "Bat (1)");
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(PoolTest, SpawningFromAMissingPoolByNameGivesNothing) {
    engine::LogCapture log;
    EXPECT_EQ(SimplePool::Spawn("Nope", Vec3(0), kIdentity), nullptr);
    EXPECT_TRUE(log.Contains("no pool named Nope"));
    EXPECT_EQ(log.LevelOf("no pool named Nope"), engine::LogLevel::Warning);
}

TEST_F(PoolTest, IdleCopiesDestroyedWithTheirSceneAreSkipped) {
    engine::SceneManager::Register("Empty", [] {});
    SimplePool::Preload(Probed("Coin"), 2, "Coin");
    engine::SceneManager::LoadScene("Empty");  // the pool root and its copies go with the scene
    GameObject* fresh = SimplePool::Spawn("Coin", Vec3(0), kIdentity);
    ASSERT_NE(fresh, nullptr);
    // Numbering goes on from the two destroyed copies, so the new one is number 3.
    EXPECT_EQ(fresh->name(), "Coin (3)");
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("Coin"), 0);
}

TEST_F(PoolTest, ReleaseDestroysIdleCopiesAndOrphansTheOnesStillOut) {
    SimplePool::Preload(Probed("Coin"), 3, "Coin");
    Ref<GameObject> out(SimplePool::Spawn("Coin", Vec3(0), kIdentity));
    Ref<GameObject> idle(SimplePool::Spawn("Coin", Vec3(0), kIdentity));
    // Of the three copies, one is now out and two are idle, so Release meets both cases.
    SimplePool::Despawn(idle.Get());
    SimplePool::Release();
    Frame();
    EXPECT_FALSE(idle);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->activeSelf());
    EXPECT_FALSE(SimplePool::IsHasPool("Coin"));
    // Returned later, it waits in its orphaned pool; nothing spawns from there again.
    SimplePool::Despawn(out.Get());
    EXPECT_FALSE(out->activeSelf());
    EXPECT_FALSE(SimplePool::IsHasPool("Coin"));
    SimplePool::Preload(Probed("Coin"), 1, "Coin");
    GameObject* next = SimplePool::Spawn("Coin", Vec3(0), kIdentity);
    EXPECT_NE(next, out.Get());
    // The name alone would not tell the new copy from an old one, since a new pool counts from 1
    // again; hence the pointer comparison above.
    EXPECT_EQ(next->name(), "Coin (1)");
}

TEST_F(PoolTest, ReleaseByNameAndClampTouchOnlyThatPool) {
    SimplePool::Preload(Probed("A"), 4, "A");
    SimplePool::Preload(Probed("B"), 2, "B");
    // Four copies are idle and the limit is 1, so three are dropped while pool B is left alone.
    SimplePool::ClampPools("A", 1);
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("A"), 1);
    SimplePool::Release("B");
    SimplePool::Release("Nothing");
    EXPECT_FALSE(SimplePool::IsHasPool("B"));
    EXPECT_TRUE(SimplePool::IsHasPool("A"));
}

// ---- PrefabManager

class PrefabManagerTest : public PoolTest {
  protected:
    // Call this before the first PrefabManager::Instance() of a test, because the manager prefills
    // its pools from the registered templates as it starts. Just one character, number 2, is
    // registered.
    static void RegisterAll() {
        for (int n = 1; n <= 6; ++n) {
            engine::Resources::Register(PrefabManager::EnemyPrefabPath(n),
                                        Probed("Enemy" + std::to_string(n)));
        }
        for (const char* g : {"GoldInGame1", "GoldInGame5", "GoldInGame10"}) {
            engine::Resources::Register(std::string("Pickups/") + g, Probed(g));
        }
        engine::Resources::Register("Effects/GoldEffect1", Probed("GoldEffect1"));
        engine::Resources::Register(PrefabManager::CharPrefabPath(2), Probed("Character2"));
    }
};

TEST_F(PrefabManagerTest, StartUpPrefillsThePoolsOfTheBudget) {
    RegisterAll();
    PrefabManager* pm = PrefabManager::Instance();
    ASSERT_NE(pm, nullptr);
    // Kind 6 is registered as well but stays out of the prefill, so its missing pool below is not
    // due to a missing template.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(SimplePool::GetPoolingObjectCount("Enemy" + std::to_string(n)), 2) << n;
    }
    EXPECT_FALSE(SimplePool::IsHasPool("Enemy6"));
    for (const char* g : {"GoldInGame1", "GoldInGame5", "GoldInGame10"}) {
        EXPECT_EQ(SimplePool::GetPoolingObjectCount(g), 5) << g;
    }
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("GoldEffect1"), 20);
    EXPECT_EQ(pm->m_CharPrefabs.size(), 13u);
    // Slots count from zero while paths count from one: character 2 sits in slot 1, and slot 0 is
    // empty because character 1 was never registered.
    EXPECT_FALSE(pm->m_CharPrefabs[0]);
    EXPECT_TRUE(pm->m_CharPrefabs[1]);
}

TEST_F(PrefabManagerTest, AfterReleaseASpawnBuildsAFreshPoolOfOne) {
    RegisterAll();
    PrefabManager* pm = PrefabManager::Instance();
    // Drops the prefilled pools but not the manager's templates, from which the next spawn can
    // make a pool again.
    SimplePool::Release();
    GameObject* e = pm->SpawnEnemyPool("Enemy1", Vec3(3, 0, -4));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), "Enemy1 (1)");
    EXPECT_TRUE(e->activeInHierarchy());
    EXPECT_EQ(e->transform().position(), Vec3(3, 0, -4));
    EXPECT_TRUE(SimplePool::IsHasPool("Enemy1"));
    // The pool holds no idle copy because the single one it built is the one handed out.
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("Enemy1"), 0);
}

TEST_F(PrefabManagerTest, TheKindThatIsNotPrefilledGetsItsPoolOnFirstSpawn) {
    RegisterAll();
    PrefabManager* pm = PrefabManager::Instance();
    GameObject* bat = pm->SpawnEnemyPool("Enemy6", Vec3(0));
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->name(), "Enemy6 (1)");
    EXPECT_TRUE(SimplePool::IsHasPool("Enemy6"));
}

// A seeker's navigation agent joins the mesh where its object comes to life: the first copy of a pool made
// on demand must not do so at the origin, which on some maps lies in a corner of walls far from the mesh.
TEST_F(PrefabManagerTest, APoolMadeOnDemandBringsItsFirstCopyToLifeWhereItIsAskedFor) {
    RegisterAll();
    // Replaces the template that RegisterAll put under the same path, so that the copy records
    // where it is enabled.
    engine::Resources::Register(PrefabManager::EnemyPrefabPath(6), Template{"Enemy6", [](GameObject& root) {
                                                                              root.AddComponent<PlaceProbe>();
                                                                          }});
    PlaceProbe::places.clear();
    GameObject* dog = PrefabManager::Instance()->SpawnEnemyPool("Enemy6", Vec3(7.5f, 0, -20.5f));
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->name(), "Enemy6 (1)");
    // Comparing the whole list also proves that the copy was enabled just once. Enabling it at the
    // origin and again after a move would give two entries.
    EXPECT_EQ(PlaceProbe::places, std::vector<Vec3>{Vec3(7.5f, 0, -20.5f)});
    EXPECT_EQ(SimplePool::GetPoolingObjectCount("Enemy6"), 0);
}

TEST_F(PrefabManagerTest, NamesWithoutTemplatesSpawnNothingAndMakeNoPool) {
    // Only the gold kinds are registered: no seekers, no effect.
    engine::Resources::Register("Pickups/GoldInGame1", Probed("GoldInGame1"));
    // The manager starts with a single gold template registered, so the other lookups below have
    // nothing to find.
    PrefabManager* pm = PrefabManager::Instance();
    EXPECT_FALSE(SimplePool::IsHasPool("Enemy1"));
    EXPECT_FALSE(SimplePool::IsHasPool("GoldEffect1"));
    EXPECT_EQ(pm->SpawnGoldInGamePool("GoldInGame7", Vec3(0)), nullptr);
    EXPECT_FALSE(SimplePool::IsHasPool("GoldInGame7"));
    EXPECT_EQ(pm->SpawnEnemyPool("Enemy2", Vec3(0)), nullptr);
    EXPECT_EQ(pm->SpawnEffectPrefabPool("GoldEffect1", Vec3(0)), nullptr);
    EXPECT_EQ(pm->SpawnPool("Enemy2", Vec3(0)), nullptr);
    EXPECT_EQ(pm->SpawnCharacter(Vec3(0), 0), nullptr);
    // With 13 slots the last index is 12, so 13 is just past the end, whereas index 0 above is in
    // range but empty.
    EXPECT_EQ(pm->SpawnCharacter(Vec3(0), 13), nullptr);
    EXPECT_EQ(pm->SpawnMiniCharacterStudio(Vec3(0), 1), nullptr);
    // The one registered name still spawns, so the nulls above come from missing templates and not
    // from a manager that spawns nothing.
    EXPECT_NE(pm->SpawnGoldInGamePool("GoldInGame1", Vec3(0)), nullptr);
}

TEST_F(PrefabManagerTest, TheFirstOfTwoTemplatesNamedAlikeIsUsed) {
    engine::Resources::Register("Enemies/Enemy1",
                                Template{"Enemy1", [](GameObject& root) { root.SetTag("first"); }});
    engine::Resources::Register("Enemies/Enemy2",
                                Template{"Enemy1", [](GameObject& root) { root.SetTag("second"); }});
    PrefabManager* pm = PrefabManager::Instance();
    EXPECT_EQ(pm->m_EnemyPrefabs.size(), 2u);
    // The list keeps both templates, but the dictionary is keyed by template name, where the first
    // entry stays. The path ending in Enemy2 is no key, so that lookup below finds nothing.
    EXPECT_EQ(pm->m_EnemyPrefabDict.size(), 1u);
    EXPECT_EQ(pm->SpawnEnemyPool("Enemy1", Vec3(0))->tag(), "first");
    EXPECT_EQ(pm->GetEnemyPrefabByName("Enemy2"), nullptr);
}

TEST_F(PrefabManagerTest, CharactersAreNotPooled) {
    RegisterAll();
    PrefabManager* pm = PrefabManager::Instance();
    // The index counts from zero, so 1 selects the template registered as character 2.
    GameObject* hider = pm->SpawnCharacter(Vec3(1, 0, 1), 1);
    ASSERT_NE(hider, nullptr);
    // The plain template name, without a copy number, and the absent PoolMember both show that no
    // pool made this object.
    EXPECT_EQ(hider->name(), "Character2");
    EXPECT_EQ(hider->GetComponent<game::PoolMember>(), nullptr);
    EXPECT_EQ(hider->transform().position(), Vec3(1, 0, 1));
}

}  // namespace
