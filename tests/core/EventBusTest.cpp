/*
 * Checks how the event buses register, remove and call listeners: one bus without an argument and
 * others carrying an int, a bool or a BigNumber. Tests subscribe probes, raise an event and
 * compare the shared journal with the expected call order. The fixture empties the bus tables
 * around each test, because listeners point at probes that are locals of the test body. The
 * parameterized part lets a listener change the list while a raise is under way, on the plain and
 * the int bus. The last tests also go below the buses to their tables, to try event values that
 * the buses do not accept.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/BigNumber.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"

namespace {

using game::BigNumber;
using game::EventManager;
using game::EventManagerWithParam;
using game::GameEvent;
using game::Listener;
using game::ListenerWith;

using IntBus = EventManagerWithParam<int>;
using BoolBus = EventManagerWithParam<bool>;
using GoldBus = EventManagerWithParam<BigNumber>;

// Writes its name into a shared journal when called, then runs its optional action (which may touch the bus).
struct Probe {
    std::string name;
    std::vector<std::string>* journal;
    std::function<void()> action;

    void On() { Record(name); }
    void OnInt(int value) { Record(name + ":" + std::to_string(value)); }
    void OnBool(bool value) { Record(name + (value ? ":true" : ":false")); }
    void OnGold(const BigNumber& value) { Record(name + ":" + value.ToString()); }
    void OnOther() { Record(name + ".other"); }

  private:
    // The entry goes in before the action runs, so entries of a nested raise follow the caller's
    // own, and a throwing action still leaves its entry behind.
    void Record(const std::string& entry) {
        journal->push_back(entry);
        if (action) {
            // Assigning to action destroys the closure it held. Running a copy keeps the captures
            // alive until run returns, even when the closure sets action to nullptr.
            const std::function<void()> run = action;  // the action may replace itself
            run();
        }
    }
};

// Every bus starts and ends empty: the tables are process-wide.
class EventBus : public ::testing::Test {
  protected:
    void SetUp() override { ClearAll(); }
    // Probes die with the test body, so their listeners have to leave the tables before another
    // raise could call them.
    void TearDown() override { ClearAll(); }
    // A bus with another payload type has a table of its own and needs its own line here, or its
    // listeners carry over from test to test.
    static void ClearAll() {
        EventManager::EventDictionary().Clear();
        IntBus::EventDictionaryWithParam().Clear();
        BoolBus::EventDictionaryWithParam().Clear();
        GoldBus::EventDictionaryWithParam().Clear();
    }
    // The probe keeps the address of the fixture's journal, and listeners refer to the probe by
    // address, so the result must stay put in a local while it is subscribed.
    Probe MakeProbe(std::string name) { return Probe{std::move(name), &journal, {}}; }

    std::vector<std::string> journal;
};

using Calls = std::vector<std::string>;

void FreeListener() {}
void OtherFreeListener() {}

// The plain bus keeps duplicates: after adding A, B, A the list has three entries and one raise
// calls A twice. Removing A once drops the front entry and leaves B, A.
TEST_F(EventBus, PlainListenersRunInOrderAndDuplicatesRunTwice) {
    Probe a = MakeProbe("A");
    Probe b = MakeProbe("B");
    const Listener returned = EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&Probe::On>(&a));
    EXPECT_TRUE(returned == Listener::Of<&Probe::On>(&a));
    EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&Probe::On>(&b));
    EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&Probe::On>(&a));

    EventManager::CallEvent(GameEvent::LEVEL_START);
    EXPECT_EQ(journal, (Calls{"A", "B", "A"}));

    // A fresh listener for the same pair removes the first registration only.
    journal.clear();
    EventManager::RemoveListener(GameEvent::LEVEL_START, Listener::Of<&Probe::On>(&a));
    EventManager::CallEvent(GameEvent::LEVEL_START);
    EXPECT_EQ(journal, (Calls{"B", "A"}));
}

TEST_F(EventBus, ArgumentBusKeepsOneRegistrationPerListener) {
    Probe a = MakeProbe("A");
    Probe b = MakeProbe("B");
    IntBus::AddListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&Probe::OnInt>(&a));
    // The second equal registration is ignored, so a raise with 3 gives a single A:3, and one
    // removal is enough to silence A.
    IntBus::AddListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&Probe::OnInt>(&a));
    IntBus::AddListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&Probe::OnInt>(&b));

    IntBus::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY, 3);
    EXPECT_EQ(journal, (Calls{"A:3", "B:3"}));

    journal.clear();
    IntBus::RemoveListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&Probe::OnInt>(&a));
    IntBus::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY, 4);
    EXPECT_EQ(journal, (Calls{"B:4"}));
}

TEST_F(EventBus, ListenersAreEqualOnlyForTheSameOwnerAndOperation) {
    Probe a = MakeProbe("A");
    Probe b = MakeProbe("B");
    EXPECT_TRUE(Listener::Of<&Probe::On>(&a) == Listener::Of<&Probe::On>(&a));
    EXPECT_FALSE(Listener::Of<&Probe::On>(&a) == Listener::Of<&Probe::On>(&b));
    EXPECT_FALSE(Listener::Of<&Probe::On>(&a) == Listener::Of<&Probe::OnOther>(&a));
    // Free functions have no owner and compare by function.
    EXPECT_TRUE(Listener::Of<&FreeListener>() == Listener::Of<&FreeListener>());
    EXPECT_FALSE(Listener::Of<&FreeListener>() == Listener::Of<&OtherFreeListener>());

    // Removing a listener of another operation, or from another event, leaves the registration alone.
    EventManager::AddListener(GameEvent::CHAR_WIN, Listener::Of<&Probe::On>(&a));
    // Three near misses: right owner with the wrong operation, right operation with the wrong
    // owner, and the right pair on the wrong event. The raise still reaches A once.
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&Probe::OnOther>(&a));
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&Probe::On>(&b));
    EventManager::RemoveListener(GameEvent::LEVEL_END, Listener::Of<&Probe::On>(&a));
    EventManager::CallEvent(GameEvent::CHAR_WIN);
    EXPECT_EQ(journal, (Calls{"A"}));
}

// Comes first in Panel's base list and holds data, which pushes Handler away from the start of the
// object.
struct Padding {
    virtual ~Padding() = default;
    int filler = 0;
};
struct Handler {
    virtual ~Handler() = default;
    virtual void OnEvent() { calls.push_back("Handler"); }
    void OnConst() const { ++constCalls; }
    std::vector<std::string> calls;
    mutable int constCalls = 0;
};
// Handler sits at a non-zero offset inside Panel, so `this` as Panel* and as Handler* are different
// addresses.
struct Panel : Padding, Handler {
    void OnEvent() override { calls.push_back("Panel"); }
};

TEST_F(EventBus, DerivedAndBaseViewsOfAnOwnerNameTheSameListener) {
    Panel panel;
    Handler* asBase = &panel;
    // Guards the setup: if both views had the same address, the removal below would succeed
    // without proving anything about pointer conversion.
    ASSERT_NE(static_cast<void*>(&panel), static_cast<void*>(asBase));

    EventManager::AddListener(GameEvent::UPDATE_GOLD_TEXT, Listener::Of<&Handler::OnEvent>(&panel));
    EventManager::CallEvent(GameEvent::UPDATE_GOLD_TEXT);
    EXPECT_EQ(panel.calls, (Calls{"Panel"}));  // virtual operations reach the override

    // Added through a Panel* and removed through a Handler*. The raw addresses differ, so the two
    // can match only if the owner is first brought to one common view.
    EventManager::RemoveListener(GameEvent::UPDATE_GOLD_TEXT, Listener::Of<&Handler::OnEvent>(asBase));
    EventManager::CallEvent(GameEvent::UPDATE_GOLD_TEXT);
    EXPECT_EQ(panel.calls, (Calls{"Panel"}));

    const Panel& constPanel = panel;
    // Owner and operation are both const here. The count on panel itself shows that the listener
    // refers to the original object and not to a copy.
    EventManager::AddListener(GameEvent::SOUND_CHANGE, Listener::Of<&Handler::OnConst>(&constPanel));
    EventManager::CallEvent(GameEvent::SOUND_CHANGE);
    EXPECT_EQ(panel.constCalls, 1);
}

// The same dispatch rules hold on the plain bus and on every argument bus; each case runs on both kinds.
struct BusKind {
    const char* name;
    // Plain function pointers hide the bus type, so one test body can drive buses whose listener
    // types differ. The lambdas below convert to them because they capture nothing.
    void (*add)(Probe&);
    void (*remove)(Probe&);
    void (*raise)();
    std::string (*entry)(const std::string& probe);  // what a probe writes when the raise reaches it
};

const BusKind kPlainBus{
    "Plain",
    [](Probe& p) { EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&Probe::On>(&p)); },
    [](Probe& p) { EventManager::RemoveListener(GameEvent::LEVEL_START, Listener::Of<&Probe::On>(&p)); },
    [] { EventManager::CallEvent(GameEvent::LEVEL_START); },
    [](const std::string& probe) { return probe; },
};
// Raises its event with the fixed value 7, so probe A writes A:7 here where the plain bus gives A.
const BusKind kIntBus{
    "Int",
    [](Probe& p) {
        IntBus::AddListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&Probe::OnInt>(&p));
    },
    [](Probe& p) {
        IntBus::RemoveListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&Probe::OnInt>(&p));
    },
    [] { IntBus::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY, 7); },
    [](const std::string& probe) { return probe + ":7"; },
};

struct Probes {
    Probe& a;
    Probe& b;
    Probe& c;
    Probe& d;
    const BusKind& bus;
};

struct DispatchCase {
    const char* name;
    // Gives the probes their actions; A, B and C are subscribed in that order beforehand, D is not.
    void (*arrange)(Probes&);
    std::vector<const char*> first;   // who is called in the first raise
    std::vector<const char*> second;  // and in the next one
};

// GoogleTest finds these overloads by argument-dependent lookup and prints the name in its
// messages; without them it would dump the raw bytes of the struct.
void PrintTo(const DispatchCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const BusKind& b, std::ostream* os) {
    *os << b.name;
}

class Dispatch : public EventBus, public ::testing::WithParamInterface<std::tuple<DispatchCase, BusKind>> {};

TEST_P(Dispatch, FollowsTheListAsItChanges) {
    const DispatchCase& c = std::get<0>(GetParam());
    const BusKind& bus = std::get<1>(GetParam());
    Probe a = MakeProbe("A");
    Probe b = MakeProbe("B");
    Probe cc = MakeProbe("C");
    Probe d = MakeProbe("D");
    // Has to outlive both raises, because the actions installed by arrange refer back to it.
    Probes probes{a, b, cc, d, bus};
    bus.add(a);
    bus.add(b);
    bus.add(cc);
    c.arrange(probes);

    // Turns probe names into the entries this bus produces: A, C becomes A:7, C:7 on the int bus
    // and stays A, C on the plain one.
    auto expected = [&](const std::vector<const char*>& names) {
        Calls out;
        for (const char* n : names) {
            out.push_back(bus.entry(n));
        }
        return out;
    };
    bus.raise();
    EXPECT_EQ(journal, expected(c.first));
    journal.clear();
    bus.raise();
    EXPECT_EQ(journal, expected(c.second));
}

// The expected orders follow from walking the live list by position. When A at position 0 removes
// itself, B moves to 0 and the walk goes on at 1, so C is next and B is missed. When B at 1
// removes A, C moves to 1 and the walk ends at 2. When A removes B, C moves to 1 and is called
// next. Seven cases on two buses give fourteen tests.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    ::
        testing::
            Combine(::testing::Values(
                        DispatchCase{"NothingChanges", [](Probes&) {}, {"A", "B", "C"}, {"A", "B", "C"}},
                        // An enemy spawned by LEVEL_START subscribes to LEVEL_START and is called in the same
                        // dispatch.
                        DispatchCase{"AddedDuringDispatchRunsLastInTheSameDispatch",
                                     [](Probes& p) {
                                         // D lands at the end of the list while the walk is still
                                         // at A, so the same walk gets to it.
                                         p.a.action = [&p] {
                                             p.bus.add(p.d);
                                             // Without this, the second raise would add D again,
                                             // and the plain bus, which keeps duplicates, would
                                             // call it twice.
                                             p.a.action = nullptr;
                                         };
                                     },
                                     {"A", "B", "C", "D"},
                                     {"A", "B", "C", "D"}},
                        DispatchCase{"RemovingItselfSkipsTheNext",
                                     [](Probes& p) { p.a.action = [&p] { p.bus.remove(p.a); }; },
                                     {"A", "C"},
                                     {"B", "C"}},
                        DispatchCase{
                            "RemovingAnEarlierListenerSkipsTheNext",
                            [](Probes& p) { p.b.action = [&p] { p.bus.remove(p.a); }; },
                            {"A", "B"},
                            {"B", "C"}},
                        DispatchCase{
                            "RemovingTheNextListenerMeansItIsNotCalled",
                            [](Probes& p) { p.a.action = [&p] { p.bus.remove(p.b); }; },
                            {"A", "C"},
                            {"A", "C"}},
                        DispatchCase{
                            "RemovingALaterListenerMeansItIsNotCalled",
                            [](Probes& p) { p.a.action = [&p] { p.bus.remove(p.c); }; },
                            {"A", "B"},
                            {"A", "B"}},
                        DispatchCase{
                            "RaisingTheSameEventAgainNests",
                            [](Probes& p) {
                                p.a.action = [&p] {
                                    // Cleared before the raise, or A would raise the event from
                                    // inside itself without end.
                                    p.a.action = nullptr;
                                    p.bus.raise();
                                };
                            },
                            {"A", "A", "B", "C", "B", "C"},
                            {"A", "B", "C"}}),
                    ::testing::Values(kPlainBus, kIntBus)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST_F(EventBus, AListenerThatThrowsEndsTheDispatch) {
    Probe a = MakeProbe("A");
    Probe b = MakeProbe("B");
    a.action = [] { throw std::runtime_error("listener failed"); };
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&Probe::On>(&a));
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&Probe::On>(&b));

    // The exception passes through CallEvent to the raiser, and B, later in the list, is not
    // called.
    EXPECT_THROW(EventManager::CallEvent(GameEvent::CHAR_SPOTTED), std::runtime_error);
    EXPECT_EQ(journal, (Calls{"A"}));

    journal.clear();
    a.action = nullptr;
    EventManager::CallEvent(GameEvent::CHAR_SPOTTED);
    EXPECT_EQ(journal, (Calls{"A", "B"}));
}

// Each bus has a listener on an event of its own; a raise reaches only its own bus. (An event on another bus
// than its payload's does not compile: the build's compile-fail check tries it.)
TEST_F(EventBus, EachBusHearsOnlyItsOwnRaises) {
    Probe plain = MakeProbe("plain");
    Probe number = MakeProbe("int");
    Probe flag = MakeProbe("bool");
    Probe gold = MakeProbe("gold");
    EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&Probe::On>(&plain));
    IntBus::AddListener(GameEvent::CHAR_CLAIM_KEYKEY, ListenerWith<int>::Of<&Probe::OnInt>(&number));
    BoolBus::AddListener(GameEvent::LEVEL_PAUSE, ListenerWith<bool>::Of<&Probe::OnBool>(&flag));
    GoldBus::AddListener(GameEvent::CLAIM_GOLD_IN_GAME, ListenerWith<BigNumber>::Of<&Probe::OnGold>(&gold));

    // Each raise is compared with the whole journal, so a listener answering on a foreign bus
    // would show as an extra entry. BigNumber(1.5, 1) prints as 1.5K.
    const std::vector<std::pair<std::function<void()>, Calls>> raises = {
        {[&] { EventManager::CallEvent(GameEvent::LEVEL_START); }, {"plain"}},
        {[&] { IntBus::CallEvent(GameEvent::CHAR_CLAIM_KEYKEY, 5); }, {"int:5"}},
        {[&] { BoolBus::CallEvent(GameEvent::LEVEL_PAUSE, true); }, {"bool:true"}},
        {[&] { GoldBus::CallEvent(GameEvent::CLAIM_GOLD_IN_GAME, BigNumber(1.5, 1)); }, {"gold:1.5K"}},
    };
    for (const auto& [raise, expected] : raises) {
        journal.clear();
        raise();
        EXPECT_EQ(journal, expected);
    }
}

TEST_F(EventBus, UnheardRaisesAndUnknownRemovalsAreIgnored) {
    Probe a = MakeProbe("A");
    EventManager::RemoveListener(GameEvent::LEVEL_END, Listener::Of<&Probe::On>(&a));
    IntBus::RemoveListener(GameEvent::EQUIP_CHAR, ListenerWith<int>::Of<&Probe::OnInt>(&a));
    EventManager::CallEvent(GameEvent::LEVEL_END);
    IntBus::CallEvent(GameEvent::EQUIP_CHAR, 1);

    // A value outside the enumeration cannot be named to a bus; its table has no list for it either:
    // subscribing to it and raising it do nothing.
    const auto outside = static_cast<GameEvent>(99);
    // Going straight to the table gets past the compile-time check that ties an event to its bus.
    EventManager::Table& table = EventManager::EventDictionary();
    table.Add(outside, Listener::Of<&Probe::On>(&a), /*unique=*/false);
    table.Dispatch(outside);
    table.Dispatch(static_cast<GameEvent>(-1));
    EXPECT_TRUE(journal.empty());
}

