// Clock texts of a number of seconds.
#include <gtest/gtest.h>

#include "game/profile/Helper.h"

namespace {

using game::Helper;

// The leading unit is never wrapped and fractions are cut, not rounded: type 2 turns 7200 s into
// 120:00 and 59.9 s into 00:59. Type 4 splits 93784 s into 86400 + 7200 + 180 + 4, giving
// 01D:02H:03M:04S.
TEST(Helper, ConvertsSecondsToEachClockFormat) {
    struct Case {
        int type;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {2, 65, "01:05"},
        {2, 5, "00:05"},
        {2, 600, "10:00"},
        {2, 59.9, "00:59"},
        {2, 7200, "120:00"},
        {3, 3725, "01:02:05"},
        {3, 0, "00:00:00"},
        {3, 86400, "24:00:00"},
        {3, 359999, "99:59:59"},
        {3, 360000, "100:00:00"},
        {4, 93784, "01D:02H:03M:04S"},
        {4, 0, "00D:00H:00M:00S"},
        {4, 863999, "09D:23H:59M:59S"},
        {4, 864000, "10D:00H:00M:00S"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Helper::ConvertSecondsToDateTimeFormat(c.type, c.seconds), c.text)
            << "type " << c.type << ", " << c.seconds << " s";
    }
}

// Types on both sides of 2 to 4 must give an empty optional, which differs from an empty text.
TEST(Helper, OtherTypesGiveNothing) {
    for (int type : {-1, 0, 1, 5, 100}) {
        EXPECT_FALSE(Helper::ConvertSecondsToDateTimeFormat(type, 100).has_value()) << type;
    }
}

}  // namespace
