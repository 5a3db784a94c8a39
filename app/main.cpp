// lurkabout: the game's executable. Windowed by default; --headless runs the same frame loop with a fixed
// frame time and no window, GL or audio device (tests, benchmarks, the autoplay bot and CI use it).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "lurkabout: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    return app::Run(parsed.options, argc > 0 ? argv[0] : "lurkabout");
}
