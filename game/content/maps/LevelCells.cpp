#include "game/content/maps/LevelCells.h"

#include <cmath>

namespace game::content {
namespace {

// A double-length number: hi + lo exactly.
struct DoubleLength {
    double hi, lo;
};

// The exact product, by Dekker's split (no fused multiply-add, so it is the same on every machine).
DoubleLength Product(double x, double y) {
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    const double xx = x * kSplit, x1 = xx - (xx - x), x2 = x - x1;
    const double yy = y * kSplit, y1 = yy - (yy - y), y2 = y - y1;
    const double z = x * y;
    return {z, (((x1 * y1 - z) + x1 * y2) + x2 * y1) + x2 * y2};
}

// The exact sum of a and b, |a| ≥ |b|.
DoubleLength FastSum(double a, double b) {
    const double x = a + b;
    return {x, b - (x - a)};
}

}  // namespace

std::string_view TileName(Tile t) {
    static constexpr std::array<std::string_view, kTileKinds> kNames{
        "floor", "raised", "ramp_n", "ramp_e", "ramp_s", "ramp_w", "wall", "hole", "water", "lava"};
    return kNames[static_cast<std::size_t>(t)];
}

Cell Uphill(Tile t) {
    switch (t) {
        case Tile::RampN:
            return {0, -1};
        case Tile::RampE:
            return {1, 0};
        case Tile::RampS:
            return {0, 1};
        case Tile::RampW:
            return {-1, 0};
        default:
            return {0, 0};
    }
}

double Hypot(double x, double y) {
    x = std::fabs(x);
    y = std::fabs(y);
    const double max = x > y ? x : y;
    if (max == 0.0 || !std::isfinite(max)) {
        return max;
    }
    int exponent = 0;
    std::frexp(max, &exponent);
    const double scale = std::ldexp(1.0, -exponent);
    double sum = 1.0, frac1 = 0.0, frac2 = 0.0;  // the 1 keeps the sum above every square; taken out below
    for (double v : {x * scale, y * scale}) {
        const DoubleLength square = Product(v, v);
        const DoubleLength s = FastSum(sum, square.hi);
        sum = s.hi;
        frac1 += square.lo;
        frac2 += s.lo;
    }
    double h = std::sqrt(sum - 1.0 + (frac1 + frac2));
    const DoubleLength square = Product(-h, h);
    const DoubleLength s = FastSum(sum, square.hi);
    frac1 += square.lo;
    frac2 += s.lo;
    h += (s.hi - 1.0 + (frac1 + frac2)) / (2.0 * h);
    return h / scale;
}

}  // namespace game::content
