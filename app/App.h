#pragma once
#include <memory>
#include <string>

#include "app/Options.h"

namespace app {

// The game's run in three steps, so that whoever owns the frame loop (a plain loop on the desktop, the
// browser's animation frames in a page) drives the same code:
//
//   App app(options, argv0);                 // log level, assets, seed: nothing read from the data folder
//   // ... the data folder app.DataFolder() is made ready (a page loads it from its storage first)
//   if (app.Start()) while (app.Step()) {}   // Start reads the settings, boots the game, opens the window
//   return app.Finish();                     // last log lines, window and sound closed, exit code
class App {
  public:
    App(const Options& options, const char* argv0);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The folder the settings store is about to read (empty: memory only, or a throw-away folder of the
    // bot's own that needs nothing kept).
    const std::string& DataFolder() const;
    // Everything up to the first frame. False when the run cannot go on (a bad tuning file, no window);
    // Finish then gives the exit code.
    bool Start();
    // One frame. False once the run is over: its frame limit, the window closing, the game quitting, the
    // bot done. Call Finish then.
    bool Step();
    // Ends the run (once; later calls return the same code) and returns the process's exit code.
    int Finish();

  private:
    struct Run;
    std::unique_ptr<Run> run_;
};

}  // namespace app
