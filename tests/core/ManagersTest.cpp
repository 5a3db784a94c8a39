// The pieces that sit on the engine runtime: find-or-create managers, the persistent root, the text-keyed bus
// and the shared waits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager2.h"
#include "game/core/Managers.h"
#include "game/core/Singleton.h"
#include "game/core/Yielders.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using game::ConfigKeys;
using game::EventManager2;
using game::Listener;
using game::Managers;
using game::Singleton;
using game::Yielders;

// Tests do not delete the objects they make through the engine; the reset on either side of each
// test keeps them from carrying over.
class Runtime : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
    // Advances the engine by n steps of dt seconds, so Frames(4) covers 0.4 seconds of unscaled
    // time.
    static void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            Engine::Step(dt);
        }
    }
    // Loads a fresh, empty scene in place of the current one.
    static void ChangeScene(
        const std::string& name, SceneManager::Builder builder = [] {}) {
        SceneManager::Register(name, std::move(builder));
        ASSERT_TRUE(SceneManager::LoadScene(name));
    }
};

// ---- Singleton

class AudioDesk : public Singleton<AudioDesk> {
  public:
    void Awake() override { ++awakes; }
    int awakes = 0;
};

class Renamed : public Singleton<Renamed> {
  public:
    static constexpr std::string_view kSingletonName = "CustomName";
};

namespace outer {
struct Inner {};
}  // namespace outer

TEST(TypeName, IsTheShortUnmangledName) {
    EXPECT_EQ(game::TypeName<AudioDesk>(), "AudioDesk");
    EXPECT_EQ(game::TypeName<game::Managers>(), "Managers");
    EXPECT_EQ(game::TypeName<outer::Inner>(), "Inner");
    EXPECT_EQ(Singleton<Renamed>::ObjectName(), "CustomName");
}

// The first Instance call finds no AudioDesk and creates a persistent object for it; the second
// finds that one again, so the count stays at one.
TEST_F(Runtime, SingletonWithNoneAroundCreatesExactlyOneNamedAfterTheType) {
    AudioDesk* desk = AudioDesk::Instance();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(AudioDesk::Instance(), desk);
    EXPECT_EQ(engine::FindObjectsOfType<AudioDesk>().size(), 1u);
    EXPECT_EQ(desk->gameObject().name(), "AudioDesk");
    EXPECT_EQ(desk->awakes, 1);
    EXPECT_TRUE(desk->gameObject().persistent());

    // Made to survive: a scene change keeps it.
    ChangeScene("Next");
    EXPECT_EQ(AudioDesk::Instance(), desk);
    EXPECT_EQ(Renamed::Instance()->gameObject().name(), "CustomName");
}

TEST_F(Runtime, SingletonFoundInTheSceneStaysThereAndIsReplacedAfterItGoes) {
    GameObject* holder = GameObject::Create("SceneDesk");
    AudioDesk* inScene = holder->AddComponent<AudioDesk>();
    EXPECT_EQ(AudioDesk::Instance(), inScene);
    // An object that Instance created itself is made persistent, but one placed in a scene keeps
    // the scene's lifetime.
    EXPECT_FALSE(holder->persistent());

    // Destroys holder along with the old scene, so neither holder nor inScene may be used from
    // here on.
    ChangeScene("Next");
    AudioDesk* replacement = AudioDesk::Instance();
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->gameObject().name(), "AudioDesk");
    EXPECT_EQ(engine::FindObjectsOfType<AudioDesk>().size(), 1u);
}

TEST_F(Runtime, SingletonIgnoresManagersOnInactiveObjects) {
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<AudioDesk>();
    hidden->SetActive(false);
    // The hidden component still exists, but the search passes over it, and Instance creates
    // another on a new object.
    AudioDesk* desk = AudioDesk::Instance();
    ASSERT_NE(desk, nullptr);
    EXPECT_NE(&desk->gameObject(), hidden);
}

// ---- Managers

TEST_F(Runtime, FirstManagersRootStaysAndALaterOneRemovesItsObjectAtOnce) {
    EXPECT_EQ(Managers::Instance(), nullptr);  // never searches or creates
    GameObject* first = GameObject::Create("Managers");
    Managers* root = first->AddComponent<Managers>();
    EXPECT_EQ(Managers::Instance(), root);
    EXPECT_TRUE(first->persistent());

    Ref<GameObject> second;
    Ref<GameObject> childOfSecond;
    // The builder runs during the load, when first is already the root and has survived the
    // change.
    ChangeScene("PlayScene", [&] {
        GameObject* copy = GameObject::Create("Managers");
        GameObject* child = GameObject::Create("GameManager", &copy->transform());
        // Both refs are taken before AddComponent, because that call destroys copy together with
        // its child.
        second = copy;
        childOfSecond = child;
        copy->AddComponent<Managers>();
    });
    EXPECT_FALSE(second);
    EXPECT_FALSE(childOfSecond);
    EXPECT_EQ(Managers::Instance(), root);
    ASSERT_NE(engine::FindGameObject("Managers"), nullptr);
    EXPECT_EQ(engine::FindGameObject("Managers"), first);
}

