/*
 * Turns doubles into text and back, through <charconv> where the library's feature macro announces
 * it and through snprintf and strtod elsewhere. The portable writers format into a local buffer
 * and pass it to one bounded copy, which reports a lack of room. The portable reader first
 * measures how much of the input its grammar accepts, then shows strtod that part alone. Output
 * carries no terminator, so callers must use the returned pointer as its end.
 */
#include "engine/runtime/FloatText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <version>

namespace engine {
namespace {

// Writes all of the text or none of it: when it doesn't fit, the buffer is left alone and the
// result points at `last`, as std::to_chars does.
std::to_chars_result Put(char* first, char* last, const char* text, std::size_t size) {
    if (size > static_cast<std::size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text, size);
    return {first + size, std::errc{}};
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// `word` must be in lower case, since only the input is folded: 'I' (0x49) | 0x20 gives 'i'
// (0x69). Input that runs out before the word does is no match.
bool StartsWithNoCase(const char* first, const char* last, const char* word) {
    for (; *word != '\0'; ++first, ++word) {
        if (first == last || (*first | 0x20) != *word) {
            return false;
        }
    }
    return true;
}

// Length of the longest prefix of [first, last) that general format accepts, 0 when none.
std::size_t GeneralPrefix(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    // The longer word goes first; otherwise "infinity" would match as "inf" and leave "inity"
    // unread.
    if (StartsWithNoCase(p, last, "infinity")) {
        return static_cast<std::size_t>(p + 8 - first);
    }
    if (StartsWithNoCase(p, last, "inf")) {
        return static_cast<std::size_t>(p + 3 - first);
    }
    if (StartsWithNoCase(p, last, "nan")) {
        p += 3;
        // "nan(chars)": letters, digits and '_' between the parentheses, else just "nan".
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) {
                ++q;
            }
            if (q != last && *q == ')') {
                p = q + 1;
            }
        }
        return static_cast<std::size_t>(p - first);
    }
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "-" and "."
    // give 0.
    std::size_t digits = 0;
    while (p != last && IsDigit(*p)) {
        ++p;
        ++digits;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        // The exponent is taken only when a digit follows it: "1e+5" has length 4, but "1e+" has
        // length 1.
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) {
                ++q;
            }
            p = q;
        }
    }
    return static_cast<std::size_t>(p - first);
}

}  // namespace

std::to_chars_result PortableFloatToChars(char* first, char* last, double value, int precision) {
    char text[400];  // %.*g of a double with a sane precision fits; longer asks are cut to what fits
    const int n = std::snprintf(text, sizeof text, "%.*g", precision, value);
    // snprintf returns the length it needed, so a count of 400 or more means the text was cut;
    // that is reported as an error instead of being passed on.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) {
        return {last, std::errc::value_too_large};
    }
    return Put(first, last, text, static_cast<std::size_t>(n));
}

std::to_chars_result PortableFloatToChars(char* first, char* last, double value) {
    // These values can't go through the search below: NaN never equals itself and infinity prints
    // without the 'e' looked for later. Zero keeps its sign here, as "-0".
    if (!std::isfinite(value) || value == 0) {
        char text[8];
        const int n = std::snprintf(text, sizeof text, "%g", value);
        return Put(first, last, text, static_cast<std::size_t>(n));
    }
    // The fewest significant digits that read back as the same double, in scientific form.
    char sci[40];
    int digits = 1;
    // Seventeen significant digits identify any double, so that count needs no test. The precision
    // of %e counts digits after the point, hence digits - 1; 0.1 already stops at one digit,
    // "1e-01".
    for (; digits < 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
        if (std::strtod(sci, nullptr) == value) {
            break;
        }
    }
    // Needed when the loop runs out: `sci` then still holds the 16-digit text that failed to read
    // back.
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
    const std::string scientific = sci;

    // The same digits in fixed form; the shorter form wins, fixed on a tie.
    const bool negative = scientific[0] == '-';
    const std::size_t e = scientific.find('e');
    std::string mantissa;
    // Collects the digits without sign or point: "-1.25e+02" gives mantissa "125" and exponent 2.
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.') {
            mantissa += scientific[i];
        }
    }
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string fixed = negative ? "-" : "";
    if (exponent < 0) {
        fixed += "0.";
        // For 1.25e-03 this adds two zeros after "0.", giving "0.00125".
        fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
        fixed += mantissa;
    } else if (static_cast<std::size_t>(exponent) + 1 >= mantissa.size()) {
        // A whole number is written with all its digits, exact rather than padded with zeros.
        char whole[400];
        // %.0f writes its own sign, so the result replaces `fixed`. The largest double has 309
        // digits, which the buffer holds.
        std::snprintf(whole, sizeof whole, "%.0f", value);
        fixed = whole;
    } else {
        // For 1.25e+01 the point goes after two digits: "12.5".
        fixed += mantissa.substr(0, static_cast<std::size_t>(exponent) + 1);
        fixed += '.';
        fixed += mantissa.substr(static_cast<std::size_t>(exponent) + 1);
    }
    // 100000 becomes "1e+05" (5 characters against 6), while 10000 ties at 5 and stays fixed.
    const std::string& best = scientific.size() < fixed.size() ? scientific : fixed;
    return Put(first, last, best.data(), best.size());
}

std::from_chars_result PortableFloatFromChars(const char* first, const char* last, double& value) {
    const std::size_t size = GeneralPrefix(first, last);
    if (size == 0) {
        return {first, std::errc::invalid_argument};
    }
    // The copy gives strtod the terminator it needs and hides what the grammar refuses: of "0x10"
    // it sees only "0".
    const std::string text(first, size);
    errno = 0;
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    // strtod may also set ERANGE for a subnormal result, which is still usable; only overflow to
    // infinity or underflow to zero is refused.
    if (errno == ERANGE && (std::isinf(read) || read == 0)) {
        return {first + size, std::errc::result_out_of_range};
    }
    value = read;
    // `end` points into the local copy, so its offset is carried over to the caller's range.
    return {first + (end - text.c_str()), std::errc{}};
}

#if defined(__cpp_lib_to_chars)

std::to_chars_result FloatToChars(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}

std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}

#else

std::to_chars_result FloatToChars(char* first, char* last, double value, int precision) {
    return PortableFloatToChars(first, last, value, precision);
}

std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return PortableFloatToChars(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return PortableFloatFromChars(first, last, value);
}

#endif

}  // namespace engine
