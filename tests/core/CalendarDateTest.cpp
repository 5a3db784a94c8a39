// Calendar days as the day's level counts them: only real dates read, days count across months, years and
// leap days, and the weekday follows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "game/core/CalendarDate.h"

namespace {

using game::CalendarDate;

TEST(CalendarDate, OnlyARealDayWrittenYYYYMMDDReads) {
    struct Case {
        const char* text;
        bool reads;
    };
    for (const Case& c : {Case{"2027-01-04", true}, Case{"2028-02-29", true}, Case{"2000-02-29", true},
                          Case{"2000-01-01", true}, Case{"9999-12-31", true}, Case{"2027-02-29", false},
                          Case{"2100-02-29", false}, Case{"2027-04-31", false}, Case{"2027-13-01", false},
                          Case{"2027-00-10", false}, Case{"2027-01-00", false}, Case{"1999-12-31", false},
                          Case{"2027-1-04", false}, Case{"2027/01/04", false}, Case{"2027-01-04 ", false},
                          Case{"+027-01-04", false}, Case{"2027-01-0x", false}, Case{"", false},
                          Case{"2027-01-04T00:00", false}}) {
        EXPECT_EQ(CalendarDate::Parse(c.text).has_value(), c.reads) << c.text;
    }
    const CalendarDate d = *CalendarDate::Parse("2028-02-29");
    EXPECT_EQ(d.year, 2028);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.ToString(), "2028-02-29");
    EXPECT_EQ(d.Number(), 20280229u);
}

TEST(CalendarDate, EveryDayOfFourCenturiesCountsOnFromTheOneBefore) {
    // 1999-12-31 and on for 400 years (a whole cycle of leap rules, 2000 and 2400 leap, 2100 to 2300 not).
    CalendarDate d = CalendarDate::FromDays(CalendarDate{1999, 12, 31}.Days());
    ASSERT_EQ(d, (CalendarDate{1999, 12, 31}));
    for (int i = 0; i < 146097; ++i) {
        CalendarDate next = d;
        if (++next.day > CalendarDate::DaysInMonth(next.year, next.month)) {
            next.day = 1;
            if (++next.month > 12) {
                next.month = 1;
                ++next.year;
            }
        }
        ASSERT_EQ(d.Plus(1), next) << d.ToString();
        ASSERT_EQ(next.Days(), d.Days() + 1) << next.ToString();
        ASSERT_EQ(CalendarDate::Parse(next.ToString()), next);
        d = next;
    }
    EXPECT_EQ(d, (CalendarDate{2399, 12, 31}));
}

TEST(CalendarDate, WeekdaysAndDistancesOfKnownDays) {
    EXPECT_EQ((CalendarDate{1970, 1, 1}).Days(), 0);
    EXPECT_EQ((CalendarDate{1970, 1, 1}).Weekday(), 3);  // a Thursday
    EXPECT_EQ((CalendarDate{2027, 1, 4}).Weekday(), 0);  // a Monday
    EXPECT_EQ((CalendarDate{2027, 1, 10}).Weekday(), 6);
    EXPECT_EQ((CalendarDate{2028, 2, 29}).Weekday(), 1);
    EXPECT_EQ((CalendarDate{2028, 2, 7}).Days() - (CalendarDate{2027, 1, 4}).Days(), 399);
    EXPECT_EQ((CalendarDate{2027, 1, 4}).Plus(-5), (CalendarDate{2026, 12, 30}));
    EXPECT_LT((CalendarDate{2027, 1, 31}), (CalendarDate{2027, 2, 1}));
}

TEST(CalendarDate, TheLocalDateIsTheDeviceTimeZones) {
    // 2027-01-04 23:30 UTC is still the 4th in London and already the 5th in Tokyo (time zones written out,
    // so no zone files are needed).
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1799105400));
    const char* was = std::getenv("TZ");
    const std::string kept = was != nullptr ? was : "";
    setenv("TZ", "GMT0", 1);
    tzset();
    EXPECT_EQ(CalendarDate::Local(moment), (CalendarDate{2027, 1, 4}));
    setenv("TZ", "JST-9", 1);
    tzset();
    EXPECT_EQ(CalendarDate::Local(moment), (CalendarDate{2027, 1, 5}));
    if (was != nullptr) {
        setenv("TZ", kept.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
