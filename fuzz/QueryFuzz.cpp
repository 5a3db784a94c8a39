// A page's query string. Every part of it becomes options or is named as ignored, never dropped unsaid;
// and what it becomes is refused or accepted exactly as on the command line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "OptionsRules.h"
#include "app/Options.h"
#include "app/QueryArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    const app::QueryArguments read = app::ArgumentsFromQuery(query);
    // Each non-empty part is an option (a switch that is on, a switch turned off, an option and its value)
    // or an ignored key.
    std::size_t parts = 0;
    std::size_t off = 0;
    std::string_view rest = query.substr(!query.empty() && query.front() == '?' ? 1 : 0);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view part = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (part.empty()) {
            continue;
        }
        ++parts;
        // Only a part with a value can be a switch turned off, which leaves nothing behind.
        off += part.find('=') != std::string_view::npos ? 1 : 0;
    }
    std::size_t options = 0;
    for (std::size_t i = 0; i < read.arguments.size(); ++i) {
        if (read.arguments[i].rfind("--", 0) != 0) {
            std::abort();  // an option's value where an option should be
        }
        ++options;
        const std::string name = read.arguments[i].substr(2);
        if (app::QueryOptionTakesValue(name)) {
            if (++i >= read.arguments.size()) {
                std::abort();  // an option without its value
            }
        }
    }
    if (options + read.ignored.size() > parts || options + read.ignored.size() + off < parts) {
        std::abort();
    }
    fuzzcheck::HoldsTheOptionRanges(app::ParseOptions(read.arguments));
    return 0;
}
