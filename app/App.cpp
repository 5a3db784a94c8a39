#include "app/App.h"

#include "app/Demo.h"
#include "app/FrameReport.h"
#include "app/StatsOverlay.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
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
#include "game/content/DailyContent.h"
#include "game/content/LevelContent.h"
#include "game/content/TuningRanges.h"
#include "game/core/Tuning.h"
#include "game/enemy/Enemy.h"
#include "game/flow/CheatGame.h"
#include "game/flow/GameManager.h"
#include "game/profile/ProfileManager.h"
#include "game/services/HouseAdNetwork.h"
#include "game/ui/GUIManager.h"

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

bool LevelRunning() {
    const game::GameManager* flow = game::GameManager::Instance();
    return flow != nullptr && flow->LevelRunning();
}

// Wall-clock seconds, and the processor time of every thread of the process (the software renderer's too).
double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// A page on a phone draws its canvas with at most this many pixels, scaled onto the screen by the browser:
// every pass over all of a 390 × 844 phone's 3 × 3 pixels a point costs a software renderer a frame.
// Chosen by measurement, as the README's "In a browser" tells.
constexpr int kPagePixels = 500000;

long FrameLimit(const Options& o) {
    if (o.frames) {
        return *o.frames;
    }
    if (o.seconds) {
        return static_cast<long>(std::ceil(*o.seconds / o.dt - 1e-9));
    }
    return -1;
}

