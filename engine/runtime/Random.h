#pragma once
// The one seedable source of random draws.
#include <cstdint>

#include "engine/runtime/Math.h"

namespace engine {

class Random {
  public:
    static void InitState(std::uint32_t seed);
    // Integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Float in [min, max].
    static float Range(float min, float max);
    // Float in [0, 1].
    static float value();
    // Point inside the unit sphere / circle.
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();
};

}  // namespace engine
