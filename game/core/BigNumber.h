#pragma once
// Gold amounts: a mantissa and a power of one thousand, printed with the short suffixes the player sees
// (600, 1.834K, 2.5M, ... up to "zz" = 1000^30). The text form is also how the profile stores gold, so
// reading and writing share one locale-independent format ("." decimal separator, "," group separator when
// reading).
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class BigNumber {
  public:
    // Mantissa: the amount is v × 1000^m.
    double v = 0;
    // Power of one thousand.
    std::int32_t m = 0;

    // Suffix of each exponent 0…30; exponents outside have no suffix (see ToString).
    static constexpr std::array<std::string_view, 31> sRank = {
        "",   "K",  "M",  "B",  "T",  "aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj", "kk",
        "ll", "mm", "nn", "oo", "pp", "qq", "rr", "ss", "tt", "uu", "vv", "ww", "xx", "yy", "zz"};

    constexpr BigNumber() = default;
    // Whole amounts are held as they are, (n, 0): nothing is normalised until arithmetic touches the value.
    constexpr BigNumber(std::int32_t n) : v(n) {}  // NOLINT: fixed amounts (2, 100, 500) read as numbers
    template <std::signed_integral I>
    requires(sizeof(I) > sizeof(std::int32_t)) constexpr BigNumber(I n)
        : v(static_cast<double>(n)) {}  // NOLINT: 64-bit counts
    // A lone float would silently lose its fraction through the integer constructor, and an unsigned value
    // could wrap: say which fields are meant instead.
    template <std::floating_point F>
    BigNumber(F) = delete;
    template <std::unsigned_integral U>
    BigNumber(U) = delete;
    // The raw fields, as they are.
    constexpr BigNumber(double mantissa, std::int32_t exponent) : v(mantissa), m(exponent) {}
    // Reads text such as "600", "1.5K" or "2.25M" (not normalised). Throws std::invalid_argument when the
    // text, once its suffix is cut, is not a finite decimal number, or when the amount has no text form
    // (beyond 999.999999999999zz, or below -9.99999999999999e92).
    explicit BigNumber(std::string_view text);

    // Reads like the text constructor, but reports a failure as nothing instead of throwing.
    static std::optional<BigNumber> TryParse(std::string_view text);

    // The same value in normal form: 1 ≤ v < 1000 with m ≥ 1, or any v below 1000 with m = 0. The mantissa
    // is the double its 15-digit text reads back as, so every normalised amount survives being written and
    // read again unchanged; an amount beyond the last suffix saturates at the largest one that has a text.
    BigNumber Normalize() const;

    // Normalised sum; neither operand changes (same as operator+).
    BigNumber add(const BigNumber& other) const;
    friend BigNumber operator+(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator-(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator*(const BigNumber& a, const BigNumber& b);
    // Compares the mantissas after aligning both to the larger exponent.
    friend bool operator>(const BigNumber& a, const BigNumber& b);
    // True for identical fields; otherwise the aligned strict comparison. So (1.5, 1) >= (1500, 0) is false:
    // amounts that went through arithmetic are normalised, where the case cannot arise.
    friend bool operator>=(const BigNumber& a, const BigNumber& b);

    // Text form of the normalised value: at most 15 significant digits, no trailing zeros, "." as decimal
    // separator, then the exponent's suffix. A rounding up to 1000 has already carried into the next suffix.
    // A mantissa that is not a number prints as "nan" (which the reader refuses).
    std::string ToString() const;
};

}  // namespace game
