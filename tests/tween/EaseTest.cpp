// Eases: the sample table, exact ends, names.
#include <gtest/gtest.h>

#include <array>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// Compares ease curves with values worked out by hand, then checks properties that hold across the
// curves: fixed ends, overshoot, the flash wave and names that convert both ways. Table rows pair
// an ease and its parameters with five expected values at evenly spaced times. The flash eases get
// tests of their own, because their end value depends on the number of flashes.
struct EaseRow {
    Ease ease;
    EaseParams params;
    std::array<float, 5> at;  // t = 0, .25, .5, .75, 1
};

constexpr float kS = 1.70158f;
float OutBackAt(float t) {
    return 1 + (kS + 1) * (t - 1) * (t - 1) * (t - 1) + kS * (t - 1) * (t - 1);
}

TEST(EaseTest, MatchesTheSampleTable) {
    // A flash count splits the time into that many legs, rising and falling in turn. With 3
    // flashes, t = 0.5 is 1.5 legs in, halfway down the second, so 0.5; t = 0.75 is 2.25 legs in,
    // a quarter up the third, so 0.25.
    const EaseRow rows[] = {
        {Ease::Linear, {}, {0, .25f, .5f, .75f, 1}},
        {Ease::InQuad, {}, {0, .0625f, .25f, .5625f, 1}},
        {Ease::OutQuad, {}, {0, .4375f, .75f, .9375f, 1}},
        {Ease::InOutQuad, {}, {0, .125f, .5f, .875f, 1}},
        {Ease::InBack, {}, {0, -.0641f, -.0877f, .1826f, 1}},
        {Ease::OutBack, {}, {0, OutBackAt(.25f), OutBackAt(.5f), OutBackAt(.75f), 1}},
        {Ease::Flash, {}, {0, .25f, .5f, .75f, 1}},
        {Ease::Flash, EaseParams::Flash(2), {0, .5f, 1, .5f, 0}},
        {Ease::Flash, EaseParams::Flash(3), {0, .75f, .5f, .25f, 1}},
    };
    // Must stay in the order of the columns in EaseRow::at.
    const float ts[] = {0, .25f, .5f, .75f, 1};
    for (const EaseRow& row : rows) {
        for (int i = 0; i < 5; ++i) {
            // The table is rounded to four decimals, so the tolerance has to be wider than the
            // rounding error of 0.00005.
            EXPECT_NEAR(EaseValue(row.ease, ts[i], row.params), row.at[i], 1e-4)
                << EaseName(row.ease) << " flashes " << row.params.flashes << " at t = " << ts[i];
        }
    }
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsExactlyOnOne) {
    // Walks the enum by number up to InOutFlash; an ease added after that would not be covered
    // until this bound is moved.
    for (int e = 0; e <= static_cast<int>(Ease::InOutFlash); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_EQ(EaseValue(ease, 0), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1), 1.0f) << EaseName(ease);
        // Outside [0, 1] the ends hold.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 2.0f), 1.0f) << EaseName(ease);
    }
}

TEST(EaseTest, OutBackOvershootsAndInBackDipsBelowZero) {
    float peak = 0;
    float dip = 0;
    for (int i = 0; i <= 100; ++i) {
        // The curve peaks near t = 0.58 and InBack dips near t = 0.42, so steps of 0.01 come close
        // enough for the tolerance below.
        peak = std::max(peak, EaseValue(Ease::OutBack, i / 100.0f));
        dip = std::min(dip, EaseValue(Ease::InBack, i / 100.0f));
    }
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    EXPECT_NEAR(dip, -0.1f, 0.01f);
    // A larger overshoot swings further.
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f, EaseParams::Back(3)), EaseValue(Ease::InBack, 0.3f));
}

TEST(EaseTest, FlashFlavoursEaseEachRiseAndFall) {
    // Two flashes: each rise and fall is shaped by the flavour, peaks stay at 1, the wave returns to 0.
    const EaseParams two = EaseParams::Flash(2);
    EXPECT_NEAR(EaseValue(Ease::InFlash, .25f, two), .25f, 1e-5);       // (u = .5)^2
    EXPECT_NEAR(EaseValue(Ease::OutFlash, .25f, two), .75f, 1e-5);      // .5 (2 - .5)
    EXPECT_NEAR(EaseValue(Ease::InOutFlash, .125f, two), .125f, 1e-5);  // u = .25 -> 2u^2
    for (Ease e : {Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
        // With two flashes the first rise ends at t = 0.5 and the fall ends at t = 1, whichever
        // flavour shapes them.
        EXPECT_NEAR(EaseValue(e, .5f, two), 1.0f, 1e-5) << EaseName(e);
        EXPECT_NEAR(EaseValue(e, 1.0f, two), 0.0f, 1e-5) << EaseName(e);
    }
}

TEST(EaseTest, FlashPowerWeakensOrStrengthensTheFlashesButKeepsTheEnds) {
    const float full = EaseValue(Ease::Flash, .5f, EaseParams::Flash(2));           // first peak
    const float weak = EaseValue(Ease::Flash, .5f, EaseParams::Flash(2, 0.8f));     // weakening
    const float strong = EaseValue(Ease::Flash, .5f, EaseParams::Flash(2, -0.8f));  // strengthening
    EXPECT_FLOAT_EQ(full, 1);
    EXPECT_LT(weak, full);
    EXPECT_LT(strong, full);
    // Weakening: later peaks are fainter than earlier ones; strengthening: the reverse.
    const EaseParams weak4 = EaseParams::Flash(4, 0.8f);
    // Four flashes give legs of 0.25, so the peaks lie at t = 0.25 and t = 0.75.
    EXPECT_GT(EaseValue(Ease::Flash, .25f, weak4), EaseValue(Ease::Flash, .75f, weak4));
    const EaseParams strong4 = EaseParams::Flash(4, -0.8f);
    EXPECT_LT(EaseValue(Ease::Flash, .25f, strong4), EaseValue(Ease::Flash, .75f, strong4));
    for (int n : {1, 2, 3}) {
        for (float p : {-1.0f, -0.5f, 0.5f, 1.0f}) {
            EXPECT_NEAR(EaseValue(Ease::Flash, 0, EaseParams::Flash(n, p)), 0, 1e-6);
            // An odd count ends on a rise, at 1, and an even count on a fall, at 0, whatever the
            // power.
            EXPECT_NEAR(EaseValue(Ease::Flash, 1, EaseParams::Flash(n, p)), n % 2 == 1 ? 1 : 0, 1e-6);
        }
    }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesGiveNothing) {
    for (int e = 0; e <= static_cast<int>(Ease::InOutFlash); ++e) {
        const Ease ease = static_cast<Ease>(e);
        // Has to be an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(EaseFromName(EaseName(ease)).has_value());
        EXPECT_EQ(*EaseFromName(EaseName(ease)), ease);
    }
    EXPECT_EQ(EaseFromName("Flash"), Ease::Flash);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    // Names must match exactly, so wrong case and a trailing space are refused too.
    for (const char* bad : {"", "flash", "OutQuad ", "Bounce"}) {
        EXPECT_FALSE(EaseFromName(bad).has_value()) << bad;
    }
}

}  // namespace