// ---- EventManager2

struct Ear {
    std::string name;
    std::vector<std::string>* journal;
    std::function<void()> action;
    // Records first and then runs a copy of the action, which lets an action clear itself while it
    // is still running.
    void On() {
        journal->push_back(name);
        if (action) {
            const std::function<void()> run = action;
            run();
        }
    }
};

class TextBus : public Runtime {
  protected:
    // The base SetUp must come first: its reset would otherwise wipe out the bus just created. No
    // TearDown is needed here, since the inherited one resets the engine.
    void SetUp() override {
        Runtime::SetUp();
        busObject = GameObject::Create("Managers");
        busObject->AddComponent<EventManager2>();
    }
    Ear MakeEar(std::string name) { return Ear{std::move(name), &journal, {}}; }

    GameObject* busObject = nullptr;
    std::vector<std::string> journal;
};

using Calls = std::vector<std::string>;

TEST_F(TextBus, NamesCallTheirOwnListenersInOrder) {
    Ear a = MakeEar("A");
    Ear b = MakeEar("B");
    EventManager2::StartListening(ConfigKeys::m_DailyNotiTimeout, Listener::Of<&Ear::On>(&a));
    EventManager2::StartListening(ConfigKeys::m_DailyNotiTimeout, Listener::Of<&Ear::On>(&b));
    EventManager2::StartListening(ConfigKeys::m_DailyNotiRunning, Listener::Of<&Ear::On>(&b));

    EventManager2::TriggerEvent(ConfigKeys::m_DailyNotiTimeout);
    EXPECT_EQ(journal, (Calls{"A", "B"}));
    journal.clear();
    EventManager2::TriggerEvent(ConfigKeys::m_DailyNotiRunning);
    EXPECT_EQ(journal, (Calls{"B"}));
    journal.clear();
    EventManager2::TriggerEvent("");
    EventManager2::TriggerEvent("neverRegistered");
    EXPECT_TRUE(journal.empty());
}

TEST_F(TextBus, RemovalTakesOneEqualListenerTheLastAdded) {
    Ear a = MakeEar("A");
    Ear b = MakeEar("B");
    EventManager2::StartListening("tick", Listener::Of<&Ear::On>(&a));
    EventManager2::StartListening("tick", Listener::Of<&Ear::On>(&b));
    EventManager2::StartListening("tick", Listener::Of<&Ear::On>(&a));
    // From A, B, A this takes away one A, and the next line takes B, which leaves the single A
    // seen at the end.
    EventManager2::StopListening("tick", Listener::Of<&Ear::On>(&a));
    EventManager2::StopListening("tick", Listener::Of<&Ear::On>(&b));
    EventManager2::StopListening("tick", Listener::Of<&Ear::On>(&b));  // nothing left to find
    EventManager2::StopListening("other", Listener::Of<&Ear::On>(&a));
    EventManager2::TriggerEvent("tick");
    EXPECT_EQ(journal, (Calls{"A"}));
}

// Unlike the GameEvent buses, which follow their list as it changes, this bus works from the
// listeners present at the start: B is still called after being removed, and C waits for the next
// raise.
TEST_F(TextBus, ARaiseCallsTheListenersAsTheyStoodWhenItBegan) {
    Ear a = MakeEar("A");
    Ear b = MakeEar("B");
    Ear c = MakeEar("C");
    a.action = [&] {
        EventManager2::StopListening("tick", Listener::Of<&Ear::On>(&b));
        EventManager2::StartListening("tick", Listener::Of<&Ear::On>(&c));
        // Otherwise the second raise would add C once more.
        a.action = nullptr;
    };
    EventManager2::StartListening("tick", Listener::Of<&Ear::On>(&a));
    EventManager2::StartListening("tick", Listener::Of<&Ear::On>(&b));

    EventManager2::TriggerEvent("tick");
    EXPECT_EQ(journal, (Calls{"A", "B"}));
    journal.clear();
    EventManager2::TriggerEvent("tick");
    EXPECT_EQ(journal, (Calls{"A", "C"}));
}

