#include "game/core/BigNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/runtime/FloatText.h"

namespace game {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The largest amount that has a text form: 15 significant digits (as many as the text keeps) of the last
// suffix, "zz". Negative amounts stay at exponent 0, so the most negative is that amount written out.
constexpr double kTopMantissa = 999.999999999999;
constexpr std::int64_t kTopExponent = static_cast<std::int64_t>(BigNumber::sRank.size()) - 1;
constexpr double kBottomValue = -9.99999999999999e92;

// The mantissa as its 15-digit text says: the same double the text reads back as. A mantissa that the text
// would round (0.1 + 0.2 gives 0.30000000000000004) would otherwise come back from the profile different
// from what the game held.
double Snapped(double value) {
    if (value == 0 || !std::isfinite(value)) {
        return value;
    }
    char buffer[40];
    const auto written = engine::FloatToChars(buffer, buffer + sizeof buffer, value, 15);
    double snapped = value;
    engine::FloatFromChars(buffer, written.ptr, snapped);
    return snapped;
}

// Normal form from a wide exponent, so a product of two large exponents cannot overflow on the way. The
// mantissa is snapped to what its text says, and a rounding that reaches 1000 carries into the next
// suffix (999.9999999999999K is 1M, never "1000K"). `overflow` (when given) is set when the amount is
// beyond what a text can hold; the result then saturates at the largest (or most negative) amount.
BigNumber Normalized(double value, std::int64_t exponent, bool* overflow = nullptr) {
    if (std::isnan(value)) {
        return BigNumber(value,
                         static_cast<std::int32_t>(std::clamp<std::int64_t>(exponent, 0, kTopExponent)));
    }
    // Exponents below zero have no suffix: fold them into the mantissa.
    for (; exponent < 0 && value != 0; ++exponent) {
        value /= 1000;
    }
    exponent = std::max<std::int64_t>(exponent, 0);
    if (value < 1 && exponent >= 1) {
        if (value == 0 || value == -kInfinity) {
            // Multiplying by 1000 leaves these unchanged: the loop would only count the exponent down to 0.
            exponent = 0;
        } else {
            do {
                value *= 1000;
                --exponent;
            } while (value < 1 && exponent > 0 && value != -kInfinity);
            if (value == -kInfinity) {
                exponent = 0;
            }
        }
    }
    // Infinity divided by 1000 stays infinite: stop rather than count forever.
    while (value >= 1000 && value != kInfinity) {
        value /= 1000;
        ++exponent;
    }
    value = Snapped(value);
    if (value >= 1000) {
        value /= 1000;
        ++exponent;
    }
    const bool tooLarge = exponent > kTopExponent || value == kInfinity;
    const bool tooSmall = value < kBottomValue;
    if (overflow != nullptr) {
        *overflow = tooLarge || tooSmall;
    }
    if (tooLarge) {
        return BigNumber(kTopMantissa, static_cast<std::int32_t>(kTopExponent));
    }
    if (tooSmall) {
        return BigNumber(kBottomValue, 0);
    }
    return BigNumber(value, static_cast<std::int32_t>(exponent));
}

// One division per step, as the amounts were always aligned; a mantissa that has reached 0 (or is not finite)
// no longer changes, so the remaining steps are skipped.
double Aligned(double value, std::int64_t steps) {
    for (; steps > 0 && value != 0 && std::isfinite(value); --steps) {
        value /= 1000;
    }
    return value;
}

struct AlignedPair {
    double a;
    double b;
    std::int64_t exponent;
};

AlignedPair Align(const BigNumber& a, const BigNumber& b) {
    const std::int64_t top = std::max(a.m, b.m);
    return {Aligned(a.v, top - a.m), Aligned(b.v, top - b.m), top};
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A finite decimal: optional sign, digits with optional "," group separators between digits of the whole
// part, optional "." fraction, optional exponent; surrounding white space is ignored. Independent of the C
// locale.
std::optional<double> ReadDecimal(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit or the decimal point must follow: this also refuses "inf", "nan" and doubled signs.
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) {
        return std::nullopt;
    }

    std::string withoutGroups;
    const std::size_t wholeEnd = std::min(text.find_first_of(".eE"), text.size());
    if (text.substr(0, wholeEnd).find(',') != std::string_view::npos) {
        withoutGroups.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i < wholeEnd && text[i] == ',') {
                if (i == 0 || !IsDigit(text[i - 1]) || i + 1 >= wholeEnd || !IsDigit(text[i + 1])) {
                    return std::nullopt;
                }
                continue;
            }
            withoutGroups.push_back(text[i]);
        }
        text = withoutGroups;
    }

    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = engine::FloatFromChars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

BigNumber::BigNumber(std::string_view text) {
    const std::optional<BigNumber> read = TryParse(text);
    if (!read) {
        throw std::invalid_argument("not an amount of gold: \"" + std::string(text) + "\"");
    }
    *this = *read;
}

std::optional<BigNumber> BigNumber::TryParse(std::string_view text) {
    std::int32_t exponent = 0;
    std::string_view number = text;
    // The first suffix found anywhere wins, and the text's last characters are cut, whatever they are.
    for (std::size_t i = 1; i < sRank.size(); ++i) {
        if (text.find(sRank[i]) != std::string_view::npos) {
            exponent = static_cast<std::int32_t>(i);
            number = text.substr(0, text.size() - sRank[i].size());
            break;
        }
    }
    const std::optional<double> mantissa = ReadDecimal(number);
    if (!mantissa) {
        return std::nullopt;
    }
    // An amount with no text form ("1e308K") would be held, then written in a form no reader takes.
    bool overflow = false;
    Normalized(*mantissa, exponent, &overflow);
    if (overflow) {
        return std::nullopt;
    }
    return BigNumber(*mantissa, exponent);
}

BigNumber BigNumber::Normalize() const {
    return Normalized(v, m);
}

BigNumber BigNumber::add(const BigNumber& other) const {
    return *this + other;
}

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
    const AlignedPair p = Align(a, b);
    return Normalized(p.a + p.b, p.exponent);
}

BigNumber operator-(const BigNumber& a, const BigNumber& b) {
    const AlignedPair p = Align(a, b);
    return Normalized(p.a - p.b, p.exponent);
}

BigNumber operator*(const BigNumber& a, const BigNumber& b) {
    return Normalized(a.v * b.v, static_cast<std::int64_t>(a.m) + b.m);
}

bool operator>(const BigNumber& a, const BigNumber& b) {
    const AlignedPair p = Align(a, b);
    return p.a > p.b;
}

bool operator>=(const BigNumber& a, const BigNumber& b) {
    if (a.m == b.m && a.v == b.v) {
        return true;
    }
    return a > b;
}

std::string BigNumber::ToString() const {
    const BigNumber n = Normalize();
    // A label reads "0", never "-0".
    const double value = n.v == 0 ? 0.0 : n.v;

    char buffer[40];
    const auto result = engine::FloatToChars(buffer, buffer + sizeof buffer, value, 15);
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // Normal form keeps the exponent within the suffixes; only a mantissa that is not a number has none.
    const std::string_view suffix =
        std::isnan(value) ? std::string_view{} : sRank[static_cast<std::size_t>(n.m)];
    std::string text;
    text.reserve(digits.size() + suffix.size());
    text.append(digits);
    text.append(suffix);
    return text;
}

}  // namespace game
