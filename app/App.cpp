#include "app/App.h"

#include "app/Demo.h"
#include "app/StatsOverlay.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/SeekerAvoidance.h"
#include "game/content/AdsContent.h"
#include "game/content/Boot.h"
#include "game/content/CheatContent.h"
#include "game/content/LevelContent.h"
#include "game/content/TuningRanges.h"
#include "game/enemy/Enemy.h"
#include "game/profile/ProfileManager.h"
#include "game/services/HouseAdNetwork.h"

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
    if (limit < 0 && o.autoplay) {
        limit = AutoplayGuardFrames(o);
    } else if (limit < 0) {
        limit = static_cast<long>(std::ceil(10.0 / o.dt));
        engine::Log("Headless run without --frames or --seconds: running 10 s of game time");
    }
    const float dt = static_cast<float>(o.dt);
    long frame = 0;
    for (; frame < limit && !engine::Engine::QuitRequested(); ++frame) {
        // What a window's event pump does each frame: touches that ended last frame are forgotten.
        engine::Input::BeginFrame();
        engine::Engine::Step(dt);
        if (frame == 0) {
            // A started application has the focus; a phone tells the game so after its first frame.
            engine::Engine::SendFocus(true);
        }
        if (o.autoplay && game::autoplay::Finished()) {
            ++frame;
            break;
        }
    }
    engine::Log("Headless run finished after " + std::to_string(frame) + " frames");
    if (o.autoplay && o.levelsFrom > 0) {
        return game::autoplay::Finished() ? game::autoplay::ExitCode() : 1;
    }
    return 0;
}

// A real window (or an off-screen GL surface when there is no display), paced to the target frame rate. With
// --dt the frames advance by that fixed time, so a capture shows the same moment on every machine.
int RunWindowed(const Options& o, bool fixedDt) {
    using namespace engine;
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    if (o.msaa) {
        wo.msaaSamples = *o.msaa;
    }
    Window window;
    if (!window.Open(wo)) {
        LogError("No window could be opened; use --headless to play without one");
        return 1;
    }
    Renderer& renderer = Engine::GetService<Renderer>();
    renderer.InitGraphics();
    Engine::GetService<StatsOverlay>().SetShown(o.stats);
    // Sound only with a window; without a sound card the mixer says so once and the game goes on silently.
    Audio::Configure({AudioBackendKind::Device, {}});
    const long limit = FrameLimit(o);
    long frame = 0;
    while (window.PumpEvents() && !Engine::QuitRequested()) {
        const float real = window.WaitForNextFrame();
        if (limit >= 0 && frame + 1 == limit && !o.screenshot.empty()) {
            renderer.RequestScreenshot(o.screenshot);
        }
        Engine::Step(fixedDt ? static_cast<float>(o.dt) : real);
        window.SwapBuffers();
        if (frame == 0) {
            // The window has the focus it opened with; later changes come from its events.
            Engine::SendFocus(true);
        }
        ++frame;
        if (limit >= 0 && frame >= limit) {
            break;
        }
    }
    Engine::SendQuit();
    renderer.ShutdownGraphics();
    Audio::Shutdown();
    window.Close();
    return 0;
}

