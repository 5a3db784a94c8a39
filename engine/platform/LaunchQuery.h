#pragma once
// The query string of the page the game was started from ("?autoplay=1&levels=1-3"), with its "?".
// Empty outside a browser.
#include <string>

namespace engine {

std::string LaunchQuery();

}  // namespace engine
