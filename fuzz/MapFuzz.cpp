// The Tiled maps, as a modder might leave them. Any text is either refused with a reason naming the file,
// or read into a map that holds the rules the level validator checks of every shipped map without a
// navigation mesh: its layers hold a tile per cell; the hider's spawn, each key, the door, each gold and each
// sentry stands on the map, on ground that does not kill and not inside a wall; keys come in their order;
// and its geometry can be derived.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/runtime/Log.h"
#include "game/content/maps/MapGeometryBuilder.h"
#include "game/content/maps/MapParser.h"

namespace {

using game::content::MapData;
using game::content::MapPoint;

// Where the validator lets a thing to collect, the hider or a sentry stand: on the map, on ground that does
// not kill, clear of the walls' tiles.
void Placed(const MapData& m, const MapPoint& p) {
    const int tx = MapData::TileX(p.position.x), ty = MapData::TileY(p.position.z);
    if (!m.Inside(tx, ty) || m.WallAt(tx, ty) || m.DeadlyAt(tx, ty) || !std::isfinite(p.position.y)) {
        std::abort();
    }
}

void HoldsTheMapRules(const MapData& m) {
    const auto cells = static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height);
    if (m.width <= 0 || m.height <= 0 || m.ground.size() != cells || m.wall.size() != cells ||
        m.deadlyArea.size() != cells) {
        std::abort();
    }
    Placed(m, m.hider);
    Placed(m, m.door.point);
    for (const MapPoint& key : m.keys) {
        Placed(m, key);
    }
    for (const auto& gold : m.golds) {
        Placed(m, gold.point);
    }
    for (const auto& sentry : m.sentries) {
        Placed(m, sentry.point);
    }
    // Seekers are placed in their order, each on the map.
    for (std::size_t i = 0; i < m.seekers.size(); ++i) {
        const auto& s = m.seekers[i];
        if ((i > 0 && m.seekers[i - 1].order >= s.order) ||
            !m.Inside(MapData::TileX(s.point.position.x), MapData::TileY(s.point.position.z))) {
            std::abort();
        }
    }
    for (const auto& guard : m.guards) {
        for (const auto& at : guard.route) {
            if (!m.Inside(MapData::TileX(at.x), MapData::TileY(at.z))) {
                std::abort();
            }
        }
    }
}

}  // namespace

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
    HoldsTheMapRules(*parsed.map);
    game::content::MapGeometryBuilder::Build(*parsed.map);
    return 0;
}
