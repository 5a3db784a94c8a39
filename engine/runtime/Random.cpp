/*
 * Draws every value from one shared generator with a fixed starting seed, so a run repeats only if
 * the seed and the order of draws stay the same.
 */
#include "engine/runtime/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Gen() {
    static std::mt19937 gen(0x1u);
    return gen;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    Gen().seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    // An empty range returns without using up a draw.
    if (maxExclusive <= min) {
        return min;
    }
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(Gen());
}

float Random::Range(float min, float max) {
    if (max <= min) {
        return min;
    }
    // The distribution excludes its upper bound, so the bound moves to the next float above max.
    std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
    return d(Gen());
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

// Draws from the enclosing cube until a point falls inside, which keeps the points uniform but
// makes the number of draws vary.
Vec3 Random::insideUnitSphere() {
    for (;;) {
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

}  // namespace engine
