// The command line. Any arguments (the input split at NUL bytes) are refused with one line naming the
// option, or give options whose every number is inside its range.
#include <cstdint>
#include <string>
#include <vector>

#include "OptionsRules.h"
#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    fuzzcheck::HoldsTheOptionRanges(app::ParseOptions(args));
    return 0;
}
