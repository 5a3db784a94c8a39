// Scenes, persistence across loads, templates and resources, transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

// The count is static because the component itself is gone by the time a test reads it.
class Marker : public Component {
  public:
    void OnDestroy() override { ++destroyed; }
    static inline int destroyed = 0;
};

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        // Zeroed after Reset, since markers left from before would still count while being torn
        // down.
        Marker::destroyed = 0;
        SceneManager::Register("A", [] { GameObject::Create("fromA")->AddComponent<Marker>(); });
        SceneManager::Register("B", [] { GameObject::Create("fromB")->AddComponent<Marker>(); });
    }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(SceneTest, LoadKeepsSurvivingObjectsAndDestroysTheRest) {
    SceneManager::LoadScene("A");
    GameObject* keep = GameObject::Create("keep");
    GameObject* keepChild = GameObject::Create("keepChild", &keep->transform());
    DontDestroyOnLoad(keepChild);  // marks the root above it
    GameObject* gone = GameObject::Create("gone");
    // Handles are taken before the load, as the raw pointers to destroyed objects can't be used
    // afterwards.
    Ref<GameObject> rKeep(keep), rGone(gone), rA(FindGameObject("fromA"));
    SceneManager::LoadScene("B");
    EXPECT_TRUE(rKeep);
    EXPECT_TRUE(keep->persistent());
    EXPECT_FALSE(rGone);
    EXPECT_FALSE(rA);
    EXPECT_NE(FindGameObject("fromB"), nullptr);
    // Of the two markers made, the one from "A" is destroyed and the one from "B" is alive.
    EXPECT_EQ(Marker::destroyed, 1);
}

