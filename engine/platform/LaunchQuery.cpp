/*
 * Gives the empty query of a run without a page.
 */
#include "engine/platform/LaunchQuery.h"

namespace engine {

std::string LaunchQuery() {
    return {};
}

}  // namespace engine