// The bot sets the level it plays and wins gold: given levels to play and no folder of its own, it works in
// a temporary one, so a test run never moves the player's real progress. Removed when the run ends.
class AutoplayDataDir {
  public:
    explicit AutoplayDataDir(const Options& o) {
        const char* env = std::getenv("LURKABOUT_DATA_DIR");
        const bool chosen = !o.dataDir.empty() || (env != nullptr && *env != '\0');
        if (!o.autoplay || chosen || (o.levelsFrom == 0 && !o.level)) {
            return;
        }
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "lurkabout-autoplay-XXXXXX").string();
        if (ec || ::mkdtemp(pattern.data()) == nullptr) {
            // Memory only rather than the player's folder.
            engine::LogWarning(
                "Autoplay: no temporary data folder can be made; progress is kept in memory only");
            memoryOnly_ = true;
            return;
        }
        path_ = pattern;
        engine::Log("Autoplay: playing in the temporary data folder " + path_ + " (--data-dir keeps one)");
    }
    ~AutoplayDataDir() {
        if (!path_.empty()) {
            // The store saves as it closes: before its folder goes, or it would make the folder again.
            engine::SettingsStore::Close();
            std::error_code ec;
            fs::remove_all(path_, ec);
        }
    }
    AutoplayDataDir(const AutoplayDataDir&) = delete;
    AutoplayDataDir& operator=(const AutoplayDataDir&) = delete;

    // Options for the store: the temporary folder, memory only, or what the options chose.
    engine::SettingsStore::Options StoreOptions(const Options& o) const {
        if (memoryOnly_) {
            return {};
        }
        return engine::SettingsStore::DefaultOptions(path_.empty() ? o.dataDir : path_);
    }

  private:
    std::string path_;
    bool memoryOnly_ = false;
};

}  // namespace

int Run(const Options& o, const char* argv0) {
    using namespace engine;
    SetLogLevel(o.logLevel);
    Resources::SetAssetRoot(FindAssets(o, argv0));
    if (o.seed) {
        Random::InitState(*o.seed);
    }
    const AutoplayDataDir autoplayData(o);
    SettingsStore::Open(autoplayData.StoreOptions(o));
    game::content::RegisterAll();
    for (const std::string& error :
         {game::content::TuningRanges::CheckLoaded(), game::content::CheckAdUnitIds()}) {
        if (!error.empty()) {
            std::fprintf(stderr, "lurkabout: %s\n", error.c_str());
            return 1;
        }
    }
    // A window shows what a phone would: ads that fill. Headless runs are the bot's and the tests', which
    // ask for ads when they want them.
    game::HouseAdNetwork::Fill fill =
        o.headless ? game::HouseAdNetwork::Fill::Never : game::HouseAdNetwork::Fill::Always;
    if (!o.ads.empty()) {
        game::HouseAdNetwork::ParseFill(o.ads, fill);
    }
    game::HouseAdNetwork houseAds(fill);
    // Headless runs have nobody to show a browser to: links go to the log.
    engine::RecordingUrlOpener loggedLinks;
    if (o.headless) {
        UrlOpener::SetCurrent(&loggedLinks);
    }
    AdNetwork::SetCurrent(&houseAds);
    game::Enemy::s_BlindForDebug = o.blindSeekers;
    game::content::g_OpenCheatsAtStart = o.cheats;
    engine::DebugLines::SetEnabled(o.debugLines);
    if (o.demo) {
        RegisterDemoScene();
        SceneManager::LoadScene(kDemoScene);
    } else if (o.mapView) {
        game::content::ShowLevelPreview(*o.mapView);
    } else {
        SceneManager::LoadScene(game::content::kBootScene);
        if (o.level && !o.autoplay) {
            // The player asked for this level: it is the one to play next, its home screen shown first.
            game::ProfileManager::SetLevel(*o.level);
        }
        if (o.autoplay) {
            const int from = o.levelsFrom > 0 ? o.levelsFrom : o.level.value_or(0);
            const int to = o.levelsFrom > 0 ? o.levelsTo : from;
            game::autoplay::Configure(from, to, o.attempts);
            // Blind seekers are no danger: the bot then simply takes the shortest way.
            if (!o.blindSeekers) {
                game::autoplay::InstallSeekerAvoidance();
            }
        }
    }

    int code = 0;
    if (o.headless) {
        code = RunHeadless(o);
    } else {
        // A capture needs a last frame: without a limit, take it after two seconds of frames.
        Options windowed = o;
        if (!windowed.screenshot.empty() && !windowed.frames && !windowed.seconds) {
            windowed.frames = static_cast<long>(std::ceil(2.0 / o.dt));
        }
        code = RunWindowed(windowed, o.dtGiven);
    }

    Engine::SendQuit();
    Engine::Reset();
    AdNetwork::SetCurrent(nullptr);
    UrlOpener::SetCurrent(nullptr);
    return code;
}

}  // namespace app
