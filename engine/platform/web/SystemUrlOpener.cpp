// A page opens links in a new tab of its browser; nothing is started that would need reaping.
#include "engine/platform/UrlOpener.h"

#include <emscripten/emscripten.h>

#include <string>

#include "engine/runtime/Log.h"

// 1 when the browser opened the tab, 0 when it refused (a blocked pop-up). The new tab gets no handle on
// the game's page.
EM_JS(int, lurkabout_open_tab, (const char* url), {
    var tab = window.open(UTF8ToString(url), "_blank");
    if (tab) {
        tab.opener = null;
    }
    return tab ? 1 : 0;
});

namespace engine {

void SystemUrlOpener::Open(std::string_view url) {
    const std::string link(url);
    if (lurkabout_open_tab(link.c_str()) == 0) {
        Log("Cannot open " + link + ": the browser refused a new tab");
    }
}

void SystemUrlOpener::Poll() {}

SystemUrlOpener::~SystemUrlOpener() = default;

}  // namespace engine
