#pragma once

#include <charconv>

// Floating-point numbers to text and back, in the C locale, as <charconv> does. Where the standard library
// has no floating-point <charconv> (some C++ libraries still lack it), the same results come from
// snprintf and strtod: the Portable* functions, which are always built so that tests hold them to the
// standard library's answers.
namespace engine {

// `value` in general format with `precision` significant digits (printf's %.*g).
std::to_chars_result FloatToChars(char* first, char* last, double value, int precision);
// The shortest text that reads back as exactly `value`, fixed or scientific, whichever is shorter.
std::to_chars_result FloatToChars(char* first, char* last, double value);
// A number in general format (fixed or scientific, "inf", "nan"); no leading space, no '+', no hex.
// Out of range leaves `value` as it was.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

std::to_chars_result PortableFloatToChars(char* first, char* last, double value, int precision);
std::to_chars_result PortableFloatToChars(char* first, char* last, double value);
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, double& value);

}  // namespace engine
