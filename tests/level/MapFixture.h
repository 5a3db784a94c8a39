/*
 * Builds a Tiled map as JSON in memory, so that a test can change one detail and hand the result
 * on as text. Free functions turn tile coordinates into map objects measured in pixels, 32 to a
 * tile. The fixture starts as a walled room with a few objects, and its public fields and helpers
 * alter it. Json() puts the document together from the fields as they stand at the call, so
 * changes must come before it.
 */
#pragma once
// A small, valid level map as Tiled writes it, for tests that break one thing at a time.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace level_test {

// The order is the numbering: an index here is the tile's id in the tileset, and Gid() adds 1 to
// it. Inserting a kind in the middle renumbers those after it, and Json() writes the tile count
// and image size as plain numbers that must agree with this list.
inline const std::vector<std::string>& TileKinds() {
    static const std::vector<std::string> kinds{"floor",  "raised", "ramp_n", "ramp_e", "ramp_s",
                                                "ramp_w", "wall",   "hole",   "water",  "lava"};
    return kinds;
}
// Global tile id of a kind (the tileset is embedded with firstgid 1).
inline int Gid(const std::string& kind) {
    // "floor" gives 1 and "wall", at index 6, gives 7.
    const auto& k = TileKinds();
    for (std::size_t i = 0; i < k.size(); ++i) {
        if (k[i] == kind) {
            return static_cast<int>(i) + 1;
        }
    }
    // An unknown or misspelt kind gives 0, which Tiled reads as an empty cell, so the mistake
    // raises no error here.
    return 0;
}