// The daily timer's moments travel on the text-keyed bus: no GameEvent bus takes 21 or 22 (the compile-fail
// check tries), and even the tables below the buses, with every other event heard, give them to nobody.
TEST_F(EventBus, DailyTimerValuesReachNobody) {
    Probe a = MakeProbe("A");
    // The upper bound is a named enumerator, so an event numbered above ADS_GOLD_2_ANIM is not
    // covered unless the bound moves with it.
    for (int e = 0; e <= static_cast<int>(GameEvent::ADS_GOLD_2_ANIM); ++e) {
        EventManager::EventDictionary().Add(static_cast<GameEvent>(e), Listener::Of<&Probe::On>(&a), false);
        IntBus::EventDictionaryWithParam().Add(static_cast<GameEvent>(e),
                                               ListenerWith<int>::Of<&Probe::OnInt>(&a), true);
    }
    for (GameEvent e : {GameEvent::NOTI_DAILY_TIMEOUT, GameEvent::NOTI_DAILY_RUNNING}) {
        EXPECT_EQ(game::PayloadOf(e), game::EventPayload::NoBus);
        EventManager::EventDictionary().Dispatch(e);
        IntBus::EventDictionaryWithParam().Dispatch(e, 1);
    }
    EXPECT_TRUE(journal.empty());
}

}  // namespace