TEST_F(SceneTest, AsyncLoadHoldsAtPointNineUntilActivationIsAllowed) {
    SceneManager::LoadScene("A");
    std::vector<std::string> changes;
    // Added once "A" is active, so that first load isn't in the list and a single "A>B" is
    // expected.
    SceneManager::AddActiveSceneChanged(
        [&](const std::string& from, const std::string& to) { changes.push_back(from + ">" + to); });
    auto op = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(op);
    // Must be cleared before the first step, or the load could finish during the frames below.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    for (int i = 0; i < 5; ++i) {
        Engine::Step(0.01f);
    }
    // Progress stops here with the old scene untouched; no object is destroyed and no change is
    // announced until activation is allowed. One more frame then does the whole switch.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(FindGameObject("fromA"), nullptr);
    EXPECT_TRUE(changes.empty());
    op->allowSceneActivation = true;
    Engine::Step(0.01f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(FindGameObject("fromA"), nullptr);
    EXPECT_NE(FindGameObject("fromB"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_EQ(changes, std::vector<std::string>{"A>B"});
}

TEST_F(SceneTest, UnknownSceneAndResourceGiveNothing) {
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
    EXPECT_FALSE(SceneManager::LoadScene("Nope"));
    EXPECT_EQ(Resources::Load("Maps/Map99"), nullptr);
    // The failed scene request leaves its name in the log as well as giving an empty result.
    EXPECT_TRUE(log.Contains("Nope"));
}

TEST_F(SceneTest, TemplatesRegisteredByPathInstantiateAtAPlacement) {
    Resources::Register(
        "Things/Box",
        Template{"Box", [](GameObject& root) {
                     GameObject::Create("Lid", &root.transform())->transform().SetLocalPosition({0, 1, 0});
                 }});
    const Template* t = Resources::Load("Things/Box");
    ASSERT_NE(t, nullptr);
    GameObject* a = Instantiate(*t, {5, 0, 0}, FromEuler({0, 90, 0}));
    GameObject* b = Instantiate(*t, {0, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_EQ(a->name(), "Box");
    // The yaw turns about the vertical axis and leaves the lid's offset (0, 1, 0) as it is, so the
    // lid ends at (5, 1, 0).
    const Vec3 lid = a->transform().Find("Lid")->position();
    EXPECT_NEAR(lid.x, 5, 1e-5);
    EXPECT_NEAR(lid.y, 1, 1e-5);
    EXPECT_NE(a, b);
}

TEST_F(SceneTest, ReparentingWithAndWithoutKeepingTheWorldPlacement) {
    GameObject* p = GameObject::Create("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("c");
    c->transform().SetPosition({10, 0, 4});
    c->transform().SetParent(&p->transform(), true);
    EXPECT_NEAR(glm::distance(c->transform().position(), Vec3(10, 0, 4)), 0, 1e-4);
    // Keeping the world placement under a parent scaled by 2 means the child's local scale has to
    // become 0.5, since 2 * 0.5 = 1.
    EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-5);
    GameObject* d = GameObject::Create("d");
    d->transform().SetLocalPosition({0, 0, 1});
    d->transform().SetParent(&p->transform(), false);
    // Without keeping it, the local numbers stay and the world position changes instead.
    EXPECT_EQ(d->transform().localPosition(), Vec3(0, 0, 1));
    // Yaw 90 turns local +z to world +x; scale 2 doubles the offset.
    EXPECT_NEAR(glm::distance(d->transform().position(), Vec3(12, 0, 0)), 0, 1e-4);
}

struct EulerCase {
    Vec3 in;
};

TEST_F(SceneTest, EulerAnglesRoundTripThroughTheQuaternion) {
    const EulerCase cases[] = {{{0, 0, 0}},    {{30, 0, 0}},   {{0, 270, 0}},
                               {{10, 20, 30}}, {{350, 45, 5}}, {{80, 120, 200}}};
    for (const auto& c : cases) {
        const Quat q = FromEuler(c.in);
        const Quat back = FromEuler(ToEuler(q));
        // Compares rotations, not angles, because different triples can name the same rotation.
        // The absolute value is needed as q and -q are also the same rotation, so the dot product
        // may be -1.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
    // This triple is expected back as the same numbers, which also fixes the order of the axes;
    // the loop above would accept any equivalent triple.
    const Vec3 e = ToEuler(FromEuler({10, 20, 30}));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    // Yaw turns forward towards +x.
    const Vec3 f = FromEuler({0, 90, 0}) * axis::Forward;
    EXPECT_NEAR(f.x, 1, 1e-5);
}

TEST_F(SceneTest, TimeCountsFramesAndScaledTime) {
    EXPECT_EQ(Time::targetFrameRate(), 90);
    for (int i = 0; i < 10; ++i) {
        Engine::Step(0.1f);
    }
    EXPECT_EQ(Time::frameCount(), 10);
    // Ten frames of 0.1 s at scale 1. The next frame at scale 0.5 adds 0.05 s of scaled time but
    // 0.1 s of unscaled, hence 1.1 below.
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5);
    Time::SetTimeScale(0.5f);
    Engine::Step(0.1f);
    EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 1.1f, 1e-5);
}

class FixedCounter : public Component {
  public:
    void FixedUpdate() override { ++fixed; }
    int fixed = 0;
};

TEST_F(SceneTest, FixedStepsRunAtTheirOwnRateAndStopAtTimeScaleZero) {
    auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
    // A frame of no length adds nothing to the clock, so the 90 frames that follow make up one
    // second by themselves.
    Engine::Step(0.0f);  // Start
    for (int i = 0; i < 90; ++i) {
        Engine::Step(1.0f / 90.0f);
    }
    // Fifty fixed steps in one second is one every 0.02 s, whatever the frame rate.
    EXPECT_EQ(f->fixed, 50);
    Time::SetTimeScale(0);
    for (int i = 0; i < 90; ++i) {
        Engine::Step(1.0f / 90.0f);
    }
    // Another real second at scale 0 adds no fixed step.
    EXPECT_EQ(f->fixed, 50);
}

}  // namespace
