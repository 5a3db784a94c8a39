/*
 * Each draw comes down to Next32, which tempers one word of the state and has Twist renew the
 * whole state once its words are used up. Seeding spreads the seed's one or two words over that
 * state. There is one sequence for all callers, so adding, dropping or reordering a draw shifts
 * each later one.
 */
#include "game/content/maps/LevelRandom.h"

#include <bit>

#include "engine/runtime/Contract.h"

namespace game::content {
namespace {
constexpr int kM = 397;
constexpr std::uint32_t kMatrixA = 0x9908b0dfU;
constexpr std::uint32_t kUpperMask = 0x80000000U;
constexpr std::uint32_t kLowerMask = 0x7fffffffU;
}  // namespace

LevelRandom::LevelRandom(std::uint64_t seed) {
    // The high word counts only when it is not zero: seed 5 gives the key {5}, seed 2^32 gives {0,
    // 1}. The key's length changes the mixing, so a padding zero would start another stream.
    const std::uint32_t key[2] = {static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    SeedArray(key, key[1] != 0 ? 2 : 1);
}

void LevelRandom::SeedWord(std::uint32_t s) {
    mt_[0] = s;
    for (int i = 1; i < kN; ++i) {
        mt_[i] = 1812433253U * (mt_[i - 1] ^ (mt_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    }
    // Marks the words as used up, so the first draw twists before it reads.
    index_ = kN;
}

void LevelRandom::SeedArray(const std::uint32_t* key, std::size_t length) {
    SeedWord(19650218U);
    std::size_t i = 1, j = 0;
    for (std::size_t k = kN > length ? kN : length; k > 0; --k) {
        mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1664525U)) + key[j] +
                 static_cast<std::uint32_t>(j);
        ++i;
        ++j;
        if (i >= kN) {
            mt_[0] = mt_[kN - 1];
            i = 1;
        }
        if (j >= length) {
            j = 0;
        }
    }
    for (std::size_t k = kN - 1; k > 0; --k) {
        mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1566083941U)) - static_cast<std::uint32_t>(i);
        ++i;
        if (i >= kN) {
            mt_[0] = mt_[kN - 1];
            i = 1;
        }
    }
    mt_[0] = 0x80000000U;  // the top bit set: the state is never all zero
}

void LevelRandom::Twist() {
    // Works in place: from k = 227 on, (k + 397) % 624 reads words this same pass has already
    // rewritten, so the order matters.
    for (int k = 0; k < kN; ++k) {
        const std::uint32_t y = (mt_[k] & kUpperMask) | (mt_[(k + 1) % kN] & kLowerMask);
        mt_[k] = mt_[(k + kM) % kN] ^ (y >> 1) ^ ((y & 1U) != 0 ? kMatrixA : 0U);
    }
    index_ = 0;
}

std::uint32_t LevelRandom::Next32() {
    if (index_ >= kN) {
        Twist();
    }
    std::uint32_t y = mt_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}

double LevelRandom::Random() {
    // Takes two words, the high part first: 27 bits and 26 bits make a 53-bit whole number, scaled
    // by 2^-53, so 1 is never reached.
    const std::uint32_t a = Next32() >> 5, b = Next32() >> 6;
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

std::uint32_t LevelRandom::Bits(int bits) {
    LURK_EXPECT(bits >= 1 && bits <= 32, "random bits are drawn 1 to 32 at a time");
    return bits < 1 ? 0 : Next32() >> (32 - (bits > 32 ? 32 : bits));
}

std::uint32_t LevelRandom::Below(std::size_t n) {
    LURK_EXPECT(n >= 1 && n <= 0xffffffffU, "a random whole number below 0, or beyond 32 bits");
    if (n == 0) {
        return 0;
    }
    // For n = 5 this draws 3 bits and redraws 5, 6 and 7, which keeps the odds even. How many
    // words a call uses therefore varies.
    const int bits = std::bit_width(static_cast<std::uint32_t>(n));
    std::uint32_t r = Bits(bits);
    while (r >= n) {
        r = Bits(bits);
    }
    return r;
}

int LevelRandom::RandInt(int low, int high) {
    LURK_EXPECT(low <= high, "an empty range for a random whole number");
    return low + static_cast<int>(Below(static_cast<std::size_t>(high - low) + 1));
}

double LevelRandom::Uniform(double low, double high) {
    return low + (high - low) * Random();
}

}  // namespace game::content
