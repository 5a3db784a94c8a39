// The persistent countdown: restore, counting, the stored forms, unreadable stored values, and time passing
// while the game is closed (with the wall clock moved by hand).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ProfileHarness.h"
#include "game/core/EventManager2.h"
#include "game/profile/CoolDown.h"

namespace {

using game::CdType;
using game::CoolDown;

// The first three name the events the timer raises, the last two the store entries it saves to.
// The entry under kMomentKey holds the moment of the last save, not a maximum, and a restore needs
// both entries.
constexpr const char* kTimeout = "testTimeout";
constexpr const char* kRunning = "testRunning";
constexpr const char* kText = "testText";
constexpr const char* kRemainingKey = "testCdTime";
constexpr const char* kMomentKey = "testCdTimeMax";

// Reads the protected state.
class Probe : public CoolDown {
  public:
    using CoolDown::CoolDown;
    // Stays 0 while a countdown runs or its end is still unreported, and turns 1 once the end has
    // been raised. BeginCoolDown puts it back to 0, which is what lets the next end be reported.
    int CanClaim() const { return canClaim; }
};

// Counts what the timer raises on the text-keyed bus.
class Heard : public engine::Component {
  public:
    // Listeners are matched by method and object, so OnDisable can build equal ones afresh instead
    // of keeping these. The two lists must stay in step.
    void OnEnable() override {
        game::EventManager2::StartListening(kTimeout, game::Listener::Of<&Heard::OnTimeout>(this));
        game::EventManager2::StartListening(kRunning, game::Listener::Of<&Heard::OnRunning>(this));
        game::EventManager2::StartListening(kText, game::Listener::Of<&Heard::OnText>(this));
    }
    void OnDisable() override {
        game::EventManager2::StopListening(kTimeout, game::Listener::Of<&Heard::OnTimeout>(this));
        game::EventManager2::StopListening(kRunning, game::Listener::Of<&Heard::OnRunning>(this));
        game::EventManager2::StopListening(kText, game::Listener::Of<&Heard::OnText>(this));
    }
    void OnTimeout() { ++timeouts; }
    void OnRunning() { ++running; }
    void OnText() { ++texts; }
    // The counts grow for as long as the component lives. A test that runs several cases against
    // one listener has to zero them itself.
    int timeouts = 0;
    int running = 0;
    int texts = 0;
};

class CoolDownTest : public testutil::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartGame();
    }
    // Also called after Restart(), to build the game anew. heard_ then points to a new listener
    // whose counts start at zero, so what was heard before the restart is not included in later
    // expectations.
    void StartGame() {
        CreateRoot();
        heard_ = engine::GameObject::Create("Listener")->AddComponent<Heard>();
    }
    // Timers made here share the same keys, so a second one restores what the first saved. The
    // full length is in seconds and is also the most a restore will accept, so a case with a long
    // remaining time must pass a larger one.
    static Probe Timer(double full = 1000) {
        return Probe(kTimeout, kRunning, kText, kRemainingKey, kMomentKey, full, CdType::NOTI_DAILY, false);
    }
    // What a save `ago` seconds before now would have left in the store.
    void StoreState(const std::string& remaining, double ago) {
        // Ticks are 100 ns, hence 1e7 to the second: 30 seconds ago is 300,000,000 ticks before
        // now. A negative `ago` puts the save in the future, as a clock set back would.
        Store().SetString(kRemainingKey, remaining);
        Store().SetString(kMomentKey,
                          CoolDown::MomentText(clock_.Ticks() - static_cast<std::int64_t>(ago * 1e7)));
    }
    // Counts one frame of `dt` scaled seconds, with the wall clock moving alike.
    void Count(Probe& timer, float dt) {
        // The wall clock and the engine's time are moved separately, which lets a paused game
        // stand still while real time goes on. CountingCdTime takes no argument, so the engine
        // must be stepped first for the timer to find this frame's length.
        clock_.Advance(dt);
        engine::Engine::Step(dt);
        timer.CountingCdTime();
    }

    Heard* heard_ = nullptr;
};

