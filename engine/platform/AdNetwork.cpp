#include "engine/platform/AdNetwork.h"

#include "engine/platform/SimulatedAdNetwork.h"

namespace engine {
namespace {

AdNetwork* g_current = nullptr;

// Without a network of its own the process sees one that never fills, as a phone without connection does.
AdNetwork& NoFill() {
    static SimulatedAdNetwork* network = new SimulatedAdNetwork({.fill = SimulatedAdNetwork::Fill::Never});
    return *network;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

AdNetwork& AdNetwork::Current() {
    return g_current ? *g_current : NoFill();
}

void AdNetwork::SetCurrent(AdNetwork* network) {
    g_current = network;
}

bool IsValidAdUnitId(std::string_view id) {
    constexpr std::string_view kPublisherPrefix = "pub-";
    const std::size_t slash = id.find('/');
    if (slash == std::string_view::npos || id.substr(0, kPublisherPrefix.size()) != kPublisherPrefix) {
        return false;
    }
    return AllDigits(id.substr(kPublisherPrefix.size(), slash - kPublisherPrefix.size())) &&
           AllDigits(id.substr(slash + 1));
}

}  // namespace engine
