#include "app/App.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "game/content/Boot.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Content sits next to the executable when installed, or in the source tree when run from a build folder.
std::string FindAssets(const Options& o, const char* argv0) {
    if (!o.assetsDir.empty()) {
        return o.assetsDir;
    }
    if (const char* env = std::getenv("LURKABOUT_ASSETS"); env != nullptr && *env != '\0') {
        return env;
    }
    std::error_code ec;
    fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec) {
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
            if (fs::exists(p / "assets" / "maps", ec)) {
                return (p / "assets").string();
            }
        }
    }
#ifdef LURKABOUT_SOURCE_ASSETS
    return LURKABOUT_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

long FrameLimit(const Options& o) {
    if (o.frames) {
        return *o.frames;
    }
    if (o.seconds) {
        return static_cast<long>(std::ceil(*o.seconds / o.dt - 1e-9));
    }
    return -1;
}

int RunHeadless(const Options& o) {
    long limit = FrameLimit(o);
    if (limit < 0) {
        limit = static_cast<long>(std::ceil(10.0 / o.dt));
        engine::Log("Headless run without --frames or --seconds: running 10 s of game time");
    }
    const float dt = static_cast<float>(o.dt);
    long frame = 0;
    for (; frame < limit && !engine::Engine::QuitRequested(); ++frame) {
        engine::Engine::Step(dt);
    }
    engine::Log("Headless run finished after " + std::to_string(frame) + " frames");
    return 0;
}

}  // namespace

int Run(const Options& o, const char* argv0) {
    using namespace engine;
    Resources::SetAssetRoot(FindAssets(o, argv0));
    if (o.seed) {
        Random::InitState(*o.seed);
    }
    SettingsStore::Open(SettingsStore::DefaultOptions(o.dataDir));
    game::content::RegisterAll();
    SceneManager::LoadScene(game::content::kBootScene);

    int code = RunHeadless(o);

    Engine::SendQuit();
    Engine::Reset();
    return code;
}

}  // namespace app
