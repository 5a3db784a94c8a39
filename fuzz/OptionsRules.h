#pragma once
// What the command line promises of the options it accepts: every number inside the range its option names.
// The command-line and the page-query targets both hold the parsed options to it.
#include <cstdlib>

#include "app/Options.h"

namespace fuzzcheck {

inline void HoldsTheOptionRanges(const app::ParseResult& parsed) {
    if (!parsed.error.empty()) {
        // Refused: one line naming the option.
        if (parsed.error.find_first_of("\r\n") != std::string::npos ||
            (parsed.error.rfind("--", 0) != 0 && parsed.error.rfind("unknown option '", 0) != 0)) {
            std::abort();
        }
        return;
    }
    const app::Options& o = parsed.options;
    const bool inside = (!o.frames || (*o.frames >= 0 && *o.frames <= 1'000'000'000)) &&
                        (!o.seconds || (*o.seconds >= 0 && *o.seconds <= 1'000'000)) && o.dt >= 0.0001 &&
                        o.dt <= 1 && (!o.level || (*o.level >= 1 && *o.level <= 50)) &&
                        (!o.mapView || (*o.mapView >= 1 && *o.mapView <= 50)) &&
                        (o.levelsFrom == 0 || (o.levelsFrom >= 1 && o.levelsFrom <= o.levelsTo && o.levelsTo <= 50)) &&
                        o.attempts >= 1 && o.attempts <= 100 && o.width >= 64 && o.width <= 8192 &&
                        o.height >= 64 && o.height <= 8192 && (!o.msaa || *o.msaa == 0 || *o.msaa == 2 || *o.msaa == 4) &&
                        (o.ads.empty() || o.ads == "fill" || o.ads == "nofill" || o.ads == "flaky");
    if (!inside) {
        std::abort();
    }
    // The frames a bot's run may take, worked out from the accepted options, fit.
    if (app::AutoplayGuardFrames(o) <= 0) {
        std::abort();
    }
}

}  // namespace fuzzcheck
