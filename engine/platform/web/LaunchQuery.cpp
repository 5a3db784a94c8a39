/*
 * Asks the page's script for its address's query, leading "?" included.
 */
#include "engine/platform/LaunchQuery.h"

#include <emscripten/emscripten.h>

namespace engine {

std::string LaunchQuery() {
    // Without typeof, a missing location would throw.
    const char* query = emscripten_run_script_string("typeof location === 'object' ? location.search : ''");
    return query != nullptr ? query : "";
}

}  // namespace engine
