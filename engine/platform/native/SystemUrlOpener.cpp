// A desktop opens links with its opener program, started without a shell and reaped without waiting.
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Service.h"

extern char** environ;

namespace engine {

namespace {

// Checks on started openers at the end of each frame, without ever waiting for one.
class UrlService : public Service {
  public:
    void OnFrameEnd() override { SystemUrlOpener::Shared().Poll(); }
};

std::string_view SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    return colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
}

}  // namespace

void SystemUrlOpener::Open(std::string_view url) {
    std::string link(url);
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

}  // namespace engine
