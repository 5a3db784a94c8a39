// The lifecycle order game components rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

// Shared record of callbacks: a Probe appends its tag and the callback's name here, so a single
// list shows the order across several components and objects. It outlives the tests, so SetUp
// empties it, and many tests clear it again once their objects stand, to leave the first Awake and
// OnEnable entries out of the comparison.
std::vector<std::string> g_calls;

class Probe : public Component {
  public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag_ + ".Start"); }
    void Update() override {
        // Off by default, so a test that steps a frame for another reason need not list updates.
        if (logUpdates) {
            g_calls.push_back(tag_ + ".Update");
        }
    }
    void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }
    bool logUpdates = false;

  private:
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset goes before the clear: tearing down leftover objects can run their OnDisable and
        // OnDestroy, which write to the list.
        Engine::Reset();
        g_calls.clear();
    }
    void TearDown() override { Engine::Reset(); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, AddingToAnActiveObjectRunsAwakeThenOnEnableBeforeReturning) {
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Probe>("a");
    o->AddComponent<Probe>("b");
    // Both entries of "a" come before those of "b", and no frame is stepped, so AddComponent
    // itself runs the pair.
    EXPECT_EQ(g_calls, (Calls{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(LifecycleTest, TemplateWakesWholeTreeAfterBuildParentsFirst) {
    Template t{"Root", [](GameObject& root) {
                   root.AddComponent<Probe>("root");
                   GameObject* child = GameObject::Create("Child", &root.transform());
                   child->AddComponent<Probe>("child");
                   // Checked inside the builder, after both components are added, because once
                   // Instantiate returns an early wake would look the same as a late one.
                   EXPECT_TRUE(g_calls.empty()) << "nothing wakes while the template builds";
               }};
    GameObject* o = Instantiate(t);
    EXPECT_EQ(o->name(), "Root");
    // The wake goes object by object: the root gets Awake and OnEnable before the child gets its
    // Awake, rather than all Awakes first.
    EXPECT_EQ(g_calls, (Calls{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(LifecycleTest, CreatedInactiveRunsNothingUntilActivatedThenAwakeOnce) {
    Template t{"T", [](GameObject& root) {
                   root.AddComponent<Probe>("p");
                   // Switching the root off while still building means the wake that would follow
                   // the build finds it inactive and is put off.
                   root.SetActive(false);
               }};
    GameObject* o = Instantiate(t);
    EXPECT_TRUE(g_calls.empty());
    o->SetActive(true);
    o->SetActive(false);
    o->SetActive(true);
    // The first activation gives Awake and OnEnable, the deactivation OnDisable, and the second
    // activation OnEnable alone.
    EXPECT_EQ(g_calls, (Calls{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesEnabledComponentsBelow) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    parent->AddComponent<Probe>("p");
    child->AddComponent<Probe>("c");
    Probe* off = child->AddComponent<Probe>("off");
    // This probe is disabled by its own flag, so it must appear in neither list below: it has
    // nothing to disable, and reactivating the parent must not enable it.
    off->SetEnabled(false);
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (Calls{"p.OnDisable", "c.OnDisable"}));
    // The child's own flag stays true while the inactive parent makes it inactive in the
    // hierarchy. That is how it comes back with the parent without being activated itself.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    g_calls.clear();
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyRunsDisableThenDestroyChildrenFirst) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    parent->AddComponent<Probe>("p");
    child->AddComponent<Probe>("c");
    g_calls.clear();
    DestroyImmediate(parent);
    // Teardown runs opposite to waking: the child finishes OnDisable and OnDestroy before the
    // parent begins. DestroyImmediate does this within the call, with no frame stepped.
    EXPECT_EQ(g_calls, (Calls{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, StartRunsOnceJustBeforeTheFirstUpdate) {
    GameObject* o = GameObject::Create("o");
    Probe* p = o->AddComponent<Probe>("p");
    p->logUpdates = true;
    g_calls.clear();
    Engine::Step(0.01f);
    Engine::Step(0.01f);
    // Two frames give one Start and two Updates, with Start in the same frame as the first Update.
    EXPECT_EQ(g_calls, (Calls{"p.Start", "p.Update", "p.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStartOrUpdateUntilEnabled) {
    GameObject* o = GameObject::Create("o");
    Probe* p = o->AddComponent<Probe>("p");
    p->logUpdates = true;
    // Disabled before any frame has run, so Start is still owed when the component is enabled
    // again.
    p->SetEnabled(false);
    g_calls.clear();
    Engine::Step(0.01f);
    EXPECT_TRUE(g_calls.empty());
    p->SetEnabled(true);
    Engine::Step(0.01f);
    // OnEnable comes from SetEnabled itself; the owed Start and the first Update follow in the
    // next step.
    EXPECT_EQ(g_calls, (Calls{"p.OnEnable", "p.Start", "p.Update"}));
}

// Adds a Probe to its own object in the middle of the update pass, once, guarded by the flag. It
// switches on update logging at once, so an Update in the same frame would show up in the record.
class Spawner : public Component {
  public:
    void Update() override {
        if (!spawned) {
            spawned = true;
            auto* p = gameObject().AddComponent<Probe>("late");
            p->logUpdates = true;
        }
    }
    bool spawned = false;
};

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject::Create("o")->AddComponent<Spawner>();
    Engine::Step(0.01f);
    // Awake and OnEnable run inside AddComponent even during a frame, but the newcomer gets no
    // Start or Update until the next one.
    EXPECT_EQ(g_calls, (Calls{"late.Awake", "late.OnEnable"}));
    Engine::Step(0.01f);
    EXPECT_EQ(g_calls, (Calls{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, DeferredDestroyKeepsObjectUntilEndOfFrameThenHandlesReadAbsent) {
    GameObject* o = GameObject::Create("o");
    Probe* p = o->AddComponent<Probe>("p");
    // Handles are taken while both objects live. After the step the raw pointers may dangle, so
    // the later checks go through the handles and lookups.
    Ref<GameObject> ro(o);
    Ref<Probe> rp(p);
    Destroy(o);
    Destroy(o);  // asking twice is harmless
    EXPECT_TRUE(ro) << "still there until the end of the frame";
    EXPECT_TRUE(o->destroyRequested());
    Engine::Step(0.01f);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rp);
    EXPECT_EQ(ro.Get(), nullptr);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(FindGameObject("o"), nullptr);
    // Two requests still lead to a single OnDestroy.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.OnDestroy"), 1);
}

TEST_F(LifecycleTest, HandleToARecycledSlotStaysAbsent) {
    Ref<GameObject> old(GameObject::Create("old"));
    DestroyImmediate(old.Get());
    Engine::Step(0.01f);
    // Eight new objects give the freed slot a chance to be used again; the old handle must not
    // start pointing at its new occupant.
    for (int i = 0; i < 8; ++i) {
        GameObject::Create("new" + std::to_string(i));
    }
    EXPECT_FALSE(old);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    GameObject* o = GameObject::Create("o");
    Probe* p = o->AddComponent<Probe>("p");
    Ref<Probe> rp(p);
    g_calls.clear();
    Destroy(p);
    Engine::Step(0.01f);
    EXPECT_FALSE(rp);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    // Destroy waits for the end of the frame, so the Start still owed runs first. Updates are
    // missing because logUpdates is off.
    EXPECT_EQ(g_calls, (Calls{"p.Start", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, OnDestroyNotCalledOnComponentsThatNeverWoke) {
    Template t{"T", [](GameObject& root) {
                   root.AddComponent<Probe>("p");
                   root.SetActive(false);
               }};
    DestroyImmediate(Instantiate(t));
    // The instance was never active, so with no Awake to pair with, neither OnDisable nor
    // OnDestroy runs.
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Probe>("p");
    g_calls.clear();
    o->transform().SetParent(&off->transform());
    // The probe's own enabled flag and its object's own active flag are untouched; the new
    // parent's state alone triggers OnDisable.
    EXPECT_EQ(g_calls, (Calls{"p.OnDisable"}));
}

TEST_F(LifecycleTest, LookupFindsFirstActiveComponentAndChildByName) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Probe>("a");
    // The inactive object is created first, so a lookup that ignored activity would return its
    // probe instead of pb.
    a->SetActive(false);
    GameObject* b = GameObject::Create("b");
    Probe* pb = b->AddComponent<Probe>("b");
    GameObject* c = GameObject::Create("c", &b->transform());
    GameObject::Create("d", &c->transform());
    EXPECT_EQ(FindObjectOfType<Probe>(), pb);
    // Passing true includes components on inactive objects, hence both probes.
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(b->transform().Find("c"), &c->transform());
    // A slash steps down one level, so a grandchild is reached by its path.
    EXPECT_NE(b->transform().Find("c/d"), nullptr);
    EXPECT_EQ(b->transform().Find("x"), nullptr);
    EXPECT_EQ(FindGameObject("a"), nullptr) << "inactive objects are not found by name";
}

}  // namespace

namespace {

// Creates a new object from its own OnDestroy, so the registry grows while it is being emptied.
class Resurrector : public engine::Component {
  public:
    void OnDestroy() override { engine::GameObject::Create("made during teardown"); }
};

TEST(ResetTest, ObjectsCreatedWhileResettingDoNotSurviveIt) {
    engine::Engine::Reset();
    engine::GameObject* o = engine::GameObject::Create("o");
    o->AddComponent<Resurrector>();
    // A persistent object survives scene loads, but Reset has to clear it too.
    engine::DontDestroyOnLoad(o);
    engine::Engine::Reset();
    EXPECT_EQ(engine::FindGameObject("made during teardown"), nullptr);
    // The name lookup skips inactive objects, so the live count is what shows that nothing at all
    // is left.
    EXPECT_EQ(engine::Registry::LiveCount(), 0u);
}

}  // namespace
