// The level generator's random stream and distances are Python's to the last bit: the shipped maps were laid
// out by the generator's first, Python version, and every draw or comparison that differs moves a level.
// The expected values below are what Python 3's random.Random(seed) and math.hypot give.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/content/maps/LevelCells.h"
#include "game/content/maps/LevelRandom.h"

namespace {

using game::content::Hypot;
using game::content::LevelRandom;

struct StreamCase {
    std::uint64_t seed;
    std::vector<std::uint32_t> words;  // getrandbits(32) three times
    double random;                     // random()
    std::vector<std::uint32_t> below;  // _randbelow(1), (2), (3), (7), (100), (65537)
    double uniform;                    // uniform(30, 44)
    int randint;                       // randint(-2, 9)
    std::vector<int> shuffled;         // shuffle(list(range(10)))
    std::uint32_t later;               // getrandbits(32) after 1000 more: across a regeneration of the state
};

// Seeds of one and two 32-bit words (init_by_array takes the seed's words, lowest first).
const StreamCase kStreams[] = {
    {0ull, {3626764237u, 1654615998u, 3255389356u}, 0.890243920837131, {0, 1, 2, 3, 51, 39755}, 43.5491999288824, 3,
     {5, 4, 8, 6, 0, 1, 7, 2, 3, 9}, 4119610318u},
    {1ull, {577090037u, 2444712010u, 3639700191u}, 0.8022650611681835, {0, 1, 0, 3, 97, 58915}, 36.61143341006563,
     4, {4, 8, 2, 6, 5, 9, 0, 7, 1, 3}, 4272765933u},
    {101000ull, {357885679u, 1746057611u, 182405829u}, 0.9359545589738865, {0, 0, 0, 3, 62, 32287},
     37.628510948210284, 1, {3, 7, 1, 5, 4, 2, 0, 6, 8, 9}, 800177346u},
    {5050007ull, {522275230u, 29783875u, 1432795025u}, 0.49628675824647084, {0, 0, 2, 3, 48, 27056},
     38.49268724011596, 3, {2, 1, 3, 8, 6, 0, 4, 5, 7, 9}, 3600159662u},
    {4294967295ull, {2728839433u, 2661025012u, 872737089u}, 0.21534345751528883, {0, 1, 1, 5, 88, 36655},
     34.97119291547013, 5, {5, 9, 0, 2, 7, 8, 4, 3, 1, 6}, 382807802u},
    {4294967296ull, {485306839u, 1508871100u, 1794561286u}, 0.9347212762883035, {0, 1, 2, 3, 1, 18099},
     31.060832317608774, 4, {1, 2, 0, 4, 6, 3, 7, 9, 5, 8}, 2340927610u},
    {9007199254753337ull, {2097896471u, 1650826520u, 2946338695u}, 0.1543944292182199, {0, 0, 2, 2, 8, 8497},
     38.729891515391586, 7, {8, 6, 4, 1, 2, 0, 3, 9, 5, 7}, 3432234088u},
};

TEST(LevelRandom, DrawsWhatPythonsRandomDrawsFromTheSameSeed) {
    for (const StreamCase& c : kStreams) {
        SCOPED_TRACE(c.seed);
        LevelRandom r(c.seed);
        for (std::uint32_t w : c.words) {
            EXPECT_EQ(r.Bits(32), w);
        }
        EXPECT_EQ(r.Random(), c.random);
        const std::size_t ns[] = {1, 2, 3, 7, 100, 65537};
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(r.Below(ns[i]), c.below[i]) << "below " << ns[i];
        }
        EXPECT_EQ(r.Uniform(30, 44), c.uniform);
        EXPECT_EQ(r.RandInt(-2, 9), c.randint);
        std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        r.Shuffle(v);
        EXPECT_EQ(v, c.shuffled);
        for (int i = 0; i < 1000; ++i) {
            r.Next32();
        }
        EXPECT_EQ(r.Next32(), c.later);
    }
}

TEST(LevelRandom, DrawsBelowABoundByRejectionFromJustEnoughBits) {
    // _randbelow(5) takes 3 bits a try and throws away 5, 6 and 7: it uses the words' top bits in order.
    LevelRandom words(42), draws(42);
    for (int i = 0; i < 200; ++i) {
        std::uint32_t r = words.Next32() >> 29;
        while (r >= 5) {
            r = words.Next32() >> 29;
        }
        ASSERT_EQ(draws.Below(5), r);
    }
}

// Where a plain square root of the sum of squares, or the C library's hypot, is an ulp away from Python's.
TEST(LevelHypot, IsPythonsHypotToTheLastBit) {
    const double cases[][3] = {
        {0.34999999999999964, 0.34999999999999964, 0.4949747468305828},
        {0.34999999999999964, 0.6500000000000004, 0.7382411530116701},
        {0.34999999999999964, 2.3499999999999996, 2.375920874103344},
        {3.65, 1.65, 4.0056210504739465},
        {2.0, 3.0, 3.605551275463989},
        {-3.0, 4.0, 5.0},
        {0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hypot(c[0], c[1]), c[2]) << c[0] << ", " << c[1];
        EXPECT_EQ(Hypot(c[1], c[0]), c[2]) << c[1] << ", " << c[0];
    }
}

}  // namespace
