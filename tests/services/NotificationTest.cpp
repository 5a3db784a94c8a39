// The daily reminder: the channel, the three timing cases across restarts (wall clock moved by hand), and
// the ledger that stands in for the device's notification service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/ConfigKeys.h"
#include "game/core/EventManager2.h"
#include "game/profile/CoolDown.h"
#include "game/services/NotificationManager.h"
#include "tests/profile/ProfileHarness.h"

namespace {

using game::CdType;
using game::ConfigKeys;
using game::NotificationManager;

// Tests use this both as the text registered for the daily kind and as the text expected back, so
// the log check in the fresh-install test is the one place that spells it out again.
constexpr const char* kReminder = "Let's do KIVO escape together!!!";
constexpr double kDay = 86400;

// The daily timer exactly as the game flow manager wires it: text registered and timer restored when
// created, time-out → a new countdown, counted every frame, restored on focus, saved on focus loss, pause
// and quit.
class DailyTimerOwner : public engine::Component {
  public:
    // The text goes in before the timer is restored because the manager schedules nothing for a
    // kind that has no text. This restore runs before OnEnable has subscribed, so a time-out it
    // raises is not heard; the restore on focus is the one that can start a new countdown.
    void Awake() override {
        NotificationManager::Instance()->m_NotiDict[CdType::NOTI_DAILY] = kReminder;
        m_DailyNoti = game::CoolDown(ConfigKeys::m_DailyNotiTimeout, ConfigKeys::m_DailyNotiRunning,
                                     ConfigKeys::m_DailyNotiCdTime, ConfigKeys::m_DailyNotiCdTimeMax, kDay,
                                     CdType::NOTI_DAILY, true);
        m_DailyNoti.Awake();
    }
    // The timer talks to its owner only through these two bus events. Nothing in this class calls
    // SendNoti: the reminder comes out of BeginCoolDown, on a timer built with the NOTI_DAILY
    // kind.
    void OnEnable() override {
        game::EventManager2::StartListening(ConfigKeys::m_DailyNotiTimeout,
                                            game::Listener::Of<&DailyTimerOwner::SetNotiDailyTimeout>(this));
        game::EventManager2::StartListening(ConfigKeys::m_DailyNotiRunning,
                                            game::Listener::Of<&DailyTimerOwner::SetNotiDailyRunning>(this));
    }
    // Mirrors OnEnable pair by pair; each listener names the same event, method and object as when
    // it was added.
    void OnDisable() override {
        game::EventManager2::StopListening(ConfigKeys::m_DailyNotiTimeout,
                                           game::Listener::Of<&DailyTimerOwner::SetNotiDailyTimeout>(this));
        game::EventManager2::StopListening(ConfigKeys::m_DailyNotiRunning,
                                           game::Listener::Of<&DailyTimerOwner::SetNotiDailyRunning>(this));
    }
    void Update() override { m_DailyNoti.CountingCdTime(); }
    // Gaining focus reads the timer back from the store instead of trusting the value in memory,
    // so time spent away is taken off. Losing focus has to save first, or that read would find
    // older values.
    void OnApplicationFocus(bool focused) override {
        if (focused) {
            m_DailyNoti.Awake();
        } else {
            m_DailyNoti.Save();
        }
    }
    // The flag is ignored, so the timer is saved on entering a pause and on leaving it alike.
    void OnApplicationPause(bool) override { m_DailyNoti.Save(); }
    void OnApplicationQuit() override { m_DailyNoti.Save(); }

    // Closes the loop: a time-out starts the next full day, which also schedules the next
    // reminder. It runs from a frame's counting or from the restore on focus, whichever finds the
    // countdown over.
    void SetNotiDailyTimeout() { m_DailyNoti.BeginCoolDown(); }
    // Running ticks need no reaction here; the empty handler just gives that event a listener.
    void SetNotiDailyRunning() {}