TEST_F(CoolDownTest, WithNothingStoredRestoreRaisesNothingAndTheFirstCountReportsTheEndOnce) {
    Probe timer = Timer();
    timer.Awake();
    EXPECT_EQ(heard_->timeouts + heard_->running, 0);
    EXPECT_FALSE(timer.IsCooldown());
    EXPECT_EQ(timer.CanClaim(), 0);

    // The timer stands at zero with canClaim still 0, meaning an end not yet reported, so the
    // first count raises it.
    Count(timer, 0.1f);
    EXPECT_EQ(heard_->timeouts, 1);
    EXPECT_EQ(timer.CanClaim(), 1);
    // The five counts below move the clock on by half a second. Finding this same moment in the
    // store afterwards shows that the end was saved once and not again on each idle frame.
    const std::int64_t reportedAt = clock_.Ticks();
    for (int i = 0; i < 5; ++i) {
        Count(timer, 0.1f);
    }
    EXPECT_EQ(heard_->timeouts, 1);
    EXPECT_EQ(heard_->texts, 0);
    // Reporting the end saved the state.
    EXPECT_EQ(Store().GetString(kRemainingKey), "0");
    EXPECT_EQ(CoolDown::ReadMoment(Store().GetString(kMomentKey)), reportedAt);

    timer.BeginCoolDown();
    EXPECT_TRUE(timer.IsCooldown());
    EXPECT_EQ(timer.GetCdTimeByDigits(), 1000);
    EXPECT_EQ(timer.CanClaim(), 0);
}

// A restore subtracts the time since the save from the stored seconds if those are above zero: 100
// saved 30 s ago leaves 70, and 100 saved 200 s ago leaves -100. Exactly zero counts as over.
// Unlike a first start, a countdown found over is reported by Awake itself.
TEST_F(CoolDownTest, RestoreTakesOffTheTimeSinceTheLastSave) {
    struct Case {
        const char* remaining;
        double ago;
        double left;
        bool running;
    };
    const Case cases[] = {
        {"100", 30, 70, true},         {"100", 200, -100, false},
        {"100", 100, 0, false},        {"0", 50, 0, false},  // over already: not reduced further
        {"-5", 50, -5, false},                               // likewise
        {"86399.5", 0, 86399.5, true}, {"2.5e2", 50, 200, true},
    };
    for (const Case& c : cases) {
        // One listener serves all the cases, so its counts are cleared for each.
        heard_->timeouts = heard_->running = 0;
        StoreState(c.remaining, c.ago);
        // The full length is above the largest stored value, 86399.5, so that no case is cut down
        // to it.
        Probe timer = Timer(100000);
        timer.Awake();
        EXPECT_DOUBLE_EQ(timer.GetCdTimeByDigits(), c.left) << c.remaining << " saved " << c.ago << " s ago";
        EXPECT_EQ(heard_->running, c.running ? 1 : 0) << c.remaining;
        EXPECT_EQ(heard_->timeouts, c.running ? 0 : 1) << c.remaining;
        EXPECT_EQ(timer.CanClaim(), c.running ? 0 : 1) << c.remaining;
        // Found over and reported: counting raises nothing more.
        Count(timer, 0.1f);
        EXPECT_EQ(heard_->timeouts, c.running ? 0 : 1) << c.remaining;
    }
}

// A phone's storage wears with every write: while the countdown runs the store is not touched at all.
TEST_F(CoolDownTest, CountingARunningCountdownLeavesTheStoreAlone) {
    Probe timer = Timer();
    timer.BeginCoolDown();
    // Saving clears the dirty mark left by setting up, so a mark found after the loop could come
    // only from the counting.
    ASSERT_TRUE(Store().Save());
    const std::string stored = Store().GetString(kRemainingKey);
    // 900 frames of 1/90 s make 10 s, which leaves about 990 of the 1000. The bound of 991 below
    // leaves room for rounding while still proving that the countdown moved.
    for (int i = 0; i < 900; ++i) {
        Count(timer, 1.0f / 90);
    }
    EXPECT_LT(timer.GetCdTimeByDigits(), 991);
    EXPECT_FALSE(Store().IsDirty());
    EXPECT_EQ(Store().GetString(kRemainingKey), stored);
}

