// The snprintf/strtod stand-ins for floating-point <charconv> must give the standard library's answers
// exactly: the browser build's C++ library uses them for the stored profile, the gold texts and the options.
#include "engine/runtime/FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<double> Values() {
    // clang-format off
    std::vector<double> v = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 2.5, 3.0, 10.0, 100.0, 1e7, 1e15, 1e16, 1e21, 1e22,
                             1e-4, 1e-5, 1e-300, -1e-300, 1e300, 0.0001234, 123456789.0, 5e-324, 1234.5, 86400.0,
                             3600.5, 12.000001, 0.30000000000000004, 999.9999999999999, 2.2250738585072014e-308};
    // clang-format on
    v.push_back(1.0 / 3.0);
    v.push_back(2.0 / 3.0);
    v.push_back(std::numeric_limits<double>::max());
    v.push_back(std::numeric_limits<double>::infinity());
    v.push_back(-std::numeric_limits<double>::infinity());
    // The fixed seed makes a failing value come up again on the next run with the same library.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> power(-30, 30);
    for (int i = 0; i < 3000; ++i) {
        // Spreads values over some sixty decades with alternating sign: 0.25 with power 3 gives
        // 250 for an even i and -250 for an odd one.
        v.push_back(unit(random) * std::pow(10.0, power(random)) * (i % 2 == 0 ? 1 : -1));
    }
    for (int i = 0; i < 500; ++i) {
        // Raw bit patterns reach exponents far beyond the loop above. Those that form an infinity
        // or NaN are dropped, so fewer than 500 may be added.
        std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) {
            v.push_back(d);
        }
    }
    return v;
}

// to_chars writes no terminating zero, so the length has to come from the returned pointer.
std::string Text(std::to_chars_result r, const char* buffer) {
    return std::string(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

TEST(FloatText, GeneralWithPrecisionMatchesStandardLibrary) {
    for (const int precision : {1, 6, 7, 15, 17}) {
        for (const double value : Values()) {
            char mine[64];
            char theirs[64];
            const auto a = engine::PortableFloatToChars(mine, mine + sizeof mine, value, precision);
            const auto b =
                std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::general, precision);
            ASSERT_EQ(Text(a, mine), Text(b, theirs)) << "precision " << precision;
        }
    }
}

TEST(FloatText, ShortestMatchesStandardLibrary) {
    for (const double value : Values()) {
        char mine[64];
        char theirs[64];
        const auto a = engine::PortableFloatToChars(mine, mine + sizeof mine, value);
        // Without a format the shorter of fixed and scientific wins: 100.0 gives 100, but 1e7
        // gives 1e+07 rather than 10000000.
        const auto b = std::to_chars(theirs, theirs + sizeof theirs, value);
        ASSERT_EQ(Text(a, mine), Text(b, theirs));
    }
}

TEST(FloatText, TooSmallBufferIsRefused) {
    char buffer[3];
    // 1234.5 needs six characters and the buffer holds three, so both overloads must report the
    // error.
    EXPECT_EQ(engine::PortableFloatToChars(buffer, buffer + sizeof buffer, 1234.5, 15).ec,
              std::errc::value_too_large);
    EXPECT_EQ(engine::PortableFloatToChars(buffer, buffer + sizeof buffer, 1234.5).ec,
              std::errc::value_too_large);
}

TEST(FloatText, ReadingMatchesStandardLibrary) {
    // clang-format off
    std::vector<std::string> texts = {"0", "-0", "1", "2.5", ".5", "5.", "1e5", "1E-5", "1e", "1e+", "1e+3x", "-", "",
                                      ".", "+1", " 1", "0x10", "1.2.3", "inf", "-INF", "infinity", "infinit", "nan",
                                      "nan(abc)", "nan(", "1e400", "-1e400", "1e-400", "12abc", "007",
                                      "3.14159265358979", "999.9999999999999", "1,5"};
    // clang-format on
    for (const double value : Values()) {
        char buffer[64];
        // The string copies the characters, so the next call can reuse the buffer.
        texts.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        texts.emplace_back(
            buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr);
    }
    for (const std::string& text : texts) {
        double mine = 42.0;
        double theirs = 42.0;
        const char* first = text.data();
        const char* last = first + text.size();
        const auto a = engine::PortableFloatFromChars(first, last, mine);
        const auto b = std::from_chars(first, last, theirs, std::chars_format::general);
        ASSERT_EQ(a.ec, b.ec) << '"' << text << '"';
        // The stopping point matters as much as the value: 12abc stops after 2 characters, 1e
        // after 1, and +1 is refused at 0.
        ASSERT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
        // NaN is unequal even to itself, so it cannot go through ASSERT_EQ.
        if (std::isnan(theirs)) {
            ASSERT_TRUE(std::isnan(mine)) << '"' << text << '"';
        } else {
            ASSERT_EQ(mine, theirs) << '"' << text << '"';
            // -0.0 equals 0.0, so only the sign bit shows a lost minus.
            ASSERT_EQ(std::signbit(mine), std::signbit(theirs)) << '"' << text << '"';
        }
    }
}

}  // namespace