    game::CoolDown m_DailyNoti;
};

class NotificationTest : public testutil::GameTest {
  protected:
    // A start of the game: the root with the bus, the notification manager, the timer's owner; the
    // platform then hands the game focus.
    void StartGame() {
        CreateRoot();
        NotificationManager::Instance();
        engine::GameObject::Create("GameManager")->AddComponent<DailyTimerOwner>();
        // Focus comes last, once the owner is listening. A countdown that ended while the game was
        // closed is therefore caught here, before any frame runs.
        engine::Engine::SendFocus(true);
    }
    // Frames with the wall clock moving alike.
    void Play(int frames, float dt = 0.5f) {
        // The clock moves before the step, so code inside the frame already sees the new time.
        // That is why a reminder made in the last frame played has a scheduling time equal to the
        // clock's current ticks.
        for (int i = 0; i < frames; ++i) {
            clock_.Advance(dt);
            engine::Engine::Step(dt);
        }
    }
    // Returns a reference to the manager's own list, so an element taken from it should not be
    // held across a call that may schedule more.
    static const std::vector<NotificationManager::Notification>& Scheduled() {
        return NotificationManager::Instance()->Scheduled();
    }
    // Seconds from now to a notification's fire time.
    double FiresIn(const NotificationManager::Notification& n) const {
        // The subtraction is done on whole ticks and only the difference becomes a double, since a
        // full tick count is too large for a double to hold exactly. At 1e7 ticks a second, a day
        // is 8.64e11 ticks, which fits.
        return static_cast<double>(n.fireTimeUtcTicks - clock_.Ticks()) / 1e7;
    }
};

TEST_F(NotificationTest, TheChannelIsRegisteredWhenTheManagerIsCreated) {
    CreateRoot();
    NotificationManager* manager = NotificationManager::Instance();
    ASSERT_EQ(manager->Channels().size(), 1u);
    const NotificationManager::Channel& channel = manager->Channels()[0];
    EXPECT_EQ(channel.id, "Default Channel");
    EXPECT_EQ(channel.name, "Default Noti Channel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(channel.importance, NotificationManager::Importance::HIGH);
    // Pins the number behind the name, so reordering the enum would be noticed.
    EXPECT_EQ(static_cast<int>(channel.importance), 4);
    EXPECT_TRUE(log_.Contains("Notification channel registered: \"Default Channel\""));
    EXPECT_EQ(manager->LedgerPath(), dir_ / "notifications.json");
}

TEST_F(NotificationTest, AFreshInstallSchedulesExactlyOneReminderADayAfterTheFirstFrame) {
    StartGame();
    // On an empty store the restore on focus schedules nothing; the first counted frame does.
    EXPECT_TRUE(Scheduled().empty());
    Play(1);
    ASSERT_EQ(Scheduled().size(), 1u);
    const NotificationManager::Notification& n = Scheduled()[0];
    EXPECT_EQ(n.title, "Lurkabout");
    EXPECT_EQ(n.text, kReminder);
    EXPECT_EQ(n.channel, "Default Channel");
    EXPECT_EQ(n.smallIcon, "icon");
    EXPECT_EQ(n.largeIcon, "icon_0");
    // Exact equality works because the clock has not moved since the frame that scheduled the
    // reminder.
    EXPECT_DOUBLE_EQ(FiresIn(n), kDay);
    EXPECT_EQ(n.scheduledAtUtcTicks, clock_.Ticks());
    EXPECT_TRUE(log_.Contains(
        "Notification scheduled: \"Lurkabout\" / \"Let's do KIVO escape together!!!\" in 86400 s"));

    // 200 frames of 0.5 s are only 100 s, far inside the day, so a second entry would mean the
    // time-out fired again.
    Play(200);
    EXPECT_EQ(Scheduled().size(), 1u);

    // The ledger on disk says the same.
    const auto ledger = nlohmann::json::parse(testutil::ReadFile(dir_ / "notifications.json"));
    ASSERT_EQ(ledger["scheduled"].size(), 1u);
    EXPECT_EQ(ledger["scheduled"][0]["text"], kReminder);
    EXPECT_EQ(ledger["channels"][0]["id"], "Default Channel");
}

TEST_F(NotificationTest, ReopeningWithinTheDaySchedulesNothingNew) {
    StartGame();
    Play(10);
    ASSERT_EQ(Scheduled().size(), 1u);
    Restart();
    clock_.Advance(3600);
    StartGame();
    Play(10);
    // The one entry is the reminder from the first run, read back from the ledger.
    EXPECT_EQ(Scheduled().size(), 1u);
    // The countdown went on while the game was closed.
    const auto* owner = engine::FindObjectOfType<DailyTimerOwner>();
    // The first frame only starts the countdown, so 9 of the first 10 frames count: 86400 - 4.5 -
    // 3600 - 5 = 82790.5 s left.
    EXPECT_NEAR(owner->m_DailyNoti.GetCdTimeByDigits(), kDay - 9 * 0.5 - 3600 - 10 * 0.5, 1e-3);
}

TEST_F(NotificationTest, ReopeningAfterTwoDaysSchedulesOneReminderADayAfterFocusReturns) {
    StartGame();
    Play(10);
    Restart();
    clock_.Advance(2 * kDay);

    // Created before focus comes: the restore's time-out reaches nobody yet.
    CreateRoot();
    NotificationManager::Instance();
    engine::GameObject::Create("GameManager")->AddComponent<DailyTimerOwner>();
    // Frames alone do not bring the missed time-out back, so the count stays at the one reminder
    // from the first run.
    Play(5);
    EXPECT_EQ(Scheduled().size(), 1u);

    engine::Engine::SendFocus(true);
    // Checked with no frame in between: the restore on focus raises the time-out again, now with a
    // listener. The new day runs from this moment, not from when the old countdown ended.
    ASSERT_EQ(Scheduled().size(), 2u);
    EXPECT_DOUBLE_EQ(FiresIn(Scheduled()[1]), kDay);
    Play(20);
    EXPECT_EQ(Scheduled().size(), 2u);
}

TEST_F(NotificationTest, ACountdownThatEndsWhileTheGameRunsSchedulesTheNextAtThatMoment) {
    StartGame();
    Play(1);
    ASSERT_EQ(Scheduled().size(), 1u);
    // Leave the game running a whole day: big frames, the clock alike.
    Play(86400 / 600, 600.0f);
    // Two short frames carry the timer past zero if it is not there yet. They add 1 s in total,
    // which is the tolerance used below.
    Play(2, 0.5f);
    ASSERT_EQ(Scheduled().size(), 2u);
    EXPECT_NEAR(FiresIn(Scheduled()[1]), kDay, 1.0);
    EXPECT_NEAR(
        static_cast<double>(Scheduled()[1].scheduledAtUtcTicks - Scheduled()[0].scheduledAtUtcTicks) / 1e7,
        kDay, 1.0);
}

TEST_F(NotificationTest, ADamagedDailyTimerInTheStoreStartsAFreshCountdown) {
    // Both values are damaged before StartGame because the timer reads the store as soon as its
    // owner is created.
    Store().SetString(ConfigKeys::m_DailyNotiCdTime, "garbage");
    Store().SetString(ConfigKeys::m_DailyNotiCdTimeMax, "-8584567890123456789");
    StartGame();
    Play(1);
    ASSERT_EQ(Scheduled().size(), 1u);
    EXPECT_DOUBLE_EQ(FiresIn(Scheduled()[0]), kDay);
}

TEST_F(NotificationTest, TheLedgerKeepsEarlierRemindersAcrossRestartsAndOneChannel) {
    StartGame();
    Play(1);
    Restart();
    clock_.Advance(3 * kDay);
    StartGame();
    Play(1);
    NotificationManager* manager = NotificationManager::Instance();
    // The channel is in the ledger and is registered again at the second start, yet it must not
    // appear twice.
    EXPECT_EQ(manager->Channels().size(), 1u);
    ASSERT_EQ(manager->Scheduled().size(), 2u);
    EXPECT_EQ(manager->Scheduled()[0].id, 1);
    // Ids carry on from those in the ledger instead of starting over at 1.
    EXPECT_EQ(manager->Scheduled()[1].id, 2);
    EXPECT_EQ(manager->Scheduled()[0].text, kReminder);

    std::vector<NotificationManager::Channel> channels;
    std::vector<NotificationManager::Notification> scheduled;
    NotificationManager::ReadLedger(manager->LedgerPath(), channels, scheduled);
    EXPECT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[1].fireTimeUtcTicks, manager->Scheduled()[1].fireTimeUtcTicks);
    EXPECT_EQ(scheduled[1].fireTimeLocal, manager->Scheduled()[1].fireTimeLocal);
}

TEST_F(NotificationTest, ADamagedLedgerIsReplacedAndTheGameGoesOn) {
    // Written before the start, since the manager reads the ledger when it is created.
    testutil::WriteFile(dir_ / "notifications.json", "{not a ledger");
    StartGame();
    Play(1);
    EXPECT_TRUE(log_.Contains("Notification ledger is damaged"));
    EXPECT_EQ(log_.LevelOf("Notification ledger is damaged"), engine::LogLevel::Warning);
    EXPECT_EQ(Scheduled().size(), 1u);
    // With exceptions switched off, parse returns a discarded value for bad text, so this shows
    // that valid JSON has replaced the damaged file.
    EXPECT_FALSE(nlohmann::json::parse(testutil::ReadFile(dir_ / "notifications.json"), nullptr, false)
                     .is_discarded());
}

// A number the ledger cannot hold is damage, found before it is converted (1e30 into 64 bits is undefined,
// and wrote INT64_MIN back); so is nesting past the reader's depth.
TEST_F(NotificationTest, ANumberOutOfItsRangeOrDeepNestingIsADamagedLedger) {
    const std::string entry = R"({"id":1,"channel":"Default Channel","title":"Lurkabout","text":"x",)"
                              R"("fireTimeLocal":"2030-01-01T00:00:00",)";
    // Each row breaks one rule: a moment too large, negative or fractional, an id at the int
    // maximum or far below its range, an importance too large for its type, and 20000 nested
    // arrays.
    const std::vector<std::string> ledgers = {
        R"({"channels":[],"scheduled":[)" + entry + R"("fireTimeUtcTicks":1e30,"scheduledAtUtcTicks":0}]})",
        R"({"channels":[],"scheduled":[)" + entry + R"("fireTimeUtcTicks":-1,"scheduledAtUtcTicks":0}]})",
        R"({"channels":[],"scheduled":[)" + entry + R"("fireTimeUtcTicks":0,"scheduledAtUtcTicks":2.5}]})",
        R"({"channels":[],"scheduled":[{"id":2147483647}]})",
        R"({"channels":[],"scheduled":[{"id":-1e300}]})",
        R"({"channels":[{"id":"Default Channel","importance":1e10}],"scheduled":[]})",
        R"({"channels":[],"scheduled":[)" + std::string(20000, '[') + std::string(20000, ']') + "]}",
    };
    for (const std::string& ledger : ledgers) {
        // Cut to 120 characters because the nested row is over 40000 long.
        SCOPED_TRACE(ledger.substr(0, 120));
        testutil::WriteFile(dir_ / "notifications.json", ledger);
        std::vector<NotificationManager::Channel> channels;
        std::vector<NotificationManager::Notification> scheduled;
        // Cleared for each row, so the count of 1 below belongs to that ledger alone.
        log_.Clear();
        NotificationManager::ReadLedger(dir_ / "notifications.json", channels, scheduled);
        EXPECT_TRUE(channels.empty());
        EXPECT_TRUE(scheduled.empty());
        EXPECT_EQ(log_.Count("Notification ledger is damaged"), 1);
    }
    // The largest moment and id that are in range still read.
    testutil::WriteFile(dir_ / "notifications.json",
                        R"({"channels":[],"scheduled":[{"id":2147483646,"fireTimeUtcTicks":3155378975999999999,)"
                        R"("scheduledAtUtcTicks":3.0}]})");
    std::vector<NotificationManager::Channel> channels;
    std::vector<NotificationManager::Notification> scheduled;
    NotificationManager::ReadLedger(dir_ / "notifications.json", channels, scheduled);
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].id, 2147483646);
    // This value is beyond what a double holds exactly, so equality also shows it is read as an
    // integer throughout.
    EXPECT_EQ(scheduled[0].fireTimeUtcTicks, 3155378975999999999);
    // 3.0 is accepted because it is whole, unlike the 2.5 above. The entry also has no title, text
    // or channel, and their absence is not damage.
    EXPECT_EQ(scheduled[0].scheduledAtUtcTicks, 3);
}