TEST_F(CoolDownTest, CountingRaisesTheTextEachFrameAndTheEndOnTheCallAfterCrossingZero) {
    // The three frames leave about 0.15, 0.05 and -0.05. The frame that crosses zero still raises
    // the text, and the end waits for the next call, which raises no text.
    Probe timer = Timer(0.25);
    timer.BeginCoolDown();
    Count(timer, 0.1f);
    Count(timer, 0.1f);
    EXPECT_EQ(heard_->texts, 2);
    Count(timer, 0.1f);  // crosses zero
    EXPECT_EQ(heard_->texts, 3);
    EXPECT_FALSE(timer.IsCooldown());
    EXPECT_EQ(heard_->timeouts, 0);
    Count(timer, 0.1f);
    EXPECT_EQ(heard_->timeouts, 1);
    Count(timer, 0.1f);
    EXPECT_EQ(heard_->timeouts, 1);
    EXPECT_EQ(heard_->texts, 3);
}

// Starts the next countdown from inside the time-out raise, as the daily timer's owner does.
class Restarter : public engine::Component {
  public:
    void OnEnable() override {
        game::EventManager2::StartListening(kTimeout, game::Listener::Of<&Restarter::OnTimeout>(this));
    }
    void OnDisable() override {
        game::EventManager2::StopListening(kTimeout, game::Listener::Of<&Restarter::OnTimeout>(this));
    }
    void OnTimeout() {
        ++restarts;
        // This runs while CountingCdTime is still raising the event. The timer must therefore have
        // set canClaim to 1 before the raise: setting it afterwards would overwrite the 0 from
        // BeginCoolDown, and the next end would go unreported.
        timer->BeginCoolDown();
    }
    // Not owned. The test must set it before the first count, and the timer must outlive the
    // counting.
    CoolDown* timer = nullptr;
    int restarts = 0;
};

TEST_F(CoolDownTest, ACountdownRestartedFromItsOwnTimeOutStillReportsItsNextEnd) {
    Probe timer = Timer(1);
    Restarter* owner = engine::GameObject::Create("Owner")->AddComponent<Restarter>();
    owner->timer = &timer;
    timer.Awake();
    Count(timer, 0.5f);  // idle: reported at once, and restarted
    EXPECT_EQ(owner->restarts, 1);
    EXPECT_TRUE(timer.IsCooldown());
    EXPECT_EQ(timer.CanClaim(), 0);
    // Halves are exact in binary, so 1 - 0.5 - 0.5 is exactly zero on the second count, and the
    // third reports the end.
    Count(timer, 0.5f);
    Count(timer, 0.5f);  // reaches zero
    EXPECT_EQ(owner->restarts, 1);
    Count(timer, 0.5f);
    EXPECT_EQ(owner->restarts, 2);
    EXPECT_TRUE(timer.IsCooldown());
}

TEST_F(CoolDownTest, APausedGameCountsNothingNowOrAfterARestart) {
    Probe timer = Timer();
    timer.BeginCoolDown();
    // With a scale of 0 the engine passes no time to the timer, though Count still moves the wall
    // clock.
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 100; ++i) {
        Count(timer, 0.5f);  // 50 s of real time go by, paused
    }
    EXPECT_DOUBLE_EQ(timer.GetCdTimeByDigits(), 1000);
    // Quitting saves the moment (the owner does, GameManager), so a restart does not count the paused time
    // either.
    timer.Save();
    Restart();
    StartGame();
    Probe restored = Timer();
    restored.Awake();
    EXPECT_DOUBLE_EQ(restored.GetCdTimeByDigits(), 1000);
}

TEST_F(CoolDownTest, TimeWhileTheGameIsClosedIsCountedAcrossARestart) {
    Probe timer = Timer(86400);
    timer.Awake();
    Count(timer, 0.5f);  // first start: over at once
    // The first start left the timer idle. From here 20 counts of 0.5 s take 10 s off 86400.
    timer.BeginCoolDown();
    for (int i = 0; i < 20; ++i) {
        Count(timer, 0.5f);
    }
    const double before = timer.GetCdTimeByDigits();
    EXPECT_NEAR(before, 86390, 1e-3);
    timer.Save();

    Restart();
    // The clock moves after the old game has gone and before the new timer wakes, so only the
    // restore can account for this hour: about 86390 - 3600 = 82790 is left.
    clock_.Advance(3600);
    StartGame();
    Probe restored = Timer(86400);
    restored.Awake();
    EXPECT_NEAR(restored.GetCdTimeByDigits(), before - 3600, 1e-3);
    EXPECT_EQ(heard_->running, 1);

    Restart();
    // Two days are 172800 s, far more than what was left, so the result is about -90010. It is
    // kept negative rather than raised to zero.
    clock_.Advance(2 * 86400);
    StartGame();
    Probe late = Timer(86400);
    late.Awake();
    EXPECT_LT(late.GetCdTimeByDigits(), 0);
    EXPECT_EQ(heard_->timeouts, 1);
}