inline nlohmann::json Prop(const std::string& name, const std::string& type, nlohmann::json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// A point object at the centre of tile (tx, ty).
inline nlohmann::json Point(int id, const std::string& type, const std::string& name, int tx, int ty,
                            nlohmann::json props = nlohmann::json::array()) {
    // Adding 16 moves from the tile's corner to its centre: tile (6, 14) becomes x 208, y 464.
    nlohmann::json o = {{"id", id},          {"type", type},      {"name", name}, {"point", true},
                        {"x", tx * 32 + 16}, {"y", ty * 32 + 16}, {"width", 0},   {"height", 0},
                        {"rotation", 0},     {"visible", true}};
    // With no props the key is left out, not written as an empty array.
    if (!props.empty()) {
        o["properties"] = std::move(props);
    }
    return o;
}

inline nlohmann::json Rect(int id, const std::string& type, int tx, int ty, int w, int h,
                           nlohmann::json props = nlohmann::json::array()) {
    // Here x and y are the top left corner of the tile, and the size is given in tiles: w = 2 is
    // 64 pixels wide.
    nlohmann::json o = {{"id", id},         {"type", type},  {"name", ""},
                        {"x", tx * 32},     {"y", ty * 32},  {"width", w * 32},
                        {"height", h * 32}, {"rotation", 0}, {"visible", true}};
    if (!props.empty()) {
        o["properties"] = std::move(props);
    }
    return o;
}

// A sentry at the centre of tile (tx, ty) with its looks ("N,E") and waits ("1,2").
inline nlohmann::json Sentry(int id, int tx, int ty, const std::string& looks, const std::string& waits) {
    return Point(id, "Sentry", "", tx, ty, {Prop("looks", "string", looks), Prop("waits", "string", waits)});
}

// A guard whose route runs through the centres of the given tiles, starting at the first.
inline nlohmann::json Guard(int id, const std::vector<std::pair<int, int>>& tiles, const std::string& waits,
                            bool loop = false) {
    // The list must hold at least one tile, as front() on an empty vector is undefined.
    const int x0 = tiles.front().first * 32 + 16, y0 = tiles.front().second * 32 + 16;
    nlohmann::json line = nlohmann::json::array();
    for (const auto& [tx, ty] : tiles) {
        // Polyline points are relative to the object's own position, so the first is (0, 0). A
        // route from tile (2, 3) to (5, 3) starts at x 80, and its second point is (96, 0).
        line.push_back({{"x", tx * 32 + 16 - x0}, {"y", ty * 32 + 16 - y0}});
    }
    return {{"id", id},     {"type", "Guard"}, {"name", ""},          {"x", x0},
            {"y", y0},      {"width", 0},      {"height", 0},         {"rotation", 0},
            {"visible", true}, {"polyline", line},
            {"properties", {Prop("loop", "bool", loop), Prop("waits", "string", waits)}}};
}

// The grids are sized once, in the constructor. Setting width or height later does not resize
// them, but does change how SetWall() and SetGround() index them and what Json() writes.
struct Fixture {
    int width = 12;
    int height = 16;
    std::vector<int> ground;  // gids, row-major
    std::vector<int> walls;
    nlohmann::json objects = nlohmann::json::array();
    std::string mapType = "KEY";
    int levelGold = 150;

    Fixture() {
        ground.assign(static_cast<std::size_t>(width * height), Gid("floor"));
        walls.assign(static_cast<std::size_t>(width * height), 0);
        for (int x = 0; x < width; ++x) {
            SetWall(x, 0);
            SetWall(x, height - 1);
        }
        for (int y = 0; y < height; ++y) {
            SetWall(0, y);
            SetWall(width - 1, y);
        }
        // The ids 1 to 7 are what Object() and Remove() look up, and these objects stand inside
        // the ring of walls.
        objects.push_back(Point(1, "HiderSpawn", "Hider", 6, 14));
        objects.push_back(Point(2, "Door", "Door", 6, 1, {Prop("facing", "string", "BackWard")}));
        objects.push_back(Point(3, "Key", "Key0", 2, 12, {Prop("order", "int", 0)}));
        objects.push_back(Point(4, "Key", "Key1", 9, 8, {Prop("order", "int", 1)}));
        objects.push_back(Point(5, "Key", "Key2", 2, 4, {Prop("order", "int", 2)}));
        objects.push_back(Point(
            6, "SeekerSpawn", "Seeker1", 9, 3,
            {Prop("heading", "float", 180), Prop("kind", "string", "Enemy1"), Prop("order", "int", 1)}));
        objects.push_back(Point(7, "Gold", "", 4, 10, {Prop("kind", "string", "GoldInGame5")}));
    }
    // The index is not checked: with width 12, x = 12 on row 0 lands on the first cell of row 1.
    void SetWall(int x, int y) { walls[static_cast<std::size_t>(y * width + x)] = Gid("wall"); }
    // An empty kind clears the cell to 0. The walls layer is left as it was.
    void SetGround(int x, int y, const std::string& kind) {
        ground[static_cast<std::size_t>(y * width + x)] = kind.empty() ? 0 : Gid(kind);
    }
    // The object with this id.
    nlohmann::json& Object(int id) {
        // The reference points into the objects array, so adding or removing objects can
        // invalidate it.
        for (auto& o : objects) {
            if (o["id"] == id) {
                return o;
            }
        }
        throw std::runtime_error("no object " + std::to_string(id));
    }
    void Remove(int id) {
        // An id that is not found is ignored, where Object() throws. Returning straight after the
        // erase keeps the loop off the shifted elements.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]["id"] == id) {
                objects.erase(i);
                return;
            }
        }
    }
    int NextId() const {
        int id = 0;
        for (const auto& o : objects) {
            // Reading a key of a const JSON object requires it to be there, so an object added by
            // hand needs an integer id.
            id = std::max(id, o["id"].get<int>());
        }
        // Gaps are not reused: the starting objects give 8, and an empty list gives 1.
        return id + 1;
    }

    nlohmann::json Json() const {
        nlohmann::json tiles = nlohmann::json::array();
        for (std::size_t i = 0; i < TileKinds().size(); ++i) {
            tiles.push_back({{"id", i}, {"type", TileKinds()[i]}});
        }
        auto tileLayer = [&](int id, const char* name, const std::vector<int>& data) {
            return nlohmann::json{
                {"data", data},        {"height", height}, {"id", id},       {"name", name}, {"opacity", 1},
                {"type", "tilelayer"}, {"visible", true},  {"width", width}, {"x", 0},       {"y", 0}};
        };
        // The tileset sheet is 160 by 64 pixels, 5 columns by 2 rows of 32, which matches its
        // count of 10. Its firstgid of 1 is the same offset that Gid() adds.
        return {{"compressionlevel", -1},
                {"height", height},
                {"infinite", false},
                {"layers",
                 {tileLayer(1, "ground", ground),
                  tileLayer(2, "walls", walls),
                  {{"draworder", "topdown"},
                   {"id", 3},
                   {"name", "objects"},
                   {"objects", objects},
                   {"opacity", 1},
                   {"type", "objectgroup"},
                   {"visible", true},
                   {"x", 0},
                   {"y", 0}}}},
                {"nextlayerid", 4},
                {"nextobjectid", NextId()},
                {"orientation", "orthogonal"},
                {"properties", {Prop("levelGold", "int", levelGold), Prop("mapType", "string", mapType)}},
                {"renderorder", "right-down"},
                {"tiledversion", "1.8.2"},
                {"tileheight", 32},
                {"tilesets",
                 {{{"columns", 5},
                   {"firstgid", 1},
                   {"image", "tiles.png"},
                   {"imageheight", 64},
                   {"imagewidth", 160},
                   {"margin", 0},
                   {"name", "tiles"},
                   {"spacing", 0},
                   {"tilecount", 10},
                   {"tileheight", 32},
                   {"tiles", tiles},
                   {"tilewidth", 32}}}},
                {"tilewidth", 32},
                {"type", "map"},
                {"version", "1.8"},
                {"width", width}};
    }
    std::string Text() const { return Json().dump(); }
};

}  // namespace level_test
