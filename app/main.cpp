// lurkabout: the game's executable. Windowed by default; --headless runs the same frame loop with a fixed
// frame time and no window, GL or audio device (tests, benchmarks, the autoplay bot and CI use it). Started
// from a page with no arguments, the page's query string gives them (`?autoplay=1&levels=1-3`).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "app/QueryArguments.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/LaunchQuery.h"
#include "engine/platform/PersistentFolder.h"
#include "engine/runtime/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        const app::QueryArguments query = app::ArgumentsFromQuery(engine::LaunchQuery());
        args = query.arguments;
        for (const std::string& key : query.ignored) {
            engine::Log("Page option '" + key + "' is not one of the game's; ignored");
        }
    }
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "lurkabout: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    // The frame loop may outlive this function (a page drives it), so the game does too.
    auto game = std::make_shared<app::App>(parsed.options, argc > 0 ? argv[0] : "lurkabout");
    static int code = 0;
    // The settings are read only once the data folder holds what was stored (a page loads it first).
    engine::PersistentFolder::Mount(game->DataFolder(), [game] {
        code = engine::FrameLoop::Run({[game] { return game->Start(); }, [game] { return game->Step(); },
                                       [game] { return game->Finish(); }});
    });
    return code;
}
