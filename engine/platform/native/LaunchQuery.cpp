// A desktop program has no address to read options from: its options are its command line.
#include "engine/platform/LaunchQuery.h"

namespace engine {

std::string LaunchQuery() {
    return {};
}

}  // namespace engine