TEST_F(CoolDownTest, AChangeOfTimeZoneWhileClosedDoesNotMoveTheCountdown) {
    const char* previous = std::getenv("TZ");
    // A copy is needed because setenv may overwrite the text getenv points to. The pointer itself
    // is afterwards only compared with null, to tell an unset variable from an empty one.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    StoreState("7200", 0);
    Store().Save();
    clock_.Advance(1800);
    // The player flies to Tokyo (and the clocks there are not on summer time).
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    Probe timer = Timer(86400);
    timer.Awake();
    // 7200 less the 1800 s that passed. Had local time been stored, the 14 hours between the zones
    // would have ended the countdown. EXPECT carries on after a failure, so the zone is still put
    // back for the tests that follow.
    EXPECT_DOUBLE_EQ(timer.GetCdTimeByDigits(), 5400);
    if (previous != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(CoolDownTest, AClockSetBackWhileClosedCountsAsNoTimePassing) {
    StoreState("500", -3600);  // saved "an hour from now"
    Probe timer = Timer();
    timer.Awake();
    // The elapsed time is -3600 s. Subtracting it as it stands would lengthen the countdown, so it
    // is taken as zero and the stored 500 remains.
    EXPECT_DOUBLE_EQ(timer.GetCdTimeByDigits(), 500);
    EXPECT_EQ(heard_->running, 1);
}

TEST_F(CoolDownTest, MoreThanAFullCountdownStoredIsCutToAFullCountdown) {
    StoreState("1e300", 10);
    Probe timer = Timer(86400);
    timer.Awake();
    // The order matters: the stored value is first cut to 86400 and then loses the 10 s since the
    // save. Cutting last would give 86400.
    EXPECT_DOUBLE_EQ(timer.GetCdTimeByDigits(), 86390);
}

struct Unreadable {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* what;
    const char* remaining;  // nullptr: leave the key absent
    const char* moment;     // nullptr: leave the key absent
};

class CoolDownUnreadableTest : public CoolDownTest, public ::testing::WithParamInterface<Unreadable> {};

// One unreadable half discards the other as well, since a remaining time means nothing without its
// moment. The single log line tells this apart from a first start, which behaves the same
// otherwise.
TEST_P(CoolDownUnreadableTest, CountsAsNoStoredState) {
    const Unreadable& c = GetParam();
    if (c.remaining != nullptr) {
        Store().SetString(kRemainingKey, c.remaining);
    }
    if (c.moment != nullptr) {
        Store().SetString(kMomentKey, c.moment);
    }
    Probe timer = Timer();
    timer.Awake();
    EXPECT_EQ(heard_->timeouts + heard_->running, 0);
    EXPECT_EQ(timer.GetCdTimeByDigits(), 0);
    EXPECT_EQ(timer.CanClaim(), 0);
    EXPECT_EQ(log_.Count("cannot be read"), 1);
    // As on a first start: the first count reports the end, and the store is written anew.
    Count(timer, 0.1f);
    EXPECT_EQ(heard_->timeouts, 1);
    EXPECT_EQ(Store().GetString(kRemainingKey), "0");
    EXPECT_TRUE(CoolDown::ReadMoment(Store().GetString(kMomentKey)).has_value());
}

// Each row spoils one half and leaves the other readable, so the refusal can come only from the
// spoiled one. Text after a number is refused too, as in "100s", instead of being read as 100.
INSTANTIATE_TEST_SUITE_P(
    Values, CoolDownUnreadableTest,
    ::testing::Values(Unreadable{"RemainingNotANumber", "soon", "-8584567890123456789"},
                      Unreadable{"RemainingEmpty", "", "-8584567890123456789"},
                      Unreadable{"RemainingNan", "nan", "-8584567890123456789"},
                      Unreadable{"RemainingInfinite", "inf", "-8584567890123456789"},
                      Unreadable{"RemainingOverflows", "1e400", "-8584567890123456789"},
                      Unreadable{"RemainingWithUnit", "100s", "-8584567890123456789"},
                      Unreadable{"RemainingDecimalComma", "100,5", "-8584567890123456789"},
                      Unreadable{"MomentAbsent", "100", nullptr}, Unreadable{"MomentEmpty", "100", ""},
                      Unreadable{"MomentNotANumber", "100", "yesterday"},
                      Unreadable{"MomentDecimal", "100", "-8584567890123456789.5"},
                      Unreadable{"MomentOverflows", "100", "-98584567890123456789"},
                      Unreadable{"MomentPastTheYear9999", "100", "4611686018427387903"}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.what); });

TEST_F(CoolDownTest, ARemainingTimeStoredAsAnIntegerCountsAsNoStoredState) {
    Store().SetInt(kRemainingKey, 100);
    Probe timer = Timer();
    timer.Awake();
    EXPECT_EQ(heard_->timeouts + heard_->running, 0);
    Count(timer, 0.1f);
    EXPECT_EQ(heard_->timeouts, 1);
}

TEST(CoolDownStoredForm, RemainingSecondsUseFifteenSignificantDigits) {
    EXPECT_EQ(CoolDown::SecondsText(86400), "86400");
    EXPECT_EQ(CoolDown::SecondsText(-100), "-100");
    EXPECT_EQ(CoolDown::SecondsText(0), "0");
    EXPECT_EQ(CoolDown::SecondsText(86399.98888889), "86399.98888889");
    EXPECT_EQ(CoolDown::SecondsText(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(CoolDown::SecondsText(1e20), "1e+20");
    // Each of these has at most fifteen significant digits, so the text gives back the same value.
    // 1/3 above does not fit and loses its tail.
    for (double v : {86399.98888889, -0.5, 1e-7, 123456.789012345}) {
        EXPECT_DOUBLE_EQ(*CoolDown::ReadSeconds(CoolDown::SecondsText(v)), v);
    }
}

TEST(CoolDownStoredForm, TheMomentIsUtcTicksWithTheTopBitSet) {
    // 2025-03-01 09:30:00 UTC.
    const std::int64_t ticks =
        game::WallClock::kTicksAtUnixEpoch + testutil::ManualClock::kStartUnixSeconds * 10'000'000;
    EXPECT_EQ(game::WallClock::ToTicks(game::WallClock::FromTicks(ticks)), ticks);
    const std::string text = CoolDown::MomentText(ticks);
    // Setting bit 63 makes the signed value negative, hence the leading minus. The bit is set in
    // unsigned arithmetic, and ReadMoment must clear it rather than negate the number.
    EXPECT_EQ(text,
              std::to_string(static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (1ull << 63))));
    EXPECT_EQ(text.front(), '-');
    EXPECT_EQ(CoolDown::ReadMoment(text), ticks);
    // 0001-01-01 and the epoch itself.
    EXPECT_EQ(CoolDown::ReadMoment(CoolDown::MomentText(0)), 0);
    EXPECT_EQ(game::WallClock::ToTicks(game::WallClock::TimePoint{}), game::WallClock::kTicksAtUnixEpoch);
    // A moment written without the local-time mark reads the same.
    EXPECT_EQ(CoolDown::ReadMoment(std::to_string(ticks)), ticks);
}

TEST_F(CoolDownTest, ATimerWithoutKeysNeverTouchesTheStore) {
    // With keys, each of the three calls below would use the store: Awake reads it, the first
    // count at zero saves the reported end, and Save writes directly.
    CoolDown timer;
    timer.Awake();
    timer.CountingCdTime();
    timer.Save();
    EXPECT_FALSE(Store().HasKey(""));
    EXPECT_FALSE(Store().IsDirty());
}

TEST_F(CoolDownTest, TheRemainingTimeReadsAsAClockText) {
    Probe timer = Timer(3725);
    timer.BeginCoolDown();
    // 3725 s is 1 h, 2 min and 5 s. With two parts the hour goes into the minutes, 60 + 2 = 62,
    // and is not dropped. An unsupported number of parts gives no text at all.
    EXPECT_EQ(timer.GetCdTimeRemaining(), "01:02:05");
    EXPECT_EQ(timer.GetCdTimeRemaining(2), "62:05");
    EXPECT_FALSE(timer.GetCdTimeRemaining(7).has_value());
    timer.StopCoolDown();
    EXPECT_FALSE(timer.IsCooldown());
}

}  // namespace