// The bot sets the level it plays and wins gold: given levels to play and no folder of its own, it works in
// a temporary one, so a test run never moves the player's real progress. Removed when the run ends.
class AutoplayDataDir {
  public:
    explicit AutoplayDataDir(const Options& o) {
        const char* env = std::getenv("LURKABOUT_DATA_DIR");
        const bool chosen = !o.dataDir.empty() || (env != nullptr && *env != '\0');
        if (!o.autoplay || chosen || (o.levelsFrom == 0 && !o.level && !o.daily)) {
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

    // The bot plays in a folder of its own (or in memory): nothing of it needs keeping.
    bool temporary() const { return !path_.empty() || memoryOnly_; }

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

struct App::Run {
    Options o;
    const char* argv0;
    std::unique_ptr<AutoplayDataDir> autoplayData;
    std::string dataFolder;
    std::unique_ptr<game::HouseAdNetwork> houseAds;
    engine::RecordingUrlOpener loggedLinks;
    std::unique_ptr<engine::Window> window;
    FrameReport frameReport;
    long limit = -1;
    long frame = 0;
    bool booted = false;  // the game's content is up: the engine has something to take down
    bool finished = false;
    int code = 0;

    // A window's frame starts: one log line when a level stopped running.
    void ReportFrame(bool levelRunning) {
        const int rate = engine::Time::targetFrameRate();
        const engine::RenderStats& drawn = engine::Engine::GetService<engine::Renderer>().lastFrameStats();
        const std::string line = frameReport.FrameStarted(levelRunning, {NowSeconds(), CpuSeconds()},
                                                          {drawn.triangles, drawn.drawCalls},
                                                          rate > 0 ? 1.0 / rate : 0.0);
        if (!line.empty()) {
            engine::Log(line);
        }
    }
};

App::App(const Options& o, const char* argv0) : run_(std::make_unique<Run>()) {
    using namespace engine;
    run_->o = o;
    run_->argv0 = argv0;
    SetLogLevel(o.logLevel);
    Resources::SetAssetRoot(FindAssets(o, argv0));
    if (o.seed) {
        Random::InitState(*o.seed);
    }
    run_->autoplayData = std::make_unique<AutoplayDataDir>(o);
    if (!run_->autoplayData->temporary()) {
        run_->dataFolder = run_->autoplayData->StoreOptions(o).directory;
    }
}

App::~App() {
    Finish();
}

const std::string& App::DataFolder() const {
    return run_->dataFolder;
}

bool App::Start() {
    using namespace engine;
    Run& r = *run_;
    const Options& o = r.o;
    // What the game cannot start without, each named once in the one line the run ends with: nothing
    // after it would say more than what follows from it.
    const auto refuse = [&r](const std::string& error) {
        std::fprintf(stderr, "lurkabout: %s\n", error.c_str());
        r.code = 1;
        return false;
    };
    if (std::error_code ec; !fs::is_directory(Resources::AssetRoot(), ec)) {
        return refuse("no assets folder at " + Resources::AssetRoot() + " (--assets names one)");
    }
    game::Tuning::Load();
    if (!game::Tuning::Fault().empty()) {
        return refuse(game::Tuning::Fault());
    }
    SettingsStore::Open(r.autoplayData->StoreOptions(o));
    game::content::RegisterAll();
    if (const std::string error = game::content::TuningRanges::CheckLoaded(); !error.empty()) {
        return refuse(error);
    }
    if (const std::string error = game::content::CheckAdUnitIds(); !error.empty()) {
        return refuse(error);
    }
    r.booted = true;
    // A window shows what a phone would: ads that fill. Headless runs are the bot's and the tests', which
    // ask for ads when they want them.
    game::HouseAdNetwork::Fill fill =
        o.headless ? game::HouseAdNetwork::Fill::Never : game::HouseAdNetwork::Fill::Always;
    if (!o.ads.empty()) {
        game::HouseAdNetwork::ParseFill(o.ads, fill);
    }
    r.houseAds = std::make_unique<game::HouseAdNetwork>(fill);
    // Headless runs have nobody to show a browser to: links go to the log.
    if (o.headless) {
        UrlOpener::SetCurrent(&r.loggedLinks);
    }
    AdNetwork::SetCurrent(r.houseAds.get());
    game::Enemy::s_BlindForDebug = o.blindSeekers;
    game::CheatGame::s_ForTesters = o.cheats;
    engine::DebugLines::SetEnabled(o.debugLines);
    if (o.demo) {
        RegisterDemoScene();
        SceneManager::LoadScene(kDemoScene);
    } else if (o.mapView) {
        game::content::ShowLevelPreview(*o.mapView);
    } else if (o.mapViewDaily) {
        game::content::ShowDailyPreview(*o.mapViewDaily, o.reroll);
    } else {
        SceneManager::LoadScene(game::content::kBootScene);
        if (o.level && !o.autoplay) {
            // The player asked for this level: it is the one to play next, its home screen shown first.
            game::ProfileManager::SetLevel(*o.level);
        }
        // The date's level, counted for that date as if it were today; it starts by itself once loaded.
        if (o.daily && !game::content::BeginDaily(*o.daily, *o.daily, o.reroll)) {
            r.code = 1;
            return false;
        }
        if (o.autoplay) {
            if (o.daily) {
                game::autoplay::ConfigureDaily(*o.daily, o.attempts);
            } else {
                const int from = o.levelsFrom > 0 ? o.levelsFrom : o.level.value_or(0);
                const int to = o.levelsFrom > 0 ? o.levelsTo : from;
                game::autoplay::Configure(from, to, o.attempts);
            }
            // Blind seekers are no danger: the bot then simply takes the shortest way.
            if (!o.blindSeekers) {
                game::autoplay::InstallSeekerAvoidance();
            }
        }
    }

    if (o.headless) {
        if (o.safeArea) {
            engine::Screen::SetSafeInsets(*o.safeArea);
        }
        r.limit = FrameLimit(o);
        if (r.limit < 0 && o.autoplay) {
            r.limit = AutoplayGuardFrames(o);
        } else if (r.limit < 0) {
            r.limit = static_cast<long>(std::ceil(10.0 / o.dt));
            engine::Log("Headless run without --frames or --seconds: running 10 s of game time");
        }
        return true;
    }
    // A real window (or an off-screen GL surface when there is no display), paced to the target frame
    // rate. A capture needs a last frame: without a limit, take it after two seconds of frames.
    if (!o.screenshot.empty() && !o.frames && !o.seconds) {
        r.o.frames = static_cast<long>(std::ceil(2.0 / o.dt));
    }
    r.limit = FrameLimit(r.o);
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.paced = !o.unpaced;
    if (o.msaa) {
        wo.msaaSamples = *o.msaa;
    }
    wo.pagePixels = o.pagePixels.value_or(kPagePixels);
    wo.safeInsets = o.safeArea;
    r.window = std::make_unique<Window>();
    if (!r.window->Open(wo)) {
        LogError("No window could be opened; use --headless to play without one");
        r.window.reset();
        r.code = 1;
        return false;
    }
    Engine::GetService<Renderer>().InitGraphics();
    Engine::GetService<Renderer>().SetScenePixelLimit(o.scenePixels.value_or(0));
    Engine::GetService<Renderer>().ShowOverdraw(o.overdraw);
    Engine::GetService<StatsOverlay>().SetShown(o.stats);
    // Sound only with a window; without a sound card the mixer says so once and the game goes on silently.
    Audio::Configure({AudioBackendKind::Device, {}});
    return true;
}

bool App::Step() {
    using namespace engine;
    Run& r = *run_;
    const Options& o = r.o;
    if (r.finished || !r.booted) {
        return false;
    }
    if (o.headless) {
        if (r.frame >= r.limit || Engine::QuitRequested()) {
            return false;
        }
        // What a window's event pump does each frame: touches that ended last frame are forgotten.
        Input::BeginFrame();
        Engine::Step(static_cast<float>(o.dt));
        if (r.frame == 0) {
            // A started application has the focus; a phone tells the game so after its first frame.
            Engine::SendFocus(true);
        }
        ++r.frame;
        return r.frame < r.limit && !(o.autoplay && game::autoplay::Finished());
    }
    if (r.window == nullptr || !r.window->PumpEvents() || Engine::QuitRequested()) {
        return false;
    }
    if (r.window->graphicsLost()) {
        // Nothing to draw on (a page's lost context): the game stands still, as in a hidden tab, until the
        // page gives the context back.
        return true;
    }
    if (r.window->TakeGraphicsRestored()) {
        // Every GPU object made again; the player finds the same screen, and a level that was running
        // waits for them on its pause popup.
        if (!Engine::GetService<Renderer>().ReplaceLostGraphics()) {
            LogError("The graphics came back unusable; nothing can be drawn");
        }
        if (game::GUIManager* gui = game::GUIManager::Instance()) {
            gui->PauseWhenPlaying();
        }
    }
    // With --dt the frames advance by that fixed time, so a capture shows the same moment on every machine.
    const float real = r.window->WaitForNextFrame();
    r.ReportFrame(LevelRunning());
    if (r.limit >= 0 && r.frame + 1 == r.limit && !o.screenshot.empty()) {
        Engine::GetService<Renderer>().RequestScreenshot(o.screenshot);
    }
    Engine::Step(o.dtGiven ? static_cast<float>(o.dt) : real);
    r.window->SwapBuffers();
    if (r.frame == 0) {
        // The window has the focus it opened with; later changes come from its events.
        Engine::SendFocus(true);
    }
    ++r.frame;
    return r.limit < 0 || r.frame < r.limit;
}

int App::Finish() {
    using namespace engine;
    Run& r = *run_;
    if (r.finished) {
        return r.code;
    }
    r.finished = true;
    const Options& o = r.o;
    if (r.booted) {
        if (o.headless) {
            engine::Log("Headless run finished after " + std::to_string(r.frame) + " frames");
        }
        // The bot's verdict is the run's, in a window (a page) as headless.
        if (o.autoplay && (o.levelsFrom > 0 || o.daily)) {
            r.code = game::autoplay::Finished() ? game::autoplay::ExitCode() : 1;
        }
        if (!o.headless && r.window != nullptr) {
            r.ReportFrame(false);  // a level still running when the run stops
            Engine::SendQuit();
            Engine::GetService<Renderer>().ShutdownGraphics();
            Audio::Shutdown();
            r.window->Close();
        }
        Engine::SendQuit();
        Engine::Reset();
        game::content::ReleaseAll();
        AdNetwork::SetCurrent(nullptr);
        UrlOpener::SetCurrent(nullptr);
    }
    r.window.reset();
    r.houseAds.reset();
    r.autoplayData.reset();
    return r.code;
}

}  // namespace app
