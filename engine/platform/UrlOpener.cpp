// The opener the process uses and the recording one; the system's opener itself is the desktop's
// (native/SystemUrlOpener.cpp) or the page's (web/SystemUrlOpener.cpp).
#include "engine/platform/UrlOpener.h"

#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Not owned; null selects the system opener.
UrlOpener* g_current = nullptr;

}  // namespace

SystemUrlOpener& SystemUrlOpener::Shared() {
    static SystemUrlOpener* opener = new SystemUrlOpener();
    return *opener;
}

UrlOpener& UrlOpener::Current() {
    return g_current != nullptr ? *g_current : SystemUrlOpener::Shared();
}

void UrlOpener::SetCurrent(UrlOpener* opener) {
    g_current = opener;
}

void RecordingUrlOpener::Open(std::string_view url) {
    Log("Open URL: " + std::string(url));
    opened.emplace_back(url);
}

}  // namespace engine