TEST_F(NotificationTest, AKindWithoutATextIsNotScheduled) {
    CreateRoot();
    NotificationManager* manager = NotificationManager::Instance();
    // No timer owner exists in this test, so nothing has registered a text for the daily kind.
    manager->SendNoti(60, CdType::NOTI_DAILY);
    EXPECT_TRUE(manager->Scheduled().empty());
    EXPECT_TRUE(log_.Contains("has no text"));
}

TEST_F(NotificationTest, TheLedgerKeepsOnlyTheNewestEntries) {
    CreateRoot();
    NotificationManager* manager = NotificationManager::Instance();
    manager->m_NotiDict[CdType::NOTI_DAILY] = kReminder;
    for (std::size_t i = 0; i < NotificationManager::kLedgerLimit + 5; ++i) {
        manager->SendNoti(60, CdType::NOTI_DAILY);
    }
    ASSERT_EQ(manager->Scheduled().size(), NotificationManager::kLedgerLimit);
    // Five more than the limit are sent, so ids 1 to 5 drop off the front. The remaining entries
    // keep their ids and are not renumbered.
    EXPECT_EQ(manager->Scheduled().front().id, 6);
    EXPECT_EQ(manager->Scheduled().back().id, static_cast<int>(NotificationManager::kLedgerLimit + 5));
}

