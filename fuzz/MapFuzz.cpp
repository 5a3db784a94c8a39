// The Tiled maps, as a modder might leave them. Any text is either refused with a reason naming the file,
// or read into a map whose geometry can be derived.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/runtime/Log.h"
#include "game/content/maps/MapGeometryBuilder.h"
#include "game/content/maps/MapParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;
    quiet.Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::content::MapParser::Result parsed = game::content::MapParser::Parse(text, "fuzz.tmj");
    if (!parsed) {
        if (parsed.error.rfind("fuzz.tmj", 0) != 0) {
            std::abort();  // a refusal that does not name the file
        }
        return 0;
    }
    game::content::MapGeometryBuilder::Build(*parsed.map);
    return 0;
}
