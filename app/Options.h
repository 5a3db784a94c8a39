#pragma once
// Command-line options of the lurkabout executable.
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "game/core/CalendarDate.h"

namespace app {

struct Options {
    bool headless = false;
    bool demo = false;
    bool autoplay = false;
    bool blindSeekers = false;
    bool cheats = false;            // the testers' cheat panel open from the start
    // Draws the engine's debug lines (a guard's way to its next checkpoint).
    bool debugLines = false;
    // Shows how often each pixel is shaded instead of the scene.
    bool overdraw = false;
    bool help = false;
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // stop after this much game time
    double dt = 1.0 / 90.0;         // headless frame time, seconds
    bool dtGiven = false;           // --dt was given: windowed frames advance by it too
    std::string dataDir;            // settings store folder (empty: the user's data folder)
    std::string assetsDir;          // game content folder (empty: found next to the executable)
    std::string screenshot;         // PNG written from the last frame, then exit
    std::optional<int> level;       // play this level (1…50): the profile's level to play next becomes it
    std::optional<int> mapView;     // show this level's map (1…50) from above instead of playing
    // The day's level of this date: played (--daily DATE), or shown from above (--map-view DATE).
    std::optional<game::CalendarDate> daily;
    std::optional<game::CalendarDate> mapViewDaily;
    // The date's level from its reroll-th seed instead of the seed the list of proven days gives it (0…99).
    std::optional<int> reroll;
    int levelsFrom = 0;             // autoplay a range of levels: first…last
    int levelsTo = 0;
    int attempts = 1;              // autoplay tries per level
    std::optional<unsigned> seed;  // random seed
    int width = 540;               // window size in pixels
    int height = 960;
    // The safe area's insets as a phone with a notch and a home indicator would report them (pixels of the
    // window: top, right, bottom, left), in place of the platform's (none on a desktop).
    std::optional<engine::Screen::Insets> safeArea;
    std::string ads;          // "fill", "nofill" or "flaky" (empty: fill in a window, nofill headless)
    std::optional<int> msaa;  // multisampling: 0, 2 or 4 samples (unset: the measured default)
    // The most pixels the 3D scene is drawn with, the interface still at every pixel of the window (unset or
    // 0: no limit).
    std::optional<int> scenePixels;
    // In a browser page, the most pixels the canvas has (0: one for each of the screen's; unset: the measured
    // default); the browser scales the canvas onto the screen.
    std::optional<int> pagePixels;
    bool stats = false;       // draw the frame statistics over the game from the start (F3 toggles)
    bool unpaced = false;     // a window never waits for the next frame: it draws as fast as it can
    // Log lines below this level are not printed (--log-level warning: only warnings and errors).
    engine::LogLevel logLevel = engine::LogLevel::Info;
};

struct ParseResult {
    Options options;
    std::string error;  // one line naming the option at fault; empty when parsing succeeded
};

ParseResult ParseOptions(const std::vector<std::string>& args);

// The usage text printed with --help and after an error.
std::string Usage();

// Frames a headless autoplay run without --frames or --seconds may play. The bot ends the run itself; this
// only stops a level that never ends, and grows with the levels and attempts asked for, since a careful bot
// can take minutes over a crowded level.
long AutoplayGuardFrames(const Options& options);

}  // namespace app
