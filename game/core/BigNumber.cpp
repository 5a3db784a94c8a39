#include "game/core/BigNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace game {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::int32_t ClampExponent(std::int64_t exponent) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(exponent, lo, hi));
}

// Normal form from a wide exponent, so a product of two large exponents cannot overflow on the way.
BigNumber Normalized(double value, std::int64_t exponent) {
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
    return BigNumber(value, ClampExponent(exponent));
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
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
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
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (!std::isfinite(value)) {
        return std::string(digits);
    }
    if (n.m >= 0 && static_cast<std::size_t>(n.m) < sRank.size()) {
        const std::string_view suffix = sRank[static_cast<std::size_t>(n.m)];
        std::string text;
        text.reserve(digits.size() + suffix.size());
        text.append(digits);
        text.append(suffix);
        return text;
    }

    // No suffix for this exponent: write the amount in scientific notation, folding in the power of ten the
    // mantissa's own text may already carry.
    std::int64_t power = 3 * static_cast<std::int64_t>(n.m);
    const std::size_t e = digits.find('e');
    const std::string_view mantissa = digits.substr(0, e);
    if (e != std::string_view::npos) {
        std::string_view own = digits.substr(e + 1);
        const bool ownNegative = own.front() == '-';
        own.remove_prefix(1);  // to_chars always writes the exponent's sign
        int ownPower = 0;
        std::from_chars(own.data(), own.data() + own.size(), ownPower);
        power += ownNegative ? -ownPower : ownPower;
    }
    char powerText[24];
    const std::uint64_t magnitude =
        power < 0 ? 0 - static_cast<std::uint64_t>(power) : static_cast<std::uint64_t>(power);
    const auto powerEnd = std::to_chars(powerText, powerText + sizeof powerText, magnitude).ptr;

    std::string text;
    text.reserve(mantissa.size() + 4 + static_cast<std::size_t>(powerEnd - powerText));
    text.append(mantissa);
    text.push_back('e');
    text.push_back(power < 0 ? '-' : '+');
    if (magnitude < 10) {
        text.push_back('0');  // two exponent digits at least, as for every other number we write
    }
    text.append(powerText, powerEnd);
    return text;
}

}  // namespace game
