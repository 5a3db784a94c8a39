// Reading the overdraw view's counts from a picture: no GL.
#include "engine/render/Overdraw.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(OverdrawTest, CountsAreTheBlueChannelAveragedOverTheFrame) {
    Picture p;
    p.width = 4;
    p.height = 2;
    p.rgba.assign(4 * 2 * 4, 0);
    const int counts[8] = {0, 1, 2, 3, 1, 1, 9, 3};
    for (int i = 0; i < 8; ++i) {
        // Red and green saturate early for the heat colours; only blue counts.
        p.rgba[i * 4 + 0] = 255;
        p.rgba[i * 4 + 1] = static_cast<std::uint8_t>(counts[i] * 8);
        p.rgba[i * 4 + 2] = static_cast<std::uint8_t>(counts[i]);
        p.rgba[i * 4 + 3] = 255;
    }
    EXPECT_EQ(OverdrawAt(p, 3, 0), 3);
    EXPECT_EQ(OverdrawAt(p, 2, 1), 9);
    EXPECT_EQ(OverdrawAt(p, 4, 0), 0) << "outside the picture";
    const OverdrawCount c = CountOverdraw(p);
    EXPECT_DOUBLE_EQ(c.perPixel, 20.0 / 8.0);
    EXPECT_EQ(c.most, 9);
    EXPECT_DOUBLE_EQ(c.threeOrMore, 3.0 / 8.0);
    EXPECT_EQ(Describe(c), "2.50 fragments a pixel, at most 9, 37.5 % of the pixels three times or more");
    EXPECT_EQ(CountOverdraw(Picture{}).perPixel, 0.0) << "an empty picture";
}