TEST_F(TextBus, AGoneBusForgetsItsListenersAndANewOneStartsEmpty) {
    Ear a = MakeEar("A");
    EventManager2::StartListening("tick", Listener::Of<&Ear::On>(&a));
    // DestroyImmediate takes effect before the next line, so the calls below meet no bus.
    engine::DestroyImmediate(busObject);

    EventManager2::TriggerEvent("tick");
    EventManager2::StopListening("tick", Listener::Of<&Ear::On>(&a));
    EXPECT_EQ(EventManager2::instance(), nullptr);
    EXPECT_TRUE(journal.empty());

    GameObject* next = GameObject::Create("Managers");
    auto* bus = next->AddComponent<EventManager2>();
    EXPECT_EQ(EventManager2::instance(), bus);
    EventManager2::TriggerEvent("tick");
    EXPECT_TRUE(journal.empty());
    EventManager2::StartListening("tick", Listener::Of<&Ear::On>(&a));
    EventManager2::TriggerEvent("tick");
    EXPECT_EQ(journal, (Calls{"A"}));
}

TEST_F(TextBus, WithoutABusListeningIsDroppedWithALogLine) {
    engine::DestroyImmediate(busObject);
    Ear a = MakeEar("A");
    // Capturing has to begin before StartListening, whose log line is what the test looks for.
    engine::LogCapture log;
    EventManager2::StartListening(ConfigKeys::m_DailyNotiTimeout, Listener::Of<&Ear::On>(&a));
    EXPECT_TRUE(log.Contains("m_DailyNotiTimeout"));

    // A bus that appears later does not know the dropped listener.
    GameObject::Create("Managers")->AddComponent<EventManager2>();
    EventManager2::TriggerEvent(ConfigKeys::m_DailyNotiTimeout);
    EXPECT_TRUE(journal.empty());
}

// The bus on the persistent root outlives scene changes, with its listeners.
TEST_F(TextBus, TheRootsBusSurvivesSceneLoads) {
    // Managers makes the whole object persistent, and the bus, sitting on the same object,
    // survives the load with it.
    busObject->AddComponent<Managers>();
    Ear a = MakeEar("A");
    EventManager2::StartListening("tick", Listener::Of<&Ear::On>(&a));
    ChangeScene("PlayScene");
    EventManager2::TriggerEvent("tick");
    EXPECT_EQ(journal, (Calls{"A"}));
}

// ---- Yielders

TEST(YieldersCache, OneSharedWaitPerExactDuration) {
    // The cache is shared by the whole process and not emptied between tests, so only its growth
    // is measured.
    const std::size_t before = Yielders::Count();
    const engine::WaitForSeconds& tenth = Yielders::Get(0.1f);
    EXPECT_EQ(&Yielders::Get(0.1f), &tenth);
    EXPECT_FLOAT_EQ(tenth.seconds, 0.1f);
    // 0.10000001f is the next float above 0.1f. Getting a separate entry shows that durations are
    // matched by exact value, without rounding.
    const engine::WaitForSeconds& nearly = Yielders::Get(0.10000001f);
    EXPECT_NE(&nearly, &tenth);
    EXPECT_EQ(nearly.seconds, 0.10000001f);
    EXPECT_EQ(&Yielders::EndOfFrame(), &Yielders::EndOfFrame());

    // However many NaN durations are asked for, the cache does not grow for them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is not equal to itself, so an ordinary lookup by value would miss each time and add an
    // entry.
    EXPECT_EQ(&Yielders::Get(nan), &Yielders::Get(nan));
    const std::size_t added = Yielders::Count() - before;
    // Allows for 0.1 and its neighbour at most; had NaN been counted too, a fresh cache would give
    // 3.
    EXPECT_LE(added, 2u);  // 0.1 may have been cached by an earlier test
    EXPECT_GE(added, 1u);
}

class Host : public engine::Component {};

// The caller's flag is written after the wait, so it has to live until the coroutine finishes or
// the engine is reset.
engine::Routine WaitShared(float seconds, bool* done) {
    co_await Yielders::Get(seconds);
    *done = true;
}

engine::Routine WaitEndOfFrame(int* frameSeen) {
    co_await Yielders::EndOfFrame();
    *frameSeen = engine::Time::frameCount();
}

TEST_F(Runtime, SharedWaitsWaitScaledSecondsAndTheEndOfTheFrame) {
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    bool first = false;
    bool second = false;
    host->StartCoroutine(WaitShared(0.5f, &first));
    host->StartCoroutine(WaitShared(0.5f, &second));  // the same wait object, awaited twice at once
    // With a time scale of 0, ten frames add no scaled time. Back at 1, four frames give 0.4
    // seconds, short of 0.5, and two more reach 0.6. The fifth frame is not checked, as its sum is
    // 0.5 only up to float rounding.
    engine::Time::SetTimeScale(0);
    Frames(10);
    EXPECT_FALSE(first);
    engine::Time::SetTimeScale(1);
    Frames(4);
    EXPECT_FALSE(first);
    Frames(2);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);

    int frameSeen = 0;
    host->StartCoroutine(WaitEndOfFrame(&frameSeen));
    // The step about to run raises the frame count by one, and the routine resumes at the end of
    // that same step.
    const int next = engine::Time::frameCount() + 1;
    Frames(1);
    EXPECT_EQ(frameSeen, next);
}

}  // namespace
