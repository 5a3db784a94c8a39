/*
 * Builds a Tiled map from a laid-out level as a JSON tree, then prints that tree as text.
 * LevelDocument gathers the ground and walls layers, the object list and the tileset from small
 * builders that deal only in values and pixel positions. TiledText then hands the tree to Append,
 * which calls itself for nested values and settles how numbers, strings and separators look.
 * Object ids follow from an object's place in the list, so the order in which Objects adds things
 * is part of the output.
 */
#include "game/content/maps/LevelWriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace game::content {
namespace {

using nlohmann::json;

constexpr int kTile = 32;  // pixels a tile

// The type name is written as given and not compared with the value, so each caller keeps the two
// in step.
json Property(const char* name, const char* type, json value) {
    return json{{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// A point object at a tile's centre; properties in name order, as Tiled keeps them.
json PointObject(int id, const char* type, const std::string& name, Cell c, std::vector<json> props = {}) {
    // The centre is in pixels: tile (2, 3) gives x = 2 * 32 + 16 = 80 and y = 3 * 32 + 16 = 112.
    json o{{"height", 0}, {"id", id}, {"name", name}, {"point", true}, {"rotation", 0}, {"type", type},
           {"visible", true}, {"width", 0}, {"x", c.x * kTile + kTile / 2}, {"y", c.y * kTile + kTile / 2}};
    // An object without properties gets no "properties" key at all, rather than an empty array.
    if (!props.empty()) {
        // The JSON object sorts its keys but an array keeps its order, so the sort is done here
        // and callers may pass properties in any order: a seeker's kind, order, heading come out
        // as heading, kind, order.
        std::sort(props.begin(), props.end(),
                  [](const json& a, const json& b) { return a["name"].get<std::string>() < b["name"].get<std::string>(); });
        o["properties"] = std::move(props);
    }
    return o;
}

// Waits joined by commas, with %g dropping trailing zeros: {1, 0.5} becomes "1,0.5". An empty list
// gives an empty string.
std::string Seconds(const std::vector<double>& waits) {
    std::string out;
    for (double w : waits) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", w);
        if (!out.empty()) {
            out += ',';
        }
        out += buf;
    }
    return out;
}

// Puts a comma between single characters, so "NES" becomes "N,E,S".
std::string Joined(const std::string& letters) {
    std::string out;
    for (char c : letters) {
        if (!out.empty()) {
            out += ',';
        }
        out += c;
    }
    return out;
}

// The object sits at the route's first point and the polyline is relative to it, so the line
// starts at (0, 0): a route (2, 3), (5, 3) gives x 80, y 112 and points (0, 0), (96, 0). The route
// must hold at least one cell. The properties bypass PointObject's sort, so they are listed in
// name order by hand.
json GuardObject(int id, const LevelObjects::Guard& g) {
    const int x0 = g.route[0].x * kTile + kTile / 2, y0 = g.route[0].y * kTile + kTile / 2;
    json line = json::array();
    for (const Cell& c : g.route) {
        line.push_back({{"x", c.x * kTile + kTile / 2 - x0}, {"y", c.y * kTile + kTile / 2 - y0}});
    }
    return json{{"height", 0},
                {"id", id},
                {"name", "Guard" + std::to_string(id)},
                {"polyline", std::move(line)},
                {"properties", json::array({Property("loop", "bool", false), Property("waits", "string", Seconds(g.waits))})},
                {"rotation", 0},
                {"type", "Guard"},
                {"visible", true},
                {"width", 0},
                {"x", x0},
                {"y", y0}};
}

// Unlike the point objects, an obstacle has a size and is placed by its top left corner: tile (2,
// 3) gives (64, 96) with 32 by 32 pixels. Mass comes before shape because nothing sorts them here.
json ObstacleObject(int id, const LevelObjects::Obstacle& ob) {
    return json{{"height", kTile},
                {"id", id},
                {"name", ""},
                {"properties", json::array({Property("mass", "float", ob.mass),
                                            Property("shape", "string", ob.ball ? "ball" : "box")})},
                {"rotation", 0},
                {"type", "Obstacle"},
                {"visible", true},
                {"width", kTile},
                {"x", ob.at.x * kTile},
                {"y", ob.at.y * kTile}};
}

json Objects(const LevelLayout& layout, const LevelObjects& o) {
    static const char* const kGold[3] = {"GoldInGame1", "GoldInGame5", "GoldInGame10"};
    json list = json::array();
    // An id is the list's size before the object is added, plus one, so ids run from 1 without
    // gaps. Call it before the push it belongs to; with the hider and the door in the list it
    // gives 3.
    auto next = [&] { return static_cast<int>(list.size()) + 1; };
    list.push_back(PointObject(1, "HiderSpawn", "Hider", layout.spawn()));
    list.push_back(PointObject(2, "Door", "Door", o.door, {Property("facing", "string", o.doorFacing)}));
    // Key names and orders count from 0, while those of the seekers below count from 1.
    for (std::size_t i = 0; i < o.keys.size(); ++i) {
        list.push_back(PointObject(next(), "Key", "Key" + std::to_string(i), o.keys[i],
                                   {Property("order", "int", static_cast<int>(i))}));
    }
    for (std::size_t i = 0; i < o.seekers.size(); ++i) {
        const auto& s = o.seekers[i];
        list.push_back(PointObject(next(), "SeekerSpawn", "Seeker" + std::to_string(i + 1), s.at,
                                   {Property("kind", "string", "Enemy" + std::to_string(s.kind)),
                                    Property("order", "int", static_cast<int>(i + 1)),
                                    Property("heading", "float", s.heading)}));
    }
    // The kind is an index into kGold and must be 0, 1 or 2.
    for (const auto& g : o.gold) {
        list.push_back(PointObject(next(), "Gold", "", g.at, {Property("kind", "string", kGold[g.kind])}));
    }
    for (const auto& s : o.sentries) {
        // The id is also part of the name, so a sentry is numbered by its place among all objects,
        // not among the sentries.
        const int id = next();
        list.push_back(PointObject(id, "Sentry", "Sentry" + std::to_string(id), s.at,
                                   {Property("looks", "string", Joined(s.looks)),
                                    Property("waits", "string", Seconds(s.waits))}));
    }
    for (const auto& g : o.guards) {
        list.push_back(GuardObject(next(), g));
    }
    for (const auto& ob : o.obstacles) {
        list.push_back(ObstacleObject(next(), ob));
    }
    return list;
}

// Both layers have one entry per tile, in the order of the layout's tiles. In the walls layer 0
// stands for an empty cell, as Tiled has it.
json TileLayer(int id, const char* name, const LevelLayout& layout, bool walls) {
    json data = json::array();
    for (Tile k : layout.tiles()) {
        if (walls) {
            data.push_back(k == Tile::Wall ? TileGid(Tile::Wall) : 0);
        } else {
            data.push_back(TileGid(k == Tile::Wall ? Tile::Floor : k));  // the floor runs on under the walls
        }
    }
    return json{{"data", std::move(data)}, {"height", layout.height()}, {"id", id},       {"name", name},
                {"opacity", 1},            {"type", "tilelayer"},       {"visible", true}, {"width", layout.width()},
                {"x", 0},                  {"y", 0}};
}

json Tileset() {
    json tiles = json::array();
    for (int i = 0; i < kTileKinds; ++i) {
        tiles.push_back({{"id", i}, {"type", std::string(TileName(static_cast<Tile>(i)))}});
    }
    // The image height rounds up to whole rows of five: 12 kinds would take (12 + 4) / 5 = 3 rows,
    // 96 pixels.
    constexpr int kColumns = 5;
    return json{{"columns", kColumns},
                {"firstgid", 1},
                {"image", "tiles.png"},
                {"imageheight", (kTileKinds + kColumns - 1) / kColumns * kTile},
                {"imagewidth", kColumns * kTile},
                {"margin", 0},
                {"name", "tiles"},
                {"spacing", 0},
                {"tilecount", kTileKinds},
                {"tileheight", kTile},
                {"tiles", std::move(tiles)},
                {"tilewidth", kTile}};
}

// Writes a quoted string in plain ASCII, reading the input as UTF-8.
void AppendString(std::string& out, const std::string& s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const char* escape = c == '"' ? "\\\"" : c == '\\' ? "\\\\" : c == '/' ? "\\/" : c == '\b' ? "\\b"
                           : c == '\f' ? "\\f" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : nullptr;
        if (escape != nullptr) {
            out += escape;
            ++i;
            continue;
        }
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Anything else as \u escapes of its UTF-16 units.
        const int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        std::uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        // When the string ends inside a sequence, the bytes present are used; i then steps past
        // the end and the outer loop stops.
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < s.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3f);
        }
        i += static_cast<std::size_t>(extra) + 1;
        char buf[16];
        // Beyond 16 bits a code point takes two units: U+1F600 less 0x10000 is 0xF600, whose upper
        // bits give d83d and lower ten bits de00.
        if (cp > 0xffff) {
            cp -= 0x10000;
            std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x", 0xd800 + (cp >> 10), 0xdc00 + (cp & 0x3ff));
        } else {
            std::snprintf(buf, sizeof buf, "\\u%04x", cp);
        }
        out += buf;
    }
    out += '"';
}