TEST_F(NotificationTest, WithAMemoryOnlyStoreTheLedgerStaysInMemory) {
    // The store is reopened before the manager is created, so the manager starts out with no
    // ledger path.
    engine::SettingsStore::Open({});
    CreateRoot();
    NotificationManager* manager = NotificationManager::Instance();
    manager->m_NotiDict[CdType::NOTI_DAILY] = kReminder;
    manager->SendNoti(60, CdType::NOTI_DAILY);
    EXPECT_TRUE(manager->LedgerPath().empty());
    EXPECT_EQ(manager->Scheduled().size(), 1u);
}

TEST_F(NotificationTest, TheFireTimeIsShownInTheDevicesZone) {
    const char* previous = std::getenv("TZ");
    // Copied before setenv, which may overwrite or release the storage that getenv points to.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library's local-time functions pick up the changed variable.
    tzset();
    CreateRoot();
    NotificationManager* manager = NotificationManager::Instance();
    manager->m_NotiDict[CdType::NOTI_DAILY] = kReminder;
    manager->SendNoti(3600, CdType::NOTI_DAILY);
    // 2025-03-01 09:30:00 UTC plus one hour.
    EXPECT_EQ(manager->Scheduled().back().fireTimeLocal, "2025-03-01T10:30:00");
    // An unset variable differs from one set to some value, so it is removed again if it was
    // absent. The check above is an EXPECT, which lets a failing test still reach this and leave
    // the zone as it was for later tests.
    if (previous != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
