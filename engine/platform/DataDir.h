#pragma once
// Where the game keeps what it remembers between runs (settings, the notification ledger).
#include <string>
#include <string_view>

namespace engine {

// The data directory, first match wins:
//   1. `overrideDir`, the app's --data-dir option (empty: not given);
//   2. the environment variable LURKABOUT_DATA_DIR (tests point it at a temporary folder);
//   3. $XDG_DATA_HOME/lurkabout (only an absolute XDG_DATA_HOME counts, as the XDG rules say);
//   4. <home>/.local/share/lurkabout, home from $HOME or else the password database.
// Empty when none applies (no home at all): callers then keep their data in memory only.
// Nothing is created here; writers create the folder when they first save.
std::string ResolveDataDir(std::string_view overrideDir = {});

}  // namespace engine