// Prints a value depth first, adding to the same string throughout, with no whitespace between
// parts.
void Append(std::string& out, const json& v) {
    switch (v.type()) {
        case json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : v.items()) {  // a std::map: sorted by key, as Tiled writes them
                out += first ? "" : ",";
                first = false;
                AppendString(out, key);
                out += ':';
                Append(out, value);
            }
            out += '}';
            break;
        }
        case json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < v.size(); ++i) {
                out += i == 0 ? "" : ",";
                Append(out, v[i]);
            }
            out += ']';
            break;
        }
        case json::value_t::string:
            AppendString(out, v.get<std::string>());
            break;
        // Floats are printed here because dump() would write a whole one as 90.0, where %.15g
        // gives 90.
        case json::value_t::number_float: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", v.get<double>());
            out += buf;
            break;
        }
        default:  // whole numbers, booleans and null print as JSON has them
            out += v.dump();
            break;
    }
}

}  // namespace

json LevelDocument(const LevelLayout& layout, const LevelObjects& objects) {
    const LevelRow& row = layout.row();
    json objectList = Objects(layout, objects);
    // Counted before the list is moved into its layer below. Nine objects hold ids 1 to 9, so the
    // next free one is 10.
    const int nextObject = static_cast<int>(objectList.size()) + 1;
    json objectLayer{{"draworder", "topdown"}, {"id", 3}, {"name", "objects"}, {"objects", std::move(objectList)},
                     {"opacity", 1}, {"type", "objectgroup"}, {"visible", true}, {"x", 0}, {"y", 0}};
    // The layers use ids 1, 2 and 3, so nextlayerid is 4; another layer would need both a new id
    // and a higher value there.
    return json{{"compressionlevel", -1},
                {"height", layout.height()},
                {"infinite", false},
                {"layers", json::array({TileLayer(1, "ground", layout, false), TileLayer(2, "walls", layout, true),
                                        std::move(objectLayer)})},
                {"nextlayerid", 4},
                {"nextobjectid", nextObject},
                {"orientation", "orthogonal"},
                {"properties", json::array({Property("levelGold", "int", row.gold),
                                            Property("mapType", "string", row.bonus ? "BONUS" : "KEY")})},
                {"renderorder", "right-down"},
                {"tiledversion", "1.8.2"},
                {"tileheight", kTile},
                {"tilesets", json::array({Tileset()})},
                {"tilewidth", kTile},
                {"type", "map"},
                {"version", "1.8"},
                {"width", layout.width()}};
}

// The text ends with the document's last bracket; no newline is added.
std::string TiledText(const json& document) {
    std::string out;
    Append(out, document);
    return out;
}

}  // namespace game::content
