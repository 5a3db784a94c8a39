// The days won of the day's level: the streak the home screen shows, what a win stores, that a win of the
// day's level never moves the level to play next, and a damaged stored value set aside as a damaged profile
// is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProfileHarness.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/profile/DailyProgress.h"
#include "game/profile/ProfileBoot.h"
#include "game/profile/ProfileManager.h"

namespace {

using game::CalendarDate;
using game::ConfigKeys;
using game::DailyProgress;
using game::ProfileManager;

CalendarDate Day(const char* text) {
    return *CalendarDate::Parse(text);
}

class DailyProgressTest : public testutil::GameTest {
  protected:
    void Boot() {
        CreateRoot();
        game::CreateProfileManagers();
    }
    std::string Stored() { return Store().GetString(ConfigKeys::Daily); }
};

TEST_F(DailyProgressTest, DaysWonInARowMakeTheStreakAndAMissedDayStartsItAgain) {
    DailyProgress d;
    EXPECT_EQ(d.StreakOn(Day("2027-01-04")), 0);
    EXPECT_FALSE(d.WonOn(Day("2027-01-04")));
    struct Step {
        const char* won;
        int streak;  // stored after the win
    };
    for (const Step& s : {Step{"2027-01-04", 1}, Step{"2027-01-05", 2}, Step{"2027-01-05", 2},
                          Step{"2027-01-06", 3}, Step{"2027-01-02", 3},  // an earlier day changes nothing
                          Step{"2027-01-08", 1}, Step{"2027-01-09", 2}, Step{"2027-02-28", 1},
                          Step{"2027-03-01", 2}}) {
        d.Won(Day(s.won));
        EXPECT_EQ(d.streak(), s.streak) << s.won;
    }
    EXPECT_EQ(d.last(), Day("2027-03-01"));
    EXPECT_EQ(Stored(), R"({"last":"2027-03-01","streak":2})");
    // Shown: today, and yesterday's until today is played; gone once a day is missed.
    EXPECT_TRUE(d.WonOn(Day("2027-03-01")));
    EXPECT_FALSE(d.WonOn(Day("2027-03-02")));
    EXPECT_EQ(d.StreakOn(Day("2027-03-01")), 2);
    EXPECT_EQ(d.StreakOn(Day("2027-03-02")), 2);
    EXPECT_EQ(d.StreakOn(Day("2027-03-03")), 0);
    EXPECT_EQ(d.StreakOn(Day("2027-02-27")), 0);
}

TEST_F(DailyProgressTest, WinningTheDaysLevelCountsTheDayAndLeavesTheLevelToPlayNext) {
    Boot();
    ProfileManager::SetLevel(7);
    ProfileManager::BeginDaily(Day("2027-01-04"), 23);
    ASSERT_NE(ProfileManager::PlayingDaily(), nullptr);
    EXPECT_EQ(ProfileManager::PlayingDaily()->rulesLevel, 23);
    const std::string profile = Store().GetString(ConfigKeys::SuperFetch);
    game::EventManager::CallEvent(game::GameEvent::CHAR_WIN);
    EXPECT_EQ(ProfileManager::GetLevel(), 7);
    EXPECT_EQ(Store().GetString(ConfigKeys::SuperFetch), profile);
    EXPECT_TRUE(ProfileManager::Daily().WonOn(Day("2027-01-04")));
    EXPECT_EQ(Stored(), R"({"last":"2027-01-04","streak":1})");

    // Back on the profile's level, a win moves it on and counts no day.
    ProfileManager::EndDaily();
    game::EventManager::CallEvent(game::GameEvent::CHAR_WIN);
    EXPECT_EQ(ProfileManager::GetLevel(), 8);
    EXPECT_EQ(ProfileManager::Daily().streak(), 1);

    // What was won is read again at the next start.
    Restart();
    Boot();
    EXPECT_EQ(ProfileManager::Daily().last(), Day("2027-01-04"));
    EXPECT_EQ(ProfileManager::Daily().streak(), 1);
    EXPECT_EQ(ProfileManager::PlayingDaily(), nullptr);
}

class DamagedDailyTest : public DailyProgressTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedDailyTest, IsKeptAsideAndTheDaysWonStartAgain) {
    Store().SetString(ConfigKeys::Daily, GetParam());
    Store().Save();
    Boot();
    EXPECT_FALSE(Store().HasKey(ConfigKeys::Daily));
    const std::vector<std::string> kept = Store().KeysWithPrefix(ConfigKeys::DailyCorrupt);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind("Daily.corrupt.20250301-093000", 0), 0u) << kept[0];
    EXPECT_EQ(Store().GetString(kept[0]), GetParam());
    EXPECT_EQ(log_.Count("the stored days won cannot be read"), 1);
    EXPECT_EQ(ProfileManager::Daily().streak(), 0);
    // The profile itself is untouched by it.
    EXPECT_EQ(log_.Count("the stored profile cannot be read"), 0);
    // A win afterwards stores a good value, and the kept one stays for recovery.
    ProfileManager::Daily().Won(Day("2027-01-04"));
    Restart();
    Boot();
    EXPECT_EQ(ProfileManager::Daily().streak(), 1);
    EXPECT_EQ(Store().KeysWithPrefix(ConfigKeys::DailyCorrupt).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Texts, DamagedDailyTest,
                         ::testing::Values("not json", "[]", R"({"last":"2027-01-04"})",
                                           R"({"last":"2027-02-30","streak":2})", R"({"last":20270104,"streak":2})",
                                           R"({"last":"2027-01-04","streak":0})",
                                           R"({"last":"2027-01-04","streak":"3"})",
                                           R"({"last":"2027-01-04","streak":1.5})",
                                           R"({"last":"2027-01-04","streak":99999999999})", ""));

TEST_F(DailyProgressTest, AnIntegerUnderTheKeyIsDamageToo) {
    Store().SetInt(ConfigKeys::Daily, 3);
    Boot();
    EXPECT_FALSE(Store().HasKey(ConfigKeys::Daily));
    EXPECT_EQ(Store().KeysWithPrefix(ConfigKeys::DailyCorrupt).size(), 1u);
}

}  // namespace
