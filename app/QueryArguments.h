#pragma once
// A page's query string as the game's command line: `?autoplay=1&levels=1-3&seed=7` reads as
// `--autoplay --levels 1-3 --seed 7`, so a link can start the game the way a shell can.
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct QueryArguments {
    std::vector<std::string> arguments;  // for ParseOptions, in the query's order
    std::vector<std::string> ignored;    // keys that are no option of a page, as written
};

// Switches (`autoplay`, `cheats`, ...) are off with "0" or "false" and on with anything else ("1", "true",
// an empty value, none); options with a value (`levels`, `seed`, ...) pass it on percent-decoded ('+' is a space),
// checked later exactly as on the command line. Options a page cannot use (a screenshot file, the assets
// folder, the window size: the canvas follows the page) and unknown keys are ignored, so a link with extra
// parameters still plays. A leading '?' is optional.
QueryArguments ArgumentsFromQuery(std::string_view query);

// Whether a page's option of this name (without its "--") is followed by its value.
bool QueryOptionTakesValue(std::string_view name);

}  // namespace app
