#pragma once
#include "app/Options.h"

namespace app {

// Boots the game and runs the frame loop until the options' limit, the window closing or the game quitting.
// Returns the process exit code.
int Run(const Options& options, const char* argv0);

}  // namespace app
