/*
 * Works out the path of the data folder from an override, the environment or the account's home
 * directory. Each source gives an empty string when it has nothing, so an unset variable and an
 * empty one both fall through to the next.
 */
#include "engine/platform/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view kAppFolder = "lurkabout";

std::string_view Env(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string_view{} : std::string_view{v};
}

// Adds a slash only where one is needed: "/data" and "/data/" both give "/data/lurkabout".
std::string JoinPath(std::string_view dir, std::string_view leaf) {
    std::string out(dir);
    if (!out.empty() && out.back() != '/') {
        out += '/';
    }
    out += leaf;
    return out;
}

std::string HomeDir() {
    if (std::string_view home = Env("HOME"); !home.empty()) {
        return std::string(home);
    }
    // Services and some CI runners start without HOME; the account's entry still knows it.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    // The strings of entry point into buffer, so pw_dir is copied into the returned string before
    // buffer goes.
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

std::string ResolveDataDir(std::string_view overrideDir) {
    if (!overrideDir.empty()) {
        return std::string(overrideDir);
    }
    if (std::string_view dir = Env("LURKABOUT_DATA_DIR"); !dir.empty()) {
        return std::string(dir);
    }
    // The emptiness test comes first because front() needs at least one character.
    if (std::string_view xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return JoinPath(xdg, kAppFolder);
    }
    std::string home = HomeDir();
    if (home.empty()) {
        return {};
    }
    return JoinPath(JoinPath(home, ".local/share"), kAppFolder);
}

}  // namespace engine
