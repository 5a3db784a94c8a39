#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Service.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

extern char** environ;

#ifdef __EMSCRIPTEN__
// A page opens links in a new tab of its browser, which may refuse (a blocked pop-up): 1 when it opened one.
EM_JS(int, lurkabout_open_tab, (const char* url), {
    var tab = window.open(UTF8ToString(url), "_blank");
    if (tab) {
        tab.opener = null;
    }
    return tab ? 1 : 0;
});
#endif

namespace engine {

namespace {

UrlOpener* g_current = nullptr;

SystemUrlOpener& SystemOpener() {
    static SystemUrlOpener* opener = new SystemUrlOpener();
    return *opener;
}

// Checks on started openers at the end of each frame, without ever waiting for one.
class UrlService : public Service {
  public:
    void OnFrameEnd() override { SystemOpener().Poll(); }
};

std::string_view SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    return colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
}

}  // namespace

UrlOpener& UrlOpener::Current() {
    return g_current != nullptr ? *g_current : SystemOpener();
}

void UrlOpener::SetCurrent(UrlOpener* opener) {
    g_current = opener;
}

void SystemUrlOpener::Open(std::string_view url) {
    std::string link(url);
#ifdef __EMSCRIPTEN__
    if (lurkabout_open_tab(link.c_str()) == 0) {
        Log("Cannot open " + link + ": the browser refused a new tab");
    }
#else
    std::string program(kProgram);
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, kProgram, nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log(std::string("Cannot open ") + link + ": " + kProgram + " did not start (" + std::strerror(error) + ")");
        return;
    }
    Engine::GetService<UrlService>();
    started_.push_back({static_cast<int>(pid), std::move(link)});
#endif
}

void SystemUrlOpener::Poll() {
    for (auto it = started_.begin(); it != started_.end();) {
        int status = 0;
        const pid_t done = waitpid(it->pid, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (done == it->pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            Log("Nothing here opens " + std::string(SchemeOf(it->url)) + " links: " + it->url);
        }
        it = started_.erase(it);
    }
}

SystemUrlOpener::~SystemUrlOpener() = default;

void RecordingUrlOpener::Open(std::string_view url) {
    Log("Open URL: " + std::string(url));
    opened.emplace_back(url);
}

}  // namespace engine
