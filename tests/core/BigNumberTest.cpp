/*
 * Checks the arithmetic, normalising, comparing, reading and printing of BigNumber, whose amount
 * is v times 1000 to the power m. The first part is table-driven: a row holds inputs and expected
 * fields or text, and one parameterised body per table runs it and compares fields through
 * SameFields. Two round-trip tests then chain the operations, normalising, printing, parsing and
 * normalising again, and demand exact equality instead of a tolerance. The last fixture switches
 * the process-wide C locale for its test and puts it back afterwards, so number formatting
 * elsewhere is not affected.
 */
#include "game/core/BigNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace game {
// Readable failures: show both fields.
void PrintTo(const BigNumber& n, std::ostream* os) {
    *os << "(" << n.v << ", " << n.m << ")";
}
}  // namespace game

namespace {

using game::BigNumber;

// NaN compares unequal even to itself, so rows using this constant rely on the isnan branch in
// SameFields.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Fields match: the mantissa within a relative 1e-12 (arithmetic goes through repeated divisions).
::testing::AssertionResult SameFields(const BigNumber& actual, double v, std::int32_t m) {
    // Three ways to match. Two NaNs count as equal; plain equality covers infinities, where the
    // subtraction would give NaN and fail; otherwise the difference must stay within 1e-12 of the
    // expected size. The floor of 1.0 makes the tolerance absolute for small values: an expected
    // 0.005 allows 1e-12, an expected 750 allows 7.5e-10.
    const bool mantissaMatches = (std::isnan(v) && std::isnan(actual.v)) || actual.v == v ||
                                 std::abs(actual.v - v) <= 1e-12 * std::max(std::abs(v), 1.0);
    // The exponent gets no tolerance, so 1000 at exponent 0 does not match 1 at exponent 1
    // although the amounts are equal.
    if (mantissaMatches && actual.m == m) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.v << ", " << actual.m << "), want (" << v << ", " << m << ")";
}

// A table row is plain data, so the operation is stored as a tag and dispatched in the test body.
// AddMethod is separate from Add so that the named method is exercised as well as the operator.
enum class Op { Add, AddMethod, Sub, Mul };

// Rows are brace-initialised by position, so the order of these fields must match the tables:
// name, left operand, operation, right operand, then the expected fields and text.
struct ArithmeticCase {
    // Becomes part of the googletest test name, so it must be unique within its table and made of
    // letters and digits.
    const char* name;
    BigNumber a;
    Op op;
    BigNumber b;
    double v;
    std::int32_t m;
    const char* text;
};

// googletest finds this overload by argument-dependent lookup, so it has to live in the same
// namespace as the struct. Without it a failing row would be described by its raw bytes.
void PrintTo(const ArithmeticCase& c, std::ostream* os) {
    *os << c.name;
}

class BigNumberArithmetic : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(BigNumberArithmetic, ReturnsTheNormalisedResultAndLeavesOperandsAlone) {
    const ArithmeticCase& c = GetParam();
    // The operation runs on copies, which leaves the table row as an untouched reference for the
    // operand checks at the end.
    const BigNumber a = c.a;
    const BigNumber b = c.b;
    BigNumber r;
    switch (c.op) {
        case Op::Add:
            r = a + b;
            break;
        case Op::AddMethod:
            r = a.add(b);
            break;
        case Op::Sub:
            r = a - b;
            break;
        case Op::Mul:
            r = a * b;
            break;
    }
    EXPECT_TRUE(SameFields(r, c.v, c.m));
    // The text is compared exactly, while the fields above are allowed a small tolerance.
    EXPECT_EQ(r.ToString(), c.text);
    EXPECT_TRUE(SameFields(a, c.a.v, c.a.m));
    EXPECT_TRUE(SameFields(b, c.b.v, c.b.m));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BigNumberArithmetic,
    ::testing::Values(
        ArithmeticCase{"CarryIntoThousands", BigNumber(999), Op::Add, BigNumber(1), 1, 1, "1K"},
        ArithmeticCase{"AddMethodIsPlus", BigNumber(999), Op::AddMethod, BigNumber(1), 1, 1, "1K"},
        ArithmeticCase{"EqualAmountsCancelToZeroAtExponentZero", BigNumber(1.5, 1), Op::Sub,
                       BigNumber(1.5, 1), 0, 0, "0"},
        ArithmeticCase{"BorrowDropsAnExponent", BigNumber(1, 1), Op::Sub, BigNumber(1), 999, 0, "999"},
        ArithmeticCase{"AddingZeroNormalisesAFreshAmount", BigNumber(1500), Op::Add, BigNumber(0), 1.5, 1,
                       "1.5K"},
        ArithmeticCase{"SmallerExponentIsAligned", BigNumber(1.5, 1), Op::Add, BigNumber(500), 2, 1, "2K"},
        ArithmeticCase{"CarryAcrossSuffixes", BigNumber(999.9, 2), Op::Add, BigNumber(0.1, 2), 1, 3, "1B"},
        ArithmeticCase{"NegativeResultEndsAtExponentZero", BigNumber(1), Op::Sub, BigNumber(1, 2), -999999, 0,
                       "-999999"},
        ArithmeticCase{"NegativeBelowAThousand", BigNumber(100), Op::Sub, BigNumber(500), -400, 0, "-400"},
        ArithmeticCase{"TinyOperandVanishesAcrossAGap", BigNumber(1, 20), Op::Add, BigNumber(1), 1, 20,
                       "1pp"},
        ArithmeticCase{"SumBeyondTheLastSuffixSaturates", BigNumber(999, 30), Op::Add, BigNumber(999, 30),
                       999.999999999999, 30, "999.999999999999zz"},
        ArithmeticCase{"ProductBeyondTheLastSuffixSaturates", BigNumber(2, 20), Op::Mul, BigNumber(3, 20),
                       999.999999999999, 30, "999.999999999999zz"},
        ArithmeticCase{"DebtBeyondTheLastSuffixSaturates", BigNumber(0), Op::Sub, BigNumber(5, 40),
                       -9.99999999999999e92, 0, "-9.99999999999999e+92"},
        ArithmeticCase{"RoundingCarriesIntoTheNextSuffix", BigNumber(999.9999999999999, 1), Op::Add,
                       BigNumber(0), 1, 2, "1M"},
        ArithmeticCase{"RoundingCarriesIntoADoubledSuffix", BigNumber(999.9999999999999, 12), Op::Mul,
                       BigNumber(1), 1, 13, "1ii"},
        ArithmeticCase{"BinaryNoiseIsNotKept", BigNumber(0.1, 0), Op::Add, BigNumber(0.2, 0), 0.3, 0, "0.3"},
        ArithmeticCase{"ProductAddsExponents", BigNumber(2, 1), Op::Mul, BigNumber(3, 2), 6, 3, "6B"},
        ArithmeticCase{"ProductIsNormalised", BigNumber(500), Op::Mul, BigNumber(4), 2, 1, "2K"},
        ArithmeticCase{"ProductOfFractions", BigNumber(0.5, 0), Op::Mul, BigNumber(0.5, 0), 0.25, 0, "0.25"},
        ArithmeticCase{"TripleOfLevelGold", BigNumber(250), Op::Mul, BigNumber(3), 750, 0, "750"},
        ArithmeticCase{"ProductExponentSaturatesInsteadOfOverflowing",
                       BigNumber(2, std::numeric_limits<std::int32_t>::max()), Op::Mul,
                       BigNumber(2, std::numeric_limits<std::int32_t>::max()), 999.999999999999, 30,
                       "999.999999999999zz"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NormalizeCase {
    const char* name;
    BigNumber in;
    double v;
    std::int32_t m;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.name;
}

class BigNumberNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(BigNumberNormalize, BringsTheValueToNormalForm) {
    const NormalizeCase& c = GetParam();
    // Normalize is called on a const row and its return value is checked; the row itself is not
    // changed.
    EXPECT_TRUE(SameFields(c.in.Normalize(), c.v, c.m));
}

// Moving down stops as soon as the mantissa reaches 1: 0.002 at exponent 3 becomes 2 at exponent
// 2, not 2000 at exponent 1. A negative exponent is folded away, so 5 at -1 becomes 0.005 at 0,
// and -2 at 2 becomes -2000000 at 0. The row with the largest exponent guards the folding of
// negatives against running on without end, and NaN must keep even its exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, BigNumberNormalize,
    ::testing::Values(
        NormalizeCase{"AlreadyNormal", BigNumber(1.5, 1), 1.5, 1},
        NormalizeCase{"BelowOneMovesDown", BigNumber(0.5, 1), 500, 0},
        NormalizeCase{"ZeroEndsAtExponentZero", BigNumber(0, 3), 0, 0},
        NormalizeCase{"NegativeEndsAtExponentZero", BigNumber(-2, 2), -2e6, 0},
        NormalizeCase{"StopsOnceAtLeastOne", BigNumber(0.002, 3), 2, 2},
        NormalizeCase{"LargeMovesUp", BigNumber(1000000), 1, 2},
        NormalizeCase{"WholeThousandsAreNotZeroExponent", BigNumber(1000), 1, 1},
        NormalizeCase{"FractionAtZeroStays", BigNumber(0.25, 0), 0.25, 0},
        NormalizeCase{"LargeNegativeAtZeroStays", BigNumber(-5e9, 0), -5e9, 0},
        NormalizeCase{"NotANumberPassesUnchanged", BigNumber(kNaN, 2), kNaN, 2},
        NormalizeCase{"InfinitySaturates", BigNumber(kInf, 1), 999.999999999999, 30},
        NormalizeCase{"NegativeInfinitySaturates", BigNumber(-kInf, 5), -9.99999999999999e92, 0},
        NormalizeCase{"NegativeWithHugeExponentTerminates",
                      BigNumber(-1, std::numeric_limits<std::int32_t>::max()), -9.99999999999999e92, 0},
        NormalizeCase{"NegativeExponentFoldsIntoTheMantissa", BigNumber(5, -1), 0.005, 0},
        NormalizeCase{"MantissaKeepsFifteenDigits", BigNumber(1.0 / 3.0, 1), 333.333333333333, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both expected answers are spelled out because >= cannot be derived from the amounts alone: it
// also depends on whether the two sides hold identical fields.
struct CompareCase {
    const char* name;
    BigNumber a;
    BigNumber b;
    bool greater;
    bool greaterOrEqual;
};

void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.name;
}

class BigNumberCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(BigNumberCompare, AlignsBeforeComparing) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(c.a > c.b, c.greater);
    EXPECT_EQ(c.a >= c.b, c.greaterOrEqual);
}

// Exponents take part in the ordering: 1 at exponent 1 beats 999 at exponent 0, and 2 at exponent
// 1 loses to 1 at exponent 2. Code that wants >= to hold for equal amounts has to compare them in
// the same form, as the row with 1.5K against 1500 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, BigNumberCompare,
    ::testing::Values(
        CompareCase{"IdenticalFields", BigNumber(1.5, 1), BigNumber(1.5, 1), false, true},
        // Same amount, different fields: equality is decided on the fields, then 1.5 > 1.5 is false.
        CompareCase{"SameAmountDifferentFields", BigNumber(1.5, 1), BigNumber(1500), false, false},
        CompareCase{"EqualWholeNumbers", BigNumber(500), BigNumber(500), false, true},
        CompareCase{"Smaller", BigNumber(499), BigNumber(500), false, false},
        CompareCase{"HigherExponentWins", BigNumber(1, 1), BigNumber(999), true, true},
        CompareCase{"LowerExponentLoses", BigNumber(2, 1), BigNumber(1, 2), false, false},
        CompareCase{"AgainstImplicitInteger", BigNumber(600), 500, true, true},
        CompareCase{"NegativeAgainstZero", BigNumber(-1), BigNumber(0), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no name field, because texts such as "1.5K" or " 12 " contain characters a test name
// may not have; the tests are numbered by googletest instead.
struct ReadCase {
    const char* text;
    double v;
    std::int32_t m;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.text;
}

class BigNumberRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BigNumberRead, ReadsFieldsWithoutNormalising) {
    const ReadCase& c = GetParam();
    const std::optional<BigNumber> tried = BigNumber::TryParse(c.text);
    // This must stop the test on failure, since the next check dereferences the optional.
    ASSERT_TRUE(tried.has_value());
    EXPECT_TRUE(SameFields(*tried, c.v, c.m));
    // The constructor is held to the same result as TryParse, so the two entry points cannot drift
    // apart on accepted text.
    EXPECT_TRUE(SameFields(BigNumber(c.text), c.v, c.m));
}

// The fields stay as written: "1500" gives 1500 at exponent 0, not 1.5 at 1. Only a suffix sets m;
// scientific notation goes into the mantissa, so "1.5e3" is 1500 at 0 and "2E-2" is 0.02 at 0.
// Commas between digits are dropped, and blanks around the number or before the suffix are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, BigNumberRead,
    ::testing::Values(ReadCase{"600", 600, 0}, ReadCase{"1.5K", 1.5, 1}, ReadCase{"2.25M", 2.25, 2},
                      ReadCase{"0", 0, 0}, ReadCase{"1.834K", 1.834, 1}, ReadCase{"-3.5B", -3.5, 3},
                      ReadCase{"4T", 4, 4}, ReadCase{"5aa", 5, 5}, ReadCase{"7zz", 7, 30},
                      ReadCase{"1500", 1500, 0}, ReadCase{"+7", 7, 0}, ReadCase{"1,500", 1500, 0},
                      ReadCase{"1,234,567.5", 1234567.5, 0}, ReadCase{"1.5e3", 1500, 0},
                      ReadCase{"2E-2", 0.02, 0}, ReadCase{".5", 0.5, 0}, ReadCase{" 12 ", 12, 0},
                      ReadCase{"1.5 K", 1.5, 1}, ReadCase{"999.999999999999zz", 999.999999999999, 30},
                      ReadCase{"-9.99999999999999e+92", -9.99999999999999e92, 0}));

class BigNumberReadFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(BigNumberReadFailure, ReportsTheFailureInsteadOfAValue) {
    const char* text = GetParam();
    EXPECT_FALSE(BigNumber::TryParse(text).has_value());
    // The braces matter: with parentheses the statement would declare a new variable called text
    // instead of constructing from the existing one, and nothing would throw.
    EXPECT_THROW(BigNumber{text}, std::invalid_argument);
}

// Most rows are malformed, for example a comma with no digit on one side. The last group is well
// formed but too large: "1000zz" is 1000 times 1e90, or 1e93, just above the limit of
// 9.99999999999999e92. Reading rejects such amounts, whereas arithmetic and Normalize saturate
// them.
INSTANTIATE_TEST_SUITE_P(
    Cases, BigNumberReadFailure,
    ::testing::Values("", " ", "abc", "K", "1.2.3", "--5", "+-5", "1e", "e5", "nan", "inf", "-inf", "1e400",
                      "0x10", ",5", "5,", "1,,5", "1,.5",
                      // The suffix test finds "K" first and cuts the last character only.
                      "1.5KK", "1.5bbK", "K5",
                      // Amounts with no text form: held, they would be written as text no reader takes.
                      "1e308K", "1.5e+93", "1000zz", "1e+95", "-1e93", "-1000zz"));

struct TextCase {
    const char* name;
    BigNumber in;
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class BigNumberText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BigNumberText, PrintsTheNormalisedValue) {
    const TextCase& c = GetParam();
    // Rows holding NaN or infinity pass the later field comparison too, because SameFields handles
    // both explicitly.
    const BigNumber before = c.in;
    EXPECT_EQ(c.in.ToString(), c.text);
    EXPECT_TRUE(SameFields(c.in, before.v, before.m));  // printing does not normalise the value itself
}

// Rounding to fifteen significant digits comes before the final choice of suffix.
// 999999.9999999999 scales to just under 1000 at exponent 1, rounds to 1000 and so must carry on
// to "1M". The long integer 123456789012345678 scales down five times to 123.456789012345678 and
// prints as "123.456789012346aa". Negative zero prints without its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, BigNumberText,
    ::testing::Values(
        TextCase{"Whole", BigNumber(600), "600"}, TextCase{"UnnormalisedThousands", BigNumber(1500), "1.5K"},
        TextCase{"Thousands", BigNumber(1.834, 1), "1.834K"},
        TextCase{"Millions", BigNumber(1.234567, 2), "1.234567M"},
        TextCase{"OneThousand", BigNumber(1, 1), "1K"}, TextCase{"Zero", BigNumber(0), "0"},
        TextCase{"NegativeZero", BigNumber(-0.0, 0), "0"}, TextCase{"HalfMillion", BigNumber(2.5, 2), "2.5M"},
        TextCase{"FractionOfAThousand", BigNumber(0.5, 1), "500"},
        TextCase{"ZeroWithExponent", BigNumber(0, 3), "0"},
        TextCase{"FifteenSignificantDigits", BigNumber(1.0 / 3.0, 0), "0.333333333333333"},
        TextCase{"RoundingHidesBinaryNoise", BigNumber(0.1 + 0.2, 0), "0.3"},
        TextCase{"LongIntegerRounds", BigNumber(std::int64_t{123456789012345678}), "123.456789012346aa"},
        TextCase{"LastSuffix", BigNumber(1, 30), "1zz"}, TextCase{"Negative", BigNumber(-42), "-42"},
        TextCase{"TinyFractionScientific", BigNumber(0.00001, 0), "1e-05"},
        TextCase{"HugeNegativeScientific", BigNumber(-1e20, 0), "-1e+20"},
        TextCase{"BeyondLastSuffixSaturates", BigNumber(1.5, 31), "999.999999999999zz"},
        TextCase{"NormalisesPastLastSuffixSaturates", BigNumber(1000, 30), "999.999999999999zz"},
        TextCase{"NegativeExponent", BigNumber(5, -1), "0.005"},
        TextCase{"NegativeExponentFoldsMantissaPower", BigNumber(0.00001, -1), "1e-08"},
        TextCase{"RoundingCarriesNeverAThousandK", BigNumber(999999.9999999999, 0), "1M"},
        TextCase{"RoundingCarriesNeverAThousandHh", BigNumber(999.9999999999999, 12), "1ii"},
        TextCase{"NotANumber", BigNumber(kNaN, 1), "nan"},
        TextCase{"InfinitySaturates", BigNumber(kInf, 0), "999.999999999999zz"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the profile stores must read back as the same amount and print the same again.
TEST(BigNumberRoundTrip, PrintedTextReadsBackToTheSameAmount) {
    // The list mixes normal amounts with ones that change form on printing: 123456789 at exponent
    // 0, a third at exponent 3, and exponents 31 and 45, which saturate.
    const BigNumber values[] = {BigNumber(600),         BigNumber(1.834, 1),   BigNumber(0),
                                BigNumber(2.5, 2),      BigNumber(-123.25, 0), BigNumber(1.0 / 3.0, 3),
                                BigNumber(999.999, 30), BigNumber(1.5, 31),    BigNumber(7, 45),
                                BigNumber(0.00001, 0),  BigNumber(-1e20, 0),   BigNumber(123456789, 0)};
    for (const BigNumber& value : values) {
        const std::string text = value.ToString();
        const std::optional<BigNumber> read = BigNumber::TryParse(text);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(read->ToString(), text);
        // Both sides are normalised before comparing, since parsing keeps the fields as printed.
        // 123456789 is held at exponent 0, but its text "123.456789M" reads back at exponent 2.
        const BigNumber a = value.Normalize();
        const BigNumber b = read->Normalize();
        EXPECT_EQ(a.m, b.m) << text;
        // Equality is exact on purpose: a tolerance would hide small drift that could build up
        // over repeated saves and loads.
        EXPECT_EQ(a.v, b.v) << text;
    }
}

// The same, over amounts as the game makes them: read from texts, then summed, subtracted and multiplied,
// including amounts far past the last suffix. Every one must be written as text that reads back to exactly
// the same fields, and no text may show a mantissa of 1000 or more ("1000K", "1000hh").
TEST(BigNumberRoundTrip, EveryAmountTheGameCanHoldSurvivesWriteAndRead) {
    // The fixed seed makes runs repeatable with the same standard library, so a failing amount can
    // be reproduced.
    std::mt19937_64 random(20261226);
    std::uniform_int_distribution<int> exponent(0, 30);
    // Up to 18 fractional digits, more than the fifteen significant digits kept, so that many
    // texts force rounding.
    std::uniform_int_distribution<int> digits(1, 18);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Captures by reference because drawing a number advances the generator; a copy would not move
    // the shared sequence on.
    auto amount = [&]() -> BigNumber {
        switch (kind(random)) {
            case 0:  // a whole number of gold, as pick-ups and rewards are
                return BigNumber(static_cast<std::int64_t>(unit(random) * 1e6));
            case 1: {  // a text with many digits, as a hand-edited profile might hold
                std::string text = std::to_string(random() % 1000);
                text += '.';
                for (int i = digits(random); i > 0; --i) {
                    text += static_cast<char>('0' + random() % 10);
                }
                // The exponent doubles as the index into sRank, so the range drawn above must stay
                // within that table.
                text += BigNumber::sRank[static_cast<std::size_t>(exponent(random))];
                return BigNumber(text);
            }
            case 2:  // just below a carry
                // The mantissa lies at most 1e-9 below 1000. With three digits before the point,
                // fifteen digits leave twelve after it, so 999.9999999999999 rounds up to 1000 and
                // has to carry, while 999.9999999995 does not.
                return BigNumber(1000 - unit(random) * 1e-9, exponent(random));
            default:  // any mantissa
                return BigNumber(unit(random) * 1000, exponent(random));
        }
    };
    // ASSERT macros return from this lambda only, so after a failure the loop below still goes on
    // to the next check. The label in how tells which operation produced the amount.
    auto check = [](const BigNumber& held, const char* how) {
        const BigNumber normal = held.Normalize();
        const std::string text = normal.ToString();
        const std::optional<BigNumber> read = BigNumber::TryParse(text);
        ASSERT_TRUE(read.has_value()) << how << ": " << text;
        const BigNumber back = read->Normalize();
        ASSERT_EQ(back.v, normal.v) << how << ": " << text;
        ASSERT_EQ(back.m, normal.m) << how << ": " << text;
        ASSERT_EQ(back.ToString(), text);
        // Finds where the suffix starts: 3 for "1.5K", leaving "1.5". Without a suffix the result
        // is npos and the whole text is taken. The letter e is in the set for scientific notation,
        // so "5ee" is not cut, but stod stops after the 5 and still returns the right number.
        const std::size_t digitsEnd = text.find_first_not_of("-0123456789.e+");
        const double shown = std::stod(text.substr(0, digitsEnd));
        // The bound applies to suffixed amounts; debts stay at exponent 0 and can have a mantissa
        // of any size up to the limit.
        if (normal.m > 0) {
            ASSERT_LT(shown, 1000) << how << ": " << text;
        }
    };
    for (int i = 0; i < 20000; ++i) {
        const BigNumber a = amount();
        const BigNumber b = amount();
        check(a, "read");
        check(a + b, "sum");
        check(a - b, "difference");
        check(a * b, "product");
        // The exponents add up, to as much as 120 before limiting, so many of these chains reach
        // the upper limit partway and must stay there through the remaining products.
        check(a * b * b * b, "product past the last suffix");
        // The same for the negative limit, which is held at exponent 0 and printed in scientific
        // notation.
        check(BigNumber(0) - a * b * b, "debt past the last suffix");
    }
}

// A process locale with "," as decimal separator must change neither the text form nor the reading of it. The
// test build makes such a locale when the system has none (see tests/core/CMakeLists.txt).
class BigNumberUnderCommaLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        // Systems spell locale names differently, so several are tried; the first that works stays
        // active for the test body.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
            if (UseLocale(name)) {
                return;
            }
        }
#ifdef LURKABOUT_TEST_LOCPATH
        // LOCPATH tells the C library where to look for locale data. It is set only after the
        // system's own locales have failed, and before the next setlocale call, which needs it.
        // The flag tells TearDown to remove it again.
        setenv("LOCPATH", LURKABOUT_TEST_LOCPATH, 1);
        setLocPath_ = true;
        if (UseLocale("de_DE.UTF-8")) {
            return;
        }
#endif
        // Skipping in SetUp keeps the test body from running, so a machine without such a locale
        // reports a skip and not a failure.
        GTEST_SKIP() << "no locale with a comma decimal separator is available";
    }
    void TearDown() override {
        // The locale belongs to the whole process, so leaving it changed would affect tests that
        // run later.
        std::setlocale(LC_ALL, "C");
        if (setLocPath_) {
            unsetenv("LOCPATH");
        }
    }

  private:
    // On success the locale is left active; on failure the process is not left in the candidate
    // locale.
    static bool UseLocale(const char* name) {
        if (std::setlocale(LC_ALL, name) == nullptr) {
            return false;
        }
        // The separator is checked as well as the name, because a locale that loads but uses a
        // point would make the test prove nothing.
        if (std::string(std::localeconv()->decimal_point) == ",") {
            return true;
        }
        std::setlocale(LC_ALL, "C");
        return false;
    }
    bool setLocPath_ = false;
};

TEST_F(BigNumberUnderCommaLocale, WritesAndReadsWithAPoint) {
    // Confirms that the fixture really switched the separator before anything is concluded from
    // the checks below.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_EQ(BigNumber(1.834, 1).ToString(), "1.834K");
    EXPECT_EQ(BigNumber(0.25, 0).ToString(), "0.25");
    EXPECT_TRUE(SameFields(BigNumber("1.834K"), 1.834, 1));
    // "," stays the group separator, whatever the locale says.
    EXPECT_TRUE(SameFields(BigNumber("1,500"), 1500, 0));
    // Group length is not checked, so the comma is simply dropped and the result is 15. A reader
    // that followed the locale would return 1.5 here.
    EXPECT_TRUE(SameFields(BigNumber("1,5"), 15, 0));
}

}  // namespace
