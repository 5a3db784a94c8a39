/*
 * Turns a query into command-line arguments by cutting it at each '&', cutting each piece at its
 * first '=', decoding both halves and looking the key up in two tables. Cutting comes before
 * decoding, so an encoded %26 or %3D stays inside its value. Keys found in neither table go to the
 * ignored list.
 */
#include "app/QueryArguments.h"

#include <algorithm>
#include <array>

namespace app {
namespace {

constexpr std::array<std::string_view, 7> kSwitches = {"autoplay", "blind-seekers", "cheats", "debug-lines",
                                                       "stats",    "demo",          "headless"};
// The size must match the number of names: a spare slot would be an empty name, which a pair such
// as "=x" would match.
constexpr std::array<std::string_view, 17> kValued = {
    "levels",   "level",    "seed",         "attempts",    "frames",    "seconds", "dt",     "ads",   "msaa",
    "log-level", "data-dir", "map-view", "scene-pixels", "page-pixels", "safe-area", "daily", "reroll"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view key) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A '%' not followed by two hex digits stays as it is, as browsers leave it.
std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            // "%2D" gives 2 * 16 + 13 = 45, a '-'. The step below skips the two digits, and the
            // loop's own ++i the '%'.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QueryArguments ArgumentsFromQuery(std::string_view query) {
    QueryArguments out;
    if (!query.empty() && query.front() == '?') {
        query.remove_prefix(1);
    }
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // Without the npos check, npos + 1 would wrap to 0 and the last pair would be read again
        // for ever.
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        const std::size_t eq = pair.find('=');
        const std::string key = Decode(pair.substr(0, eq));
        const bool hasValue = eq != std::string_view::npos;
        const std::string value = hasValue ? Decode(pair.substr(eq + 1)) : std::string();
        if (OneOf(kSwitches, key)) {
            if (value != "0" && value != "false") {
                out.arguments.push_back("--" + key);
            }
        } else if (OneOf(kValued, key)) {
            // The value is pushed even when empty, so a valued option fills exactly two arguments:
            // a bare "seed" gives "--seed" and "".
            out.arguments.push_back("--" + key);
            out.arguments.push_back(value);
        } else {
            out.ignored.push_back(key);
        }
    }
    return out;
}

bool QueryOptionTakesValue(std::string_view name) {
    return OneOf(kValued, name);
}

}  // namespace app
