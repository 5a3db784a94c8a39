#pragma once
// The level generator's random stream: a Mersenne Twister (MT19937) seeded from an integer through
// init_by_array, and the draws built on it, each exactly as the Python generator that made the first maps
// drew them (Python's `random` module). The same seed gives the same numbers on every device, so a level
// laid out from a row and a seed is the same everywhere.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/runtime/Contract.h"

namespace game::content {

class LevelRandom {
  public:
    // Seeded as Python's random.Random(seed) is for a non-negative integer: the seed's 32-bit words, lowest
    // first (one word for 0), through init_by_array.
    explicit LevelRandom(std::uint64_t seed);

    // The next 32 raw bits (genrand_uint32).
    std::uint32_t Next32();
    // A double in [0, 1) from 53 random bits: random().
    double Random();
    // The top `bits` bits of the next word, 1…32: getrandbits(bits).
    std::uint32_t Bits(int bits);
    // A whole number in [0, n), n ≥ 1, drawn by rejection from just enough bits: _randbelow(n).
    std::uint32_t Below(std::size_t n);
    // A whole number in [low, high]: randint(low, high).
    int RandInt(int low, int high);
    // low + (high − low) × Random(): uniform(low, high).
    double Uniform(double low, double high);

    // One element of a non-empty list: choice(list).
    template <class T>
    const T& Choice(const std::vector<T>& items) {
        LURK_EXPECT(!items.empty(), "a choice from an empty list");
        return items[Below(items.size())];
    }
    // Fisher–Yates from the back, as shuffle(list) does it.
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i-- > 1;) {
            std::swap(items[i], items[Below(i + 1)]);
        }
    }

  private:
    static constexpr int kN = 624;
    void SeedWord(std::uint32_t s);
    void SeedArray(const std::uint32_t* key, std::size_t length);
    void Twist();

    std::array<std::uint32_t, kN> mt_{};
    int index_ = kN;
};

}  // namespace game::content
