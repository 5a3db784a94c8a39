/*
 * Keeps one process-wide record of the game's identity; the getters return references into it, so
 * a later setter changes what a reference taken earlier reads.
 */
#include "engine/platform/AppInfo.h"

#ifndef LURKABOUT_VERSION
#error "the build gives the version"
#endif

namespace engine {

namespace {
struct Info {
    std::string identifier;
    std::string version = LURKABOUT_VERSION;
    std::string feedback;
};
// Built on first use, so it is ready even for a caller that runs during static initialisation.
Info& I() {
    static Info info;
    return info;
}
}  // namespace

const std::string& AppInfo::Identifier() {
    return I().identifier;
}
const std::string& AppInfo::Version() {
    return I().version;
}
const std::string& AppInfo::FeedbackAddress() {
    return I().feedback;
}
void AppInfo::SetIdentifier(std::string identifier) {
    I().identifier = std::move(identifier);
}
void AppInfo::SetFeedbackAddress(std::string address) {
    I().feedback = std::move(address);
}

}  // namespace engine
