/*
 * Turns the JSON text of a Tiled map into checked map data, derives solid boxes, ramps and
 * coloured meshes from it, and builds a level's scene objects out of the result. Parse runs the
 * parser and then BuildGeometry, and hands a fault in the map back as a line of text; LoadFile
 * puts file reading and a shared cache in front of it; Build only reads the finished data, so one
 * cached map can serve many builds. All stages share one coordinate rule: a tile is one world
 * unit, x runs east, and z is the negative of Tiled's y, so row 0 lies between z = 0 and z = −1.
 */
#include "game/content/MapLoader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Physics.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "game/content/Layers.h"
#include "game/level/CharSpawnPoint.h"
#include "game/level/Door.h"
#include "game/level/DoorInMap.h"
#include "game/level/EnemySpawnPoint.h"
#include "game/level/GoldInGameSpawnPoint.h"
#include "game/level/KeyKey.h"
#include "game/level/LevelMeshes.h"
#include "game/level/MapController.h"

namespace game::content {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using nlohmann::json;

// Side of a tile in Tiled's pixels. Dividing by it turns an object's pixel position into world
// units: x = 48 becomes 1.5.
constexpr int kTilePixels = 32;
// Tiled keeps flip and rotation flags in the top bits of a global tile id.
constexpr std::uint32_t kGidFlags = 0xF0000000u;

// ---- Faults

// Thrown inside the parser only; Parse turns it into the message.
struct MapFault {
    // The place at fault, such as a layer or an object's description; Parse writes the file name
    // before it and the text after it.
    std::string where;
    std::string text;
};

// Leaves the parser from any depth, so the readers need no error results of their own. Because it
// does not return, a caller may use a pointer straight after the null check that calls it.
[[noreturn]] void Fail(std::string where, std::string text) {
    throw MapFault{std::move(where), std::move(text)};
}

std::string Quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// ---- JSON helpers

const json* Member(const json& object, std::string_view key) {
    // Anything that is not an object has no members, so the readers can probe values of any shape.
    // A pointer that is returned leads into the parsed document and holds as long as that document
    // does.
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A member of the wrong type counts as absent: "20" in quotes and 20.0 both give the fallback.
// Where a value is needed, the caller passes a fallback that its own range check then refuses,
// such as 0 for the map's width.
int IntOr(const json& object, std::string_view key, int fallback) {
    const json* v = Member(object, key);
    return v != nullptr && v->is_number_integer() ? v->get<int>() : fallback;
}

// Accepts whole and fractional numbers alike, since an object's position can be written either
// way.
double NumberOr(const json& object, std::string_view key, double fallback) {
    const json* v = Member(object, key);
    return v != nullptr && v->is_number() ? v->get<double>() : fallback;
}

std::string StringOr(const json& object, std::string_view key, std::string fallback = {}) {
    const json* v = Member(object, key);
    return v != nullptr && v->is_string() ? v->get<std::string>() : fallback;
}

// A map's or object's property by name. Tiled writes {"name", "type", "value"} entries in name order.
const json* Property(const json& owner, std::string_view name) {
    const json* props = Member(owner, "properties");
    if (props == nullptr || !props->is_array()) {
        return nullptr;
    }
    // The first entry of that name decides. If it has no value the result is nullptr, which the
    // callers treat as a missing property.
    for (const json& p : *props) {
        if (const json* n = Member(p, "name"); n != nullptr && n->is_string() && *n == name) {
            return Member(p, "value");
        }
    }
    return nullptr;
}

// ---- Object descriptions for messages

struct ObjectRef {
    int id = 0;
    std::string type;
    std::string name;
    // An object with id 12, type Key and name a reads as: object 12 (Key 'a'). Without a type the
    // bracket starts with a question mark, and without a name it holds the type alone.
    std::string Where() const {
        std::string w = "object " + std::to_string(id) + " (" + (type.empty() ? "?" : type);
        if (!name.empty()) {
            w += " " + Quoted(name);
        }
        return w + ")";
    }
};

// Keeps a missing property apart from one of the wrong type, so the message says which of the two
// to mend. An empty string passes here; comparing it with the known names is the caller's part.
std::string RequiredString(const json& o, const ObjectRef& ref, std::string_view name) {
    const json* v = Property(o, name);
    if (v == nullptr) {
        Fail(ref.Where(), "missing property " + Quoted(name));
    }
    if (!v->is_string()) {
        Fail(ref.Where(), "property " + Quoted(name) + " must be a string");
    }
    return v->get<std::string>();
}

// A value written as 2.0 is refused, because nlohmann keeps it as a floating-point number.
int RequiredInt(const json& o, const ObjectRef& ref, std::string_view name) {
    const json* v = Property(o, name);
    if (v == nullptr) {
        Fail(ref.Where(), "missing property " + Quoted(name));
    }
    if (!v->is_number_integer()) {
        Fail(ref.Where(), "property " + Quoted(name) + " must be an int");
    }
    return v->get<int>();
}

// No property gives nullopt, but a property of another type is a fault, so a heading typed as text
// does not quietly turn into the default.
std::optional<float> OptionalFloat(const json& o, const ObjectRef& ref, std::string_view name) {
    const json* v = Property(o, name);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (!v->is_number()) {
        Fail(ref.Where(), "property " + Quoted(name) + " must be a number");
    }
    return v->get<float>();
}

bool IsRamp(GroundKind k) {
    return k == GroundKind::RampN || k == GroundKind::RampE || k == GroundKind::RampS ||
           k == GroundKind::RampW;
}
bool IsLiquid(GroundKind k) {
    return k == GroundKind::Water || k == GroundKind::Lava;
}

// Uphill direction of a ramp in tile steps (Tiled y grows downwards, so north is −y).
std::pair<int, int> Uphill(GroundKind k) {
    switch (k) {
        case GroundKind::RampN:
            return {0, -1};
        case GroundKind::RampE:
            return {1, 0};
        case GroundKind::RampS:
            return {0, 1};
        case GroundKind::RampW:
            return {-1, 0};
        // A kind that is no ramp has no direction; both callers test IsRamp before they ask.
        default:
            return {0, 0};
    }
}

// Matches the type exactly, capitals included. "wall" is missing from the table because it is a
// flag and not a kind of ground; ReadTilesets tests for it before it comes here.
std::optional<GroundKind> GroundKindNamed(std::string_view type) {
    static const std::pair<std::string_view, GroundKind> kinds[] = {
        {"floor", GroundKind::Floor},  {"raised", GroundKind::Raised}, {"ramp_n", GroundKind::RampN},
        {"ramp_e", GroundKind::RampE}, {"ramp_s", GroundKind::RampS},  {"ramp_w", GroundKind::RampW},
        {"hole", GroundKind::Hole},    {"water", GroundKind::Water},   {"lava", GroundKind::Lava},
    };
    for (const auto& [name, kind] : kinds) {
        if (name == type) {
            return kind;
        }
    }
    return std::nullopt;
}

// What a tile of the tileset stands for.
struct TileMeaning {
    // When this is set, ground keeps its default and is not read: ReadTiles refuses such a tile on
    // the ground layer and looks at nothing but this flag on the walls layer.
    bool wall = false;
    GroundKind ground = GroundKind::Hole;
};

// ---- The parser

class Parser {
  public:
    // One parser reads one map: Run moves the finished map out at its end, so a second map needs a
    // new parser.
    explicit Parser(std::string_view file) { map_.file = std::string(file); }

    // The checks go from the whole to the parts, and the first fault ends the run, so a map with
    // three faults shows them one at a time.
    std::shared_ptr<MapData> Run(const json& root) {
        if (!root.is_object() || StringOr(root, "type") != "map") {
            Fail("file", "not a Tiled map (no \"type\": \"map\")");
        }
        // A map that does not state its orientation passes as orthogonal.
        if (StringOr(root, "orientation", "orthogonal") != "orthogonal") {
            Fail("map", "must be an orthogonal map");
        }
        if (const json* inf = Member(root, "infinite");
            inf != nullptr && inf->is_boolean() && inf->get<bool>()) {
            Fail("map", "must be a finite map (infinite maps store their tiles in chunks)");
        }
        map_.width = IntOr(root, "width", 0);
        map_.height = IntOr(root, "height", 0);
        // A missing width or height reads as 0 and fails here too. The upper limit keeps the map
        // at 65,536 tiles or fewer, so the int products of width and height further down cannot
        // overflow.
        if (map_.width <= 0 || map_.height <= 0 || map_.width > 256 || map_.height > 256) {
            Fail("map", "bad size " + std::to_string(map_.width) + " x " + std::to_string(map_.height));
        }
        // The conversions from pixels to world units all divide by kTilePixels, so a map drawn
        // with another tile size would come out with its objects shifted against its tiles.
        if (IntOr(root, "tilewidth", 0) != kTilePixels || IntOr(root, "tileheight", 0) != kTilePixels) {
            Fail("map", "tiles must be 32 x 32 pixels");
        }
        ReadMapProperties(root);
        // Must come before the tile layers: they hold nothing but numbers, and meanings_ says what
        // each number stands for.
        ReadTilesets(root);
        const json& layers = RequireLayers(root);
        // Must come before the objects: PointOf and ReadObstacle ask for the surface under an
        // object, which needs the ground kinds and, on a ramp, the heights worked out here.
        ReadTiles(layers);
        ReadObjects(layers);
        return std::make_shared<MapData>(std::move(map_));
    }

  private:
    void ReadMapProperties(const json& root) {
        const json* type = Property(root, "mapType");
        if (type == nullptr) {
            Fail("map", "missing property 'mapType' (KEY or BONUS)");
        }
        if (type->is_string() && *type == "KEY") {
            map_.mapType = MapType::KEY;
        } else if (type->is_string() && *type == "BONUS") {
            map_.mapType = MapType::BONUS;
        } else {
            // dump() shows the value as it stands in the JSON, quotes included, so the text "1"
            // and the number 1 look different in the message.
            Fail("map", "mapType must be KEY or BONUS, is " + type->dump());
        }
        const json* gold = Property(root, "levelGold");
        if (gold == nullptr) {
            Fail("map", "missing property 'levelGold'");
        }
        // Compared as long long before the narrowing below. The upper limit of 1,000,000,000 fits
        // an int, so get<int> keeps the value; 0 is allowed.
        if (!gold->is_number_integer() || gold->get<long long>() < 0 ||
            gold->get<long long>() > 1'000'000'000) {
            Fail("map", "levelGold must be a whole number from 0, is " + gold->dump());
        }
        map_.levelGold = gold->get<int>();
    }

    // Files each tile under its global id, so a layer's number finds its meaning in one lookup:
    // with firstgid 10, the tile with local id 3 is stored under 13. Only the tiles a tileset
    // lists get an entry; one that is not listed becomes a fault when a layer uses it.
    void ReadTilesets(const json& root) {
        const json* sets = Member(root, "tilesets");
        if (sets == nullptr || !sets->is_array() || sets->empty()) {
            Fail("tilesets", "the map has no tileset");
        }
        for (const json& ts : *sets) {
            const std::string name = StringOr(ts, "name", "?");
            const std::string where = "tileset " + Quoted(name);
            // A tileset kept in its own file leaves just a reference here, without the tile types
            // this function needs.
            if (Member(ts, "source") != nullptr) {
                Fail(where, "must be embedded in the map, not an external file");
            }
            const int first = IntOr(ts, "firstgid", 0);
            const int count = IntOr(ts, "tilecount", 0);
            if (first < 1 || count <= 0) {
                Fail(where, "bad firstgid or tilecount");
            }
            if (const json* tiles = Member(ts, "tiles"); tiles != nullptr && tiles->is_array()) {
                for (const json& t : *tiles) {
                    // A tile without an id gets −1, which the range check below turns into a
                    // fault.
                    const int id = IntOr(t, "id", -1);
                    std::string type = StringOr(t, "type");
                    if (type.empty()) {
                        type = StringOr(t, "class");  // what Tiled 1.9 and later write
                    }
                    if (id < 0 || id >= count) {
                        Fail(where,
                             "tile id " + std::to_string(id) + " outside 0.." + std::to_string(count - 1));
                    }
                    TileMeaning meaning;
                    if (type == "wall") {
                        meaning.wall = true;
                    } else if (auto k = GroundKindNamed(type)) {
                        meaning.ground = *k;
                    } else {
                        // A tile that is listed but has no type ends here as well, with '' as the
                        // unknown type.
                        Fail(where, "tile " + std::to_string(id) + " has unknown type " + Quoted(type));
                    }
                    meanings_[first + id] = meaning;
                }
            }
            // The highest id covered so far: firstgid 1 with 12 tiles gives 12. With it, Cell can
            // tell a number beyond the tilesets from a tile that lacks a type.
            maxGid_ = std::max(maxGid_, first + count - 1);
            // The first tileset that names an image decides.
            if (map_.tilesetImage.empty()) {
                map_.tilesetImage = StringOr(ts, "image");
            }
        }
    }

    const json& RequireLayers(const json& root) {
        const json* layers = Member(root, "layers");
        if (layers == nullptr || !layers->is_array()) {
            Fail("layers", "the map has no layers");
        }
        return *layers;
    }

    // Searches the top level, so a layer inside a Tiled group is not found. Names have to be
    // unique just for the layers the parser asks for; layers with other names are ignored.
    const json& Layer(const json& layers, std::string_view name, std::string_view type) {
        const json* found = nullptr;
        for (const json& l : layers) {
            if (StringOr(l, "name") == name) {
                if (found != nullptr) {
                    Fail("layer " + Quoted(name), "appears twice");
                }
                found = &l;
            }
        }
        if (found == nullptr) {
            Fail("layer " + Quoted(name), "missing");
        }
        // Tested after the search, so a layer of the right name and the wrong sort gets its own
        // message and is not reported as missing.
        if (StringOr(*found, "type") != type) {
            Fail("layer " + Quoted(name), "must be a " + std::string(type));
        }
        return *found;
    }

    // The kind behind one cell of a tile layer (gid 0: nothing).
    const TileMeaning* Cell(const json& data, int i, std::string_view layer) {
        // Cells run row by row from the north-west corner: on a map 20 wide, cell 45 is tile (5,
        // 2). LayerData has already checked that the array holds one entry for every tile.
        const json& raw = data[static_cast<std::size_t>(i)];
        auto where = [&] {
            return "layer " + Quoted(layer) + " tile (" + std::to_string(i % map_.width) + ", " +
                   std::to_string(i / map_.width) + ")";
        };
        if (!raw.is_number_unsigned() && !raw.is_number_integer()) {
            Fail(where(), "bad gid " + raw.dump());
        }
        // Read as long long because a tile with its top bit set does not fit a signed int:
        // 2,147,483,653 is the top bit plus tile 5.
        const long long value = raw.get<long long>();
        if (value < 0 || value > 0xFFFFFFFFll) {
            Fail(where(), "bad gid " + raw.dump());
        }
        // The flags are dropped, so a flipped or turned tile keeps the meaning of the plain one. A
        // north ramp turned in the editor still climbs north; an east ramp needs the tile of that
        // type.
        const int gid = static_cast<int>(static_cast<std::uint32_t>(value) & ~kGidFlags);
        if (gid == 0) {
            return nullptr;
        }
        if (gid > maxGid_) {
            Fail(where(), "gid " + std::to_string(gid) + " is outside the tileset (1.." +
                              std::to_string(maxGid_) + ")");
        }
        auto it = meanings_.find(gid);
        if (it == meanings_.end()) {
            Fail(where(), "gid " + std::to_string(gid) + " is a tile without a type");
        }
        // Points into meanings_, which no longer changes once the tilesets are read, so callers
        // may hold on to it while they read a layer.
        return &it->second;
    }

    const json& LayerData(const json& layer, std::string_view name) {
        const std::string where = "layer " + Quoted(name);
        // Tested before the array check below, because encoded data arrives as one string and
        // would otherwise be reported as a wrong number of tiles. A layer that does not name an
        // encoding counts as CSV.
        if (!StringOr(layer, "encoding", "csv").empty() && StringOr(layer, "encoding", "csv") != "csv") {
            Fail(where, "store tile data uncompressed (Tiled: layer format CSV)");
        }
        // A layer without a size of its own takes the map's; one that states a different size
        // fails before its cells could be read with the wrong row length.
        if (IntOr(layer, "width", map_.width) != map_.width ||
            IntOr(layer, "height", map_.height) != map_.height) {
            Fail(where,
                 "must cover the map, " + std::to_string(map_.width) + " x " + std::to_string(map_.height));
        }
        const json* data = Member(layer, "data");
        if (data == nullptr || !data->is_array() ||
            data->size() != static_cast<std::size_t>(map_.width) * static_cast<std::size_t>(map_.height)) {
            Fail(where, "must hold " + std::to_string(map_.width * map_.height) + " tiles");
        }
        return *data;
    }

    void ReadTiles(const json& layers) {
        const int n = map_.width * map_.height;
        // Each cell starts as a hole, so a ground cell left empty in the editor is a drop and not
        // floor.
        map_.ground.assign(static_cast<std::size_t>(n), GroundKind::Hole);
        map_.wall.assign(static_cast<std::size_t>(n), 0);
        map_.deadlyArea.assign(static_cast<std::size_t>(n), 0);
        // The heights at the low and the high end of a tile's slope. ComputeRampHeights replaces
        // them on ramps, and SurfaceHeight does not look at them on other ground.
        map_.rampHeights.assign(static_cast<std::size_t>(n), Vec2(0, 1));

        const json& ground = LayerData(Layer(layers, "ground", "tilelayer"), "ground");
        for (int i = 0; i < n; ++i) {
            if (const TileMeaning* m = Cell(ground, i, "ground")) {
                if (m->wall) {
                    Fail("layer 'ground' tile (" + std::to_string(i % map_.width) + ", " +
                             std::to_string(i / map_.width) + ")",
                         "a wall belongs on the walls layer");
                }
                map_.ground[static_cast<std::size_t>(i)] = m->ground;
            }
        }
        const json& walls = LayerData(Layer(layers, "walls", "tilelayer"), "walls");
        for (int i = 0; i < n; ++i) {
            if (const TileMeaning* m = Cell(walls, i, "walls")) {
                if (!m->wall) {
                    Fail("layer 'walls' tile (" + std::to_string(i % map_.width) + ", " +
                             std::to_string(i / map_.width) + ")",
                         "ground tiles belong on the ground layer");
                }
                // The ground kind of the cell stays as it is: a wall stands on top of its ground,
                // and BuildGeometry still lays the slab beneath it.
                map_.wall[static_cast<std::size_t>(i)] = 1;
            }
        }
        // Needs the complete ground layer, because a run is found by looking at neighbouring
        // tiles.
        ComputeRampHeights();
    }

    // A straight run of ramp tiles of one direction rises one unit over its whole length.
    void ComputeRampHeights() {
        for (int y = 0; y < map_.height; ++y) {
            for (int x = 0; x < map_.width; ++x) {
                const GroundKind k = map_.GroundAt(x, y);
                if (!IsRamp(k)) {
                    continue;
                }
                auto [dx, dy] = Uphill(k);
                // Starting at the low end alone measures each run once, whatever direction the
                // scan meets it from.
                if (map_.GroundAt(x - dx, y - dy) == k && map_.Inside(x - dx, y - dy)) {
                    continue;  // not the low end of its run
                }
                int len = 1;
                while (map_.Inside(x + dx * len, y + dy * len) &&
                       map_.GroundAt(x + dx * len, y + dy * len) == k) {
                    ++len;
                }
                // Tile i of the run climbs from i/len to (i + 1)/len. A run of four gives 0 to
                // 0.25, 0.25 to 0.5, 0.5 to 0.75 and 0.75 to 1, so each tile starts at the height
                // where the one before it ends.
                for (int i = 0; i < len; ++i) {
                    map_.rampHeights[static_cast<std::size_t>((y + dy * i) * map_.width + x + dx * i)] =
                        Vec2(static_cast<float>(i) / static_cast<float>(len),
                             static_cast<float>(i + 1) / static_cast<float>(len));
                }
            }
        }
    }

    // Reads leniently: an object without a type keeps an empty one, and ReadObjects then refuses
    // it with a message that can name the object.
    ObjectRef RefOf(const json& o) {
        ObjectRef r;
        r.id = IntOr(o, "id", 0);
        r.type = StringOr(o, "type");
        if (r.type.empty()) {
            r.type = StringOr(o, "class");  // Tiled 1.9 and later
        }
        r.name = StringOr(o, "name");
        return r;
    }

    // Pixels (80, 48) become x = 2.5 and z = −1.5, and y is the surface there, or floor height
    // over a hole. Only x and y are read, so an object drawn as a rectangle stands at its corner
    // and not at its centre.
    MapPoint PointOf(const json& o, const ObjectRef& ref) {
        const double px = NumberOr(o, "x", 0);
        const double py = NumberOr(o, "y", 0);
        // The far edges count as outside: on a map 20 wide, pixel 640 would be x = 20, a column
        // past the last one.
        if (px < 0 || py < 0 || px >= map_.width * kTilePixels || py >= map_.height * kTilePixels) {
            Fail(ref.Where(), "lies outside the map");
        }
        MapPoint p;
        p.id = ref.id;
        p.name = ref.name;
        p.position.x = static_cast<float>(px / kTilePixels);
        p.position.z = static_cast<float>(-py / kTilePixels);
        p.position.y = map_.SurfaceHeight(p.position.x, p.position.z).value_or(MapHeights::Floor);
        return p;
    }

    // A rectangle's world extent; it must lie inside the map.
    MapData::Area AreaOf(const json& o, const ObjectRef& ref) {
        const double px = NumberOr(o, "x", 0), py = NumberOr(o, "y", 0);
        const double w = NumberOr(o, "width", 0), h = NumberOr(o, "height", 0);
        // An ellipse has a width and a height just like a rectangle, so the shape has to be told
        // by its own flag. If a flag is not a boolean, value() throws a json exception, which
        // Parse reports as an unreadable map.
        if (o.value("point", false) || o.value("ellipse", false) || Member(o, "polygon") != nullptr ||
            Member(o, "polyline") != nullptr || !(w > 0 && h > 0)) {
            Fail(ref.Where(), "must be a rectangle with a size");
        }
        // An Area holds just a range in x and a range in z, which cannot describe a turned
        // rectangle.
        if (NumberOr(o, "rotation", 0) != 0) {
            Fail(ref.Where(), "must not be rotated");
        }
        // The small tolerance lets a rectangle through that ends on the map's edge but whose sum
        // came out a rounding error above it.
        if (px < 0 || py < 0 || px + w > map_.width * kTilePixels + 1e-6 ||
            py + h > map_.height * kTilePixels + 1e-6) {
            Fail(ref.Where(), "reaches outside the map");
        }
        MapData::Area a;
        a.id = ref.id;
        a.name = ref.name;
        a.x0 = static_cast<float>(px / kTilePixels);
        a.x1 = static_cast<float>((px + w) / kTilePixels);
        // z falls as Tiled's y grows, so the bottom edge gives the smaller z: y = 64 with height
        // 32 spans z from −3 to −2.
        a.z0 = static_cast<float>(-(py + h) / kTilePixels);
        a.z1 = static_cast<float>(-py / kTilePixels);
        return a;
    }

    // Sorts the objects into the map by type. The hider, the door and each order number may be
    // claimed once, and the claimant is remembered so that the message can name both objects. Keys
    // and seekers are sorted by order at the end; gold, obstacles and deadly areas keep the order
    // of the file.
    void ReadObjects(const json& layers) {
        const json& group = Layer(layers, "objects", "objectgroup");
        const json* objects = Member(group, "objects");
        if (objects == nullptr || !objects->is_array()) {
            Fail("layer 'objects'", "has no object list");
        }
        // Deadly areas first: the other objects are checked against them later, by the validator.
        std::vector<std::pair<const json*, ObjectRef>> rest;
        for (const json& o : *objects) {
            ObjectRef ref = RefOf(o);
            // Taken for each object, in file order and with repeats, and as 0 for an object that
            // has no id.
            map_.objectIds.push_back(ref.id);
            if (ref.type == "Deadly") {
                MapData::Area a = AreaOf(o, ref);
                MarkDeadly(a);
                map_.deadlyAreas.push_back(std::move(a));
            } else {
                rest.emplace_back(&o, std::move(ref));
            }
        }
        // Order number to the object that claimed it. The gap check below depends on std::map
        // handing the key orders out in rising order.
        std::map<int, ObjectRef> keyOrders;
        std::map<int, ObjectRef> seekerOrders;
        std::vector<std::pair<int, MapPoint>> keys;
        // Both point into rest, which is complete by now. Adding to it from here on could move its
        // elements and leave these pointers dangling.
        const ObjectRef* hider = nullptr;
        const ObjectRef* door = nullptr;
        for (const auto& [o, ref] : rest) {
            if (ref.type == "HiderSpawn") {
                if (hider != nullptr) {
                    Fail(ref.Where(), "a second HiderSpawn (the first is " + hider->Where() + ")");
                }
                hider = &ref;
                map_.hider = PointOf(*o, ref);
            } else if (ref.type == "SeekerSpawn") {
                MapSeekerSpawn s;
                s.point = PointOf(*o, ref);
                const std::string kind = RequiredString(*o, ref, "kind");
                auto k = ParseEnemyKeys(kind);
                if (!k) {
                    Fail(ref.Where(), "unknown seeker kind " + Quoted(kind) + " (known: Enemy1 ... Enemy6)");
                }
                s.kind = *k;
                s.order = RequiredInt(*o, ref, "order");
                // Degrees about the vertical axis; Build gives them to the spawn point as its yaw.
                s.heading = OptionalFloat(*o, ref, "heading").value_or(0.0f);
                // A seeker's order only has to be unique here. It sorts the spawn points, so
                // unlike the keys' it may leave gaps. When the number is taken, emplace keeps the
                // earlier entry, and the message names that object.
                if (auto [it, fresh] = seekerOrders.emplace(s.order, ref); !fresh) {
                    Fail(ref.Where(),
                         "seeker order " + std::to_string(s.order) + " also used by " + it->second.Where());
                }
                map_.seekers.push_back(std::move(s));
            } else if (ref.type == "Key") {
                const int order = RequiredInt(*o, ref, "order");
                if (auto [it, fresh] = keyOrders.emplace(order, ref); !fresh) {
                    Fail(ref.Where(),
                         "key order " + std::to_string(order) + " also used by " + it->second.Where());
                }
                keys.emplace_back(order, PointOf(*o, ref));
            } else if (ref.type == "Door") {
                if (door != nullptr) {
                    Fail(ref.Where(), "a second Door (the first is " + door->Where() + ")");
                }
                door = &ref;
                map_.door.point = PointOf(*o, ref);
                const std::string facing = RequiredString(*o, ref, "facing");
                static const std::pair<std::string_view, DoorInMapDir> facings[] = {
                    {"Forward", DoorInMapDir::Forward},
                    {"BackWard", DoorInMapDir::BackWard},
                    {"Right", DoorInMapDir::Right},
                    {"Left", DoorInMapDir::Left}};
                bool known = false;
                for (const auto& [name, dir] : facings) {
                    // The names must match exactly, including the capital W in BackWard.
                    if (name == facing) {
                        map_.door.facing = dir;
                        known = true;
                    }
                }
                if (!known) {
                    Fail(ref.Where(),
                         "unknown facing " + Quoted(facing) + " (known: BackWard, Forward, Left, Right)");
                }
            } else if (ref.type == "Gold") {
                MapGoldSpawn g;
                g.point = PointOf(*o, ref);
                const std::string kind = RequiredString(*o, ref, "kind");
                auto k = ParseGoldInGameKeys(kind);
                if (!k) {
                    Fail(ref.Where(), "unknown gold kind " + Quoted(kind) +
                                          " (known: GoldInGame1, GoldInGame5, GoldInGame10)");
                }
                g.kind = *k;
                map_.golds.push_back(std::move(g));
            } else if (ref.type == "Obstacle") {
                ReadObstacle(*o, ref);
            } else {
                // An unknown type is a fault and is not skipped, so a misspelt Key cannot drop out
                // of the level unnoticed.
                Fail(ref.Where(), "unknown object type " + Quoted(ref.type) +
                                      " (known: Deadly, Door, Gold, HiderSpawn, Key, Obstacle, SeekerSpawn)");
            }
        }
        if (hider == nullptr) {
            Fail("objects", "no HiderSpawn: the hider has nowhere to start");
        }
        if (door == nullptr) {
            Fail("objects", "no Door: the level cannot be won");
        }
        // Keys 0…k−1 in collection order; name the first key past a gap.
        int expected = 0;
        // The orders are distinct and rising, so the first one that differs from the count shows
        // the gap: with 0, 1 and 3, the third key is compared with 2 and named. A map without keys
        // passes.
        for (const auto& [order, ref] : keyOrders) {
            if (order != expected) {
                Fail(ref.Where(), "key order " + std::to_string(order) + " leaves a gap: no key has order " +
                                      std::to_string(expected) + " (orders run 0.." +
                                      std::to_string(keyOrders.size() - 1) + ")");
            }
            ++expected;
        }
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [order, point] : keys) {
            // The order number is dropped here, because after the gap check it equals the key's
            // index in map_.keys. Build numbers the keys by that index.
            map_.keys.push_back(std::move(point));
        }
        std::stable_sort(map_.seekers.begin(), map_.seekers.end(),
                         [](const MapSeekerSpawn& a, const MapSeekerSpawn& b) { return a.order < b.order; });
    }

    // Takes the size from the drawn rectangle and the height from its shorter side. On 2 by 1
    // tiles a box becomes 1.8 wide, 0.9 high and 0.9 deep, and a ball gets a diameter of 0.9.
    void ReadObstacle(const json& o, const ObjectRef& ref) {
        MapData::Area a = AreaOf(o, ref);
        MapObstacle ob;
        ob.id = ref.id;
        ob.name = ref.name;
        const std::string shape = RequiredString(o, ref, "shape");
        if (shape == "box") {
            ob.shape = ObstacleShape::Box;
        } else if (shape == "ball") {
            ob.shape = ObstacleShape::Ball;
        } else {
            Fail(ref.Where(), "unknown shape " + Quoted(shape) + " (known: ball, box)");
        }
        const json* mass = Property(o, "mass");
        if (mass == nullptr) {
            Fail(ref.Where(), "missing property 'mass'");
        }
        // Zero is refused along with negative numbers, as a pushable body needs a mass to be moved
        // by.
        if (!mass->is_number() || !(mass->get<double>() > 0)) {
            Fail(ref.Where(), "mass must be a number above 0, is " + mass->dump());
        }
        ob.mass = mass->get<float>();
        const float w = a.x1 - a.x0, d = a.z1 - a.z0;
        // A little smaller than its rectangle, so it does not start wedged against a wall beside it.
        const float side = std::min(w, d) * 0.9f;
        ob.size = ob.shape == ObstacleShape::Ball ? Vec3(side) : Vec3(w * 0.9f, side, d * 0.9f);
        const float cx = (a.x0 + a.x1) / 2, cz = (a.z0 + a.z1) / 2;
        // The ground is looked up under the centre alone, so over uneven ground the centre's tile
        // sets the height.
        const float ground = map_.SurfaceHeight(cx, cz).value_or(MapHeights::Floor);
        // Half its own height plus a hundredth above the ground, so the body starts just clear of
        // it and does not overlap: an obstacle 0.9 high has its centre 0.46 up.
        ob.center = Vec3(cx, ground + ob.size.y / 2 + 0.01f, cz);
        map_.obstacles.push_back(std::move(ob));
    }

    // Marks each tile the rectangle touches, even in part. The edges are drawn in by 1e-4, so one
    // that ends exactly on a tile border leaves the next tile alone: x from 2 to 4 marks columns 2
    // and 3. Rows start at z1, the northern edge, because z falls as the row number grows.
    void MarkDeadly(const MapData::Area& a) {
        for (int ty = MapData::TileY(a.z1 - 1e-4f); ty <= MapData::TileY(a.z0 + 1e-4f); ++ty) {
            for (int tx = MapData::TileX(a.x0 + 1e-4f); tx <= MapData::TileX(a.x1 - 1e-4f); ++tx) {
                if (map_.Inside(tx, ty)) {
                    map_.deadlyArea[static_cast<std::size_t>(ty * map_.width + tx)] = 1;
                }
            }
        }
    }

    // Filled step by step while Run goes on; its size must be set before the tile and object
    // readers are called.
    MapData map_;
    // Keyed by global tile id, with the flag bits already removed.
    std::map<int, TileMeaning> meanings_;
    int maxGid_ = 0;
};

// ---- Geometry: merged boxes for the bodies, meshes with a colour per vertex for the look

struct CellRect {
    // (x, y) is the north-west tile; w counts east and h counts south.
    int x, y, w, h;  // tiles
};

// Greedy merge: rows first, then down while the whole span matches. Few boxes and few draw calls.
template <class Pred>
std::vector<CellRect> MergeCells(const MapData& m, Pred pred) {
    // Cells already given to a rectangle. Through it the rectangles do not overlap, and each
    // matching cell lands in exactly one of them.
    std::vector<std::uint8_t> used(static_cast<std::size_t>(m.width * m.height), 0);
    std::vector<CellRect> out;
    auto free = [&](int x, int y) { return !used[static_cast<std::size_t>(y * m.width + x)] && pred(x, y); };
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (!free(x, y)) {
                continue;
            }
            int w = 1;
            while (x + w < m.width && free(x + w, y)) {
                ++w;
            }
            int h = 1;
            // A row is added when all w of its cells are free; one cell that is not ends the
            // growth. With three matching cells above two, the result is a rectangle of 3 by 1 and
            // another of 2 by 1.
            for (bool grow = true; grow && y + h < m.height;) {
                for (int i = 0; i < w; ++i) {
                    if (!free(x + i, y + h)) {
                        grow = false;
                        break;
                    }
                }
                if (grow) {
                    ++h;
                }
            }
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    used[static_cast<std::size_t>((y + j) * m.width + x + i)] = 1;
                }
            }
            out.push_back({x, y, w, h});
        }
    }
    return out;
}

// World box over a cell rectangle between two heights, shrunk by `inset` on every side.
MapBox BoxOver(const CellRect& r, float bottom, float top, float inset = 0) {
    // Tiles x 2 to 4 in row 3 give x from 2 to 5 and z from −4 to −3, so the centre is at (3.5,
    // −3.5) and the size is 3 by 1. The inset narrows the box in x and z; its bottom and top stay
    // as given.
    MapBox b;
    const float x0 = static_cast<float>(r.x) + inset, x1 = static_cast<float>(r.x + r.w) - inset;
    const float z1 = -static_cast<float>(r.y) - inset, z0 = -static_cast<float>(r.y + r.h) + inset;
    b.center = Vec3((x0 + x1) / 2, (bottom + top) / 2, (z0 + z1) / 2);
    b.size = Vec3(x1 - x0, top - bottom, z1 - z0);
    return b;
}

// Appends shapes to a mesh it refers to but does not own, so the mesh must outlive the writer.
// Each shape brings its own vertices instead of sharing its neighbours', which allows sharp edges
// and a different colour on either side of a border. Positions, normals and colours grow together
// and stay equal in number.
class MeshWriter {
  public:
    explicit MeshWriter(MapMesh& mesh) : m_(mesh) {}

    // Two triangles over four corners in order round the quad; faces the way `normal` points.
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal, const Color& ca,
              const Color& cb, const Color& cc, const Color& cd) {
        const int base = static_cast<int>(m_.positions.size());
        const Vec3 pts[4] = {a, b, c, d};
        const Color cols[4] = {ca, cb, cc, cd};
        for (int i = 0; i < 4; ++i) {
            m_.positions.push_back(pts[i]);
            m_.normals.push_back(normal);
            m_.colors.push_back(cols[i]);
        }
        // Picks the winding whose cross product points along the normal, so callers may list the
        // corners either way round. For Top, the corners as listed give a product that points
        // down, so the second order is used.
        const bool forward = glm::dot(glm::cross(b - a, c - a), normal) >= 0;
        const int order[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
        for (int i : order[forward ? 0 : 1]) {
            m_.indices.push_back(base + i);
        }
    }
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
              const Color& col) {
        Quad(a, b, c, d, normal, col, col, col, col);
    }
    void Tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, const Color& col) {
        const int base = static_cast<int>(m_.positions.size());
        for (const Vec3& p : {a, b, c}) {
            m_.positions.push_back(p);
            m_.normals.push_back(normal);
            m_.colors.push_back(col);
        }
        const bool forward = glm::dot(glm::cross(b - a, c - a), normal) >= 0;
        // Swaps the last two corners when the order given would face away from the normal, by the
        // same test as in Quad.
        m_.indices.insert(m_.indices.end(), {base, base + (forward ? 1 : 2), base + (forward ? 2 : 1)});
    }
    // A flat horizontal rectangle at height y over world x0..x1, z0..z1.
    void Top(float x0, float z0, float x1, float z1, float y, const Color& col) {
        Quad(Vec3(x0, y, z0), Vec3(x1, y, z0), Vec3(x1, y, z1), Vec3(x0, y, z1), Vec3(0, 1, 0), col);
    }
    // The digits of a colour stand for its x and z end: c00 south-west, c10 south-east, c11
    // north-east, c01 north-west. The tile's row grows south while z falls, so c00 belongs to tile
    // corner (x, y + 1).
    void Top(float x0, float z0, float x1, float z1, float y, const Color& c00, const Color& c10,
             const Color& c11, const Color& c01) {
        Quad(Vec3(x0, y, z0), Vec3(x1, y, z0), Vec3(x1, y, z1), Vec3(x0, y, z1), Vec3(0, 1, 0), c00, c10, c11,
             c01);
    }
    // A vertical face along one edge of tile (tx, ty), from `bottom` to `top`, facing out of the tile.
    void Side(int tx, int ty, int dx, int dy, float bottom, float top, const Color& low, const Color& high) {
        // Nothing to close where the neighbour is as high as this tile or higher, so callers can
        // pass the neighbour's height without comparing first.
        if (top <= bottom) {
            return;
        }
        const float x0 = static_cast<float>(tx), x1 = x0 + 1;
        const float zTop = -static_cast<float>(ty), zBottom = zTop - 1;  // north and south edges in world z
        Vec3 a, b;
        if (dx == 1) {
            a = Vec3(x1, 0, zTop), b = Vec3(x1, 0, zBottom);
        } else if (dx == -1) {
            a = Vec3(x0, 0, zBottom), b = Vec3(x0, 0, zTop);
        } else if (dy == -1) {
            a = Vec3(x0, 0, zTop), b = Vec3(x1, 0, zTop);
        } else {
            a = Vec3(x1, 0, zBottom), b = Vec3(x0, 0, zBottom);
        }
        // dy counts tile rows, which grow south, while z grows north, so its sign is turned for
        // the world normal.
        const Vec3 n(static_cast<float>(dx), 0, static_cast<float>(-dy));
        Quad(Vec3(a.x, bottom, a.z), Vec3(b.x, bottom, b.z), Vec3(b.x, top, b.z), Vec3(a.x, top, a.z), n, low,
             low, high, high);
    }

  private:
    MapMesh& m_;
};

// The look of the level: a warm, bright palette that reads at a glance on a small screen.
namespace palette {
// A and B alternate from tile to tile like a chessboard, with the grout colour as a thin line
// between them. Pairs such as Low and High are set at the foot and the top of a face, and the
// vertex colours blend between the two.
constexpr Color FloorA = Color::Hex(0xF3E9D2);
constexpr Color FloorB = Color::Hex(0xE9DCBF);
constexpr Color FloorGrout = Color::Hex(0xD2BF9C);
constexpr Color Cliff = Color::Hex(0x9C8466);
constexpr Color CliffDeep = Color::Hex(0x4A3C30);
constexpr Color PitBottom = Color::Hex(0x231B22);
constexpr Color RaisedA = Color::Hex(0xFFD88C);
constexpr Color RaisedB = Color::Hex(0xF8CB76);
constexpr Color RaisedGrout = Color::Hex(0xDDAA58);
constexpr Color RaisedSideHigh = Color::Hex(0xE2A955);
constexpr Color RaisedSideLow = Color::Hex(0xB97E35);
constexpr Color RampLow = Color::Hex(0xF4CF8A);
constexpr Color RampHigh = Color::Hex(0xFFD88C);
constexpr Color WallTop = Color::Hex(0x9DB3E0);
constexpr Color WallSideHigh = Color::Hex(0x6F83B8);
constexpr Color WallSideLow = Color::Hex(0x46557F);
constexpr Color Water = Color::Hex(0x3AA6F2);
constexpr Color WaterLight = Color::Hex(0x8FD3FF);
constexpr Color WaterBank = Color::Hex(0x2F6FA8);
constexpr Color Lava = Color::Hex(0xFF5A1A);
constexpr Color LavaHot = Color::Hex(0xFFC23A);
constexpr Color LavaBank = Color::Hex(0x8A2A12);
constexpr Color Danger = Color::Hex(0xE8412F);
constexpr Color DangerDark = Color::Hex(0xA8231A);
}  // namespace palette

// A stable pseudo-random value in [0, 1) per corner, so liquids shimmer the same every time.
float Noise(int x, int y) {
    // Works in unsigned arithmetic, where overflow wraps by definition, so the same corner gives
    // the same value in each build. The low 16 bits divided by 65536 stay below 1.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

// Height of the ground a neighbouring cell shows beside an edge (for the faces that close the gap).
float NeighbourTop(const MapData& m, int tx, int ty) {
    // Outside the map counts as a drop, so the map's rim gets cliff faces too. Walls are not
    // looked at: the callers skip a neighbour with a wall before they ask.
    if (!m.Inside(tx, ty)) {
        return MapHeights::Bottom;
    }
    switch (m.GroundAt(tx, ty)) {
        case GroundKind::Hole:
            return MapHeights::Bottom;
        case GroundKind::Raised:
            return MapHeights::Raised;
        case GroundKind::Water:
        case GroundKind::Lava:
            return MapHeights::Liquid;
        default:
            // Ramps count as floor height along their whole length. A raised tile at the top of a
            // ramp therefore still gets a face that reaches down to the floor.
            return MapHeights::Floor;
    }
}

// East, west, north and south as steps in tiles; −1 in y is north.
constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

// Makes the bodies first, merged into few boxes, and then the look, tile by tile, so the two do
// not have to be cut alike. It appends to m.geometry and so expects it empty; Parse calls it once
// on each new map.
void BuildGeometry(MapData& m) {
    MapGeometry& g = m.geometry;
    auto kind = [&](int x, int y) { return m.GroundAt(x, y); };
    // Ramp tiles count as floor here, so a floor slab runs on beneath the tilted ramp body.
    auto floorBase = [&](int x, int y) { return kind(x, y) == GroundKind::Floor || IsRamp(kind(x, y)); };

    // Bodies.
    for (const CellRect& r : MergeCells(m, floorBase)) {
        g.floors.push_back(BoxOver(r, MapHeights::Bottom, MapHeights::Floor));
    }
    for (const CellRect& r : MergeCells(m, [&](int x, int y) { return kind(x, y) == GroundKind::Raised; })) {
        g.raised.push_back(BoxOver(r, MapHeights::Bottom, MapHeights::Raised));
    }
    for (const CellRect& r : MergeCells(m, [&](int x, int y) { return IsLiquid(kind(x, y)); })) {
        // The bed is solid up to the liquid's level, and the trigger below starts 0.2 under that
        // level, so a body resting on the bed is inside the trigger.
        g.liquidBeds.push_back(BoxOver(r, MapHeights::Bottom, MapHeights::Liquid));
        // A little inside the pool's edge: brushing past the bank is not yet falling in.
        g.deadly.push_back(BoxOver(r, MapHeights::Liquid - 0.2f, 0.5f, 0.15f));
    }
    for (const CellRect& r : MergeCells(m, [&](int x, int y) { return m.WallAt(x, y); })) {
        g.walls.push_back(BoxOver(r, MapHeights::Bottom, MapHeights::WallTop));
    }
    for (const MapData::Area& a : m.deadlyAreas) {
        const float ground =
            m.SurfaceHeight((a.x0 + a.x1) / 2, (a.z0 + a.z1) / 2).value_or(MapHeights::Floor);
        MapBox b;
        // The inset is at most a quarter of the shorter side, so a narrow strip keeps half its
        // width: one 0.4 wide is drawn in by 0.1 on each side and keeps 0.2.
        const float inset = std::min(0.15f, std::min(a.x1 - a.x0, a.z1 - a.z0) / 4);
        // With a height of 0.6, the trigger reaches from 0.1 below the ground to 0.5 above it.
        b.center = Vec3((a.x0 + a.x1) / 2, ground + 0.2f, (a.z0 + a.z1) / 2);
        b.size = Vec3(a.x1 - a.x0 - 2 * inset, 0.6f, a.z1 - a.z0 - 2 * inset);
        g.deadly.push_back(b);
    }
    const float w = static_cast<float>(m.width), h = static_cast<float>(m.height);
    // One trigger under the whole map, from y = −6 up to PitTrigger: half the sum of the two is
    // the centre, their distance the height. It sticks out 4 units on each side, so a body that
    // slips over the rim falls into it as well.
    g.pit.center = Vec3(w / 2, (MapHeights::PitTrigger - 6.0f) / 2, -h / 2);
    g.pit.size = Vec3(w + 8, MapHeights::PitTrigger + 6.0f, h + 8);
    // A slab from y = −8 to −7, one unit below the lower end of the pit trigger, so a falling body
    // passes through the trigger before it lands.
    g.pitFloor.center = Vec3(w / 2, -7.5f, -h / 2);
    g.pitFloor.size = Vec3(w + 8, 1.0f, h + 8);

    // One mesh for each look, because Build gives each of them a single material. Ramps are
    // written into the raised mesh.
    MeshWriter floor(g.floorMesh), raised(g.raisedMesh), walls(g.wallMesh), water(g.waterMesh),
        lava(g.lavaMesh), danger(g.dangerMesh);

    // Ramps: one slope per straight run, from the floor at its low end to the raised floor at its high end.
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            const GroundKind k = kind(x, y);
            if (!IsRamp(k)) {
                continue;
            }
            auto [dx, dy] = Uphill(k);
            // Finds runs by the same rule as ComputeRampHeights. The two must stay in step, or the
            // slope a body walks on would differ from what SurfaceHeight reports.
            if (m.Inside(x - dx, y - dy) && kind(x - dx, y - dy) == k) {
                continue;
            }
            int len = 1;
            while (m.Inside(x + dx * len, y + dy * len) && kind(x + dx * len, y + dy * len) == k) {
                ++len;
            }
            const Vec3 u(static_cast<float>(dx), 0, static_cast<float>(-dy));  // uphill, world
            // The horizontal direction across the ramp, one unit long; half of it either way leads
            // from the middle line to the sides.
            const Vec3 lateral(-u.z, 0, u.x);
            const Vec3 firstCentre(static_cast<float>(x) + 0.5f, 0, -static_cast<float>(y) - 0.5f);
            // The middle of the run's lower edge; highMid is the middle of its upper edge. An east
            // ramp of two tiles that starts at tile (3, 5) has its first centre at x = 3.5, its
            // low edge at x = 3 and its high edge at x = 3.5 + 1.5 = 5.
            const Vec3 lowMid = firstCentre - u * 0.5f + Vec3(0, MapHeights::Floor, 0);
            const Vec3 highMid =
                firstCentre + u * (static_cast<float>(len) - 0.5f) + Vec3(0, MapHeights::Raised, 0);
            const Vec3 slope = highMid - lowMid;
            const float length = glm::length(slope);
            const Vec3 along = slope / length;
            // Turned over when it would point down, so the slope faces up for all four ramp
            // directions.
            const Vec3 normal = glm::normalize(glm::cross(along, lateral)) *
                                (glm::cross(along, lateral).y >= 0 ? 1.0f : -1.0f);
            constexpr float thickness = 0.5f;
            MapRamp ramp;
            // Moved down the normal by half the thickness, so that the top of the box, and not its
            // middle, is the slope.
            ramp.center = (lowMid + highMid) * 0.5f - normal * (thickness / 2);
            ramp.size = Vec3(1, thickness, length);
            // Turns the box's z axis up the slope and its y axis along the normal, to match the
            // order width, thickness, length in size.
            ramp.rotation = engine::LookRotation(along, normal);
            g.ramps.push_back(ramp);

            const Vec3 l = lateral * 0.5f;
            raised.Quad(lowMid - l, lowMid + l, highMid + l, highMid - l, normal, palette::RampLow,
                        palette::RampLow, palette::RampHigh, palette::RampHigh);
            // The point at floor height straight below the high edge. With the low and the high
            // corner it forms the triangle that closes each side of the ramp.
            const Vec3 highFoot(highMid.x, MapHeights::Floor, highMid.z);
            raised.Tri(lowMid + l, highFoot + l, highMid + l, glm::normalize(lateral),
                       palette::RaisedSideHigh);
            raised.Tri(lowMid - l, highFoot - l, highMid - l, -glm::normalize(lateral),
                       palette::RaisedSideHigh);
        }
    }

    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            const GroundKind k = kind(x, y);
            const float x0 = static_cast<float>(x), x1 = x0 + 1;
            const float z1 = -static_cast<float>(y), z0 = z1 - 1;
            const bool checker = ((x + y) & 1) == 0;
            // A wall cell draws its wall and nothing else, since the ground beneath it is covered.
            if (m.WallAt(x, y)) {
                walls.Top(x0, z0, x1, z1, MapHeights::WallTop, palette::WallTop);
                for (const auto& d : kDirs) {
                    // Faces between two wall cells are left out. The others start at the
                    // neighbour's ground, so beside a hole the wall runs down to the bottom of the
                    // pit.
                    if (!m.WallAt(x + d[0], y + d[1])) {
                        walls.Side(x, y, d[0], d[1], NeighbourTop(m, x + d[0], y + d[1]), MapHeights::WallTop,
                                   palette::WallSideLow, palette::WallSideHigh);
                    }
                }
                continue;
            }
            if (k == GroundKind::Floor) {
                // Corners beside walls and raised floor are a shade darker: the floor reads as lying in
                // their shadow.
                auto shade = [&](const Color& c, int cx, int cy) {
                    // Four tiles meet at a corner: (cx, cy) and the ones to its west, north and
                    // north-west. One wall or raised tile among them darkens it to 0.91, two or
                    // more to 0.82. Floor tiles that share the corner get the same factor, so the
                    // shadow does not break at their border.
                    int near = 0;
                    for (int oy = -1; oy <= 0; ++oy) {
                        for (int ox = -1; ox <= 0; ++ox) {
                            const int nx = cx + ox, ny = cy + oy;
                            near += m.WallAt(nx, ny) || kind(nx, ny) == GroundKind::Raised ? 1 : 0;
                        }
                    }
                    const float f = 1.0f - 0.09f * static_cast<float>(std::min(near, 2));
                    return Color(c.r * f, c.g * f, c.b * f, c.a);
                };
                constexpr float grout = 0.035f;
                const Color tile = checker ? palette::FloorA : palette::FloorB;
                // Corners in world order: (x0, z0) is the tile's south-west corner, tile corner (x, y + 1).
                floor.Top(x0, z0, x1, z1, MapHeights::Floor - 0.004f, shade(palette::FloorGrout, x, y + 1),
                          shade(palette::FloorGrout, x + 1, y + 1), shade(palette::FloorGrout, x + 1, y),
                          shade(palette::FloorGrout, x, y));
                floor.Top(x0 + grout, z0 + grout, x1 - grout, z1 - grout, MapHeights::Floor,
                          shade(tile, x, y + 1), shade(tile, x + 1, y + 1), shade(tile, x + 1, y),
                          shade(tile, x, y));
            } else if (k == GroundKind::Hole) {
                // The bottom of the pit, dark, so a hole reads as a drop rather than as sky.
                floor.Top(x0, z0, x1, z1, MapHeights::Bottom, palette::PitBottom);
            }
            // Ramps get these faces too, but only from floor height down; what shows above the
            // floor was drawn in the ramp pass.
            if (k == GroundKind::Floor || IsRamp(k)) {
                for (const auto& d : kDirs) {
                    const int nx = x + d[0], ny = y + d[1];
                    if (m.WallAt(nx, ny)) {
                        continue;
                    }
                    const float below = NeighbourTop(m, nx, ny);
                    // An exact comparison works because NeighbourTop returns these very constants.
                    // A neighbour at floor or raised height falls through both tests: there is no
                    // gap, or the raised tile draws the face itself.
                    if (below == MapHeights::Bottom) {
                        floor.Side(x, y, d[0], d[1], below, MapHeights::Floor, palette::CliffDeep,
                                   palette::Cliff);
                    } else if (below == MapHeights::Liquid) {
                        const bool hot = kind(nx, ny) == GroundKind::Lava;
                        floor.Side(x, y, d[0], d[1], below, MapHeights::Floor,
                                   hot ? palette::LavaBank : palette::WaterBank, palette::Cliff);
                    }
                }
            } else if (k == GroundKind::Raised) {
                constexpr float grout = 0.035f;
                raised.Top(x0, z0, x1, z1, MapHeights::Raised - 0.004f, palette::RaisedGrout);
                raised.Top(x0 + grout, z0 + grout, x1 - grout, z1 - grout, MapHeights::Raised,
                           checker ? palette::RaisedA : palette::RaisedB);
                for (const auto& d : kDirs) {
                    const int nx = x + d[0], ny = y + d[1];
                    if (m.WallAt(nx, ny) || kind(nx, ny) == GroundKind::Raised) {
                        continue;
                    }
                    // Reaches down to whatever the neighbour shows: the floor, a liquid's level,
                    // or the bottom of a hole.
                    raised.Side(x, y, d[0], d[1], NeighbourTop(m, nx, ny), MapHeights::Raised,
                                palette::RaisedSideLow, palette::RaisedSideHigh);
                }
            } else if (IsLiquid(k)) {
                const bool hot = k == GroundKind::Lava;
                MeshWriter& out = hot ? lava : water;
                const Color base = hot ? palette::Lava : palette::Water;
                const Color light = hot ? palette::LavaHot : palette::WaterLight;
                // The colour depends on the corner's grid position alone, so tiles that share a
                // corner agree and the pool shows no seams. Lava squares the noise, which keeps
                // most of it dark with a few hot spots: 0.5 blends 0.225 towards the light colour,
                // against 0.375 for water.
                auto corner = [&](int cx, int cy) {
                    const float n = Noise(cx, cy);
                    return engine::Lerp(base, light, hot ? n * n * 0.9f : n * 0.75f);
                };
                // Drawn 0.12 above the solid bed, so whatever rests on the bed looks a little sunk
                // in.
                out.Top(x0, z0, x1, z1, MapHeights::Liquid + 0.12f, corner(x, y + 1), corner(x + 1, y + 1),
                        corner(x + 1, y), corner(x, y));
                for (const auto& d : kDirs) {
                    const int nx = x + d[0], ny = y + d[1];
                    // Floor, ramp and raised tiles draw the bank on their own side, so the liquid
                    // has to close its edge only towards a hole.
                    if (m.Inside(nx, ny) && kind(nx, ny) == GroundKind::Hole && !m.WallAt(nx, ny)) {
                        out.Side(x, y, d[0], d[1], MapHeights::Bottom, MapHeights::Liquid + 0.12f,
                                 palette::CliffDeep, hot ? palette::LavaBank : palette::WaterBank);
                    }
                }
            }
        }
    }

    // Deadly areas over other ground: a red pad with a darker border.
    for (const MapData::Area& a : m.deadlyAreas) {
        // Lies 0.02 above the ground, and the brighter pad 0.005 above that, so no two faces share
        // a height. The smaller pad leaves a border 0.1 wide.
        const float y =
            m.SurfaceHeight((a.x0 + a.x1) / 2, (a.z0 + a.z1) / 2).value_or(MapHeights::Floor) + 0.02f;
        danger.Top(a.x0, a.z0, a.x1, a.z1, y, palette::DangerDark);
        danger.Top(a.x0 + 0.1f, a.z0 + 0.1f, a.x1 - 0.1f, a.z1 - 0.1f, y + 0.005f, palette::Danger);
    }

    for (MapMesh* mesh :
         {&g.floorMesh, &g.raisedMesh, &g.wallMesh, &g.waterMesh, &g.lavaMesh, &g.dangerMesh}) {
        // A part the map does not have is left without an engine mesh; Build takes the null
        // pointer as the sign to draw nothing.
        if (mesh->empty()) {
            continue;
        }
        mesh->mesh = std::make_shared<engine::Mesh>(m.file);
        mesh->mesh->SetVertices(mesh->positions);
        mesh->mesh->SetTriangles(mesh->indices);
        mesh->mesh->SetNormals(mesh->normals);
        mesh->mesh->SetColors(mesh->colors);
        mesh->mesh->dynamic = false;
    }
}

}  // namespace

// ---- MapData

int MapData::TileX(float x) {
    // Rounds down where a plain cast would round towards zero: x = −0.5 gives column −1, outside
    // the map, and not column 0.
    return static_cast<int>(std::floor(x));
}
// z is negative inside the map, so it is turned first: z = −2.3 lies in row 2.
int MapData::TileY(float z) {
    return static_cast<int>(std::floor(-z));
}

bool MapData::DeadlyAt(int tx, int ty) const {
    // Off the map counts as deadly, like a hole. The test has to come first, because it guards the
    // index into deadlyArea.
    if (!Inside(tx, ty)) {
        return true;
    }
    const GroundKind k = GroundAt(tx, ty);
    return k == GroundKind::Hole || IsLiquid(k) || deadlyArea[static_cast<std::size_t>(ty * width + tx)] != 0;
}

// Tells the height of the ground alone and pays no heed to walls or deadly areas. Over a hole or
// outside the map there is none; the callers in this file then use floor height. On ramps it needs
// rampHeights to be filled.
std::optional<float> MapData::SurfaceHeight(float x, float z) const {
    const int tx = TileX(x), ty = TileY(z);
    if (!Inside(tx, ty)) {
        return std::nullopt;
    }
    const GroundKind k = GroundAt(tx, ty);
    switch (k) {
        case GroundKind::Hole:
            return std::nullopt;
        case GroundKind::Floor:
            return MapHeights::Floor;
        case GroundKind::Raised:
            return MapHeights::Raised;
        case GroundKind::Water:
        case GroundKind::Lava:
            return MapHeights::Liquid;
        default:
            break;
    }
    // Fraction of the way uphill across this tile.
    const float fx = x - static_cast<float>(tx);   // 0 at the west edge
    const float fy = -z - static_cast<float>(ty);  // 0 at the north edge
    float t = 0;
    switch (k) {
        case GroundKind::RampN:
            // fy is 0 at the north edge, which is the top of a north ramp, so the fraction is
            // turned round.
            t = 1 - fy;
            break;
        case GroundKind::RampS:
            t = fy;
            break;
        case GroundKind::RampE:
            t = fx;
            break;
        case GroundKind::RampW:
            t = 1 - fx;
            break;
        default:
            break;
    }
    // Blends between the tile's own two heights: the second tile of a run of four has 0.25 and
    // 0.5, so its middle is at 0.375. The clamp stops a rounded fraction from overshooting either
    // end.
    const Vec2 h = rampHeights[static_cast<std::size_t>(ty * width + tx)];
    return h.x + (h.y - h.x) * std::clamp(t, 0.0f, 1.0f);
}

// ---- MapLoader: reading

MapResult MapLoader::Parse(std::string_view text, std::string_view file) {
    // On success the result holds the map and no error; after a fault it holds no map, and the
    // error names the file, the place and the reason.
    MapResult result;
    json root;
    try {
        // Has its own try block, because a syntax error knows the byte where it happened and the
        // message can show it.
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        result.error =
            std::string(file) + ": file: not JSON (syntax error at byte " + std::to_string(e.byte) + ")";
        return result;
    }
    try {
        Parser parser(file);
        std::shared_ptr<MapData> map = parser.Run(root);
        // Read here and not in the parser; a file without the number gives 0.
        map->nextObjectId = IntOr(root, "nextobjectid", 0);
        BuildGeometry(*map);
        // Handed over last, so a fault in an earlier step cannot let a half-built map out. From
        // here on the map is shared and read-only.
        result.map = std::move(map);
    } catch (const MapFault& f) {
        result.error = std::string(file) + ": " + f.where + ": " + f.text;
    } catch (const json::exception& e) {
        // Covers values that nlohmann itself refuses to convert, where none of the parser's own
        // checks spoke first.
        result.error = std::string(file) + ": file: unreadable map (" + e.what() + ")";
    }
    return result;
}

namespace {
std::map<std::string, std::shared_ptr<const MapData>>& Cache() {
    // Created at the first call, so it does not depend on the order in which other statics are set
    // up.
    static std::map<std::string, std::shared_ptr<const MapData>> cache;
    return cache;
}
}  // namespace

MapResult MapLoader::LoadFile(const std::string& relativePath) {
    const std::string key = engine::Resources::AssetPath(relativePath);
    auto& cache = Cache();
    // A hit skips the disk, the parser and the geometry, and returns the same map object as
    // before. A file changed since then shows up only after ClearCache.
    if (auto it = cache.find(key); it != cache.end()) {
        return MapResult{it->second, {}};
    }
    std::optional<std::string> text = engine::Resources::ReadText(relativePath);
    if (!text) {
        return MapResult{nullptr, relativePath + ": file: cannot be read (missing?)"};
    }
    MapResult result = Parse(*text, relativePath);
    // A failed read is returned but not kept, so the next call tries the file again.
    if (result) {
        cache.emplace(key, result.map);
    }
    return result;
}

// Does not check the number; a level without a file turns up as a read error in LoadFile.
std::string MapLoader::LevelFile(int level) {
    return "maps/Map" + std::to_string(level) + ".tmj";
}

MapResult MapLoader::LoadLevel(int level) {
    return LoadFile(LevelFile(level));
}

// Maps still in use live on through their shared pointers; the next load of a file reads it
// afresh.
void MapLoader::ClearCache() {
    Cache().clear();
}

// A resource name and not the file's: level 7 is Maps/Map7 here and maps/Map7.tmj in LevelFile.
std::string MapLoader::LevelResourcePath(int level) {
    return "Maps/Map" + std::to_string(level);
}

}  // namespace game::content

// ---- MapLoader: building the scene objects

namespace game::content {
namespace {

using engine::GameObject;

constexpr const char* kDeadTag = "DeadCollider";
constexpr const char* kObstacleTag = "Obstacle Dynamic";
// Pick-ups hover this far above the ground they lie on.
constexpr float kHover = 0.8f;

// Callers go on to set local positions, so the map's coordinates count from the root object.
GameObject* Child(GameObject& parent, const char* name, int layer) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    o->SetLayer(layer);
    return o;
}

void Draw(GameObject& o, const std::shared_ptr<engine::Mesh>& mesh, const engine::Material& material) {
    o.AddComponent<engine::MeshFilter>(mesh);
    o.AddComponent<engine::MeshRenderer>(material);
}

// A child that shows one of the map's merged meshes (nothing when the map has none of it).
void DrawMapMesh(GameObject& parent, const char* name, int layer, const MapMesh& mesh,
                 const engine::Material& material) {
    if (mesh.mesh) {
        Draw(*Child(parent, name, layer), mesh.mesh, material);
    }
}

// All the colliders sit on one object and so share its layer and tag; the boxes' coordinates count
// from that object.
void AddBoxes(GameObject& o, const std::vector<MapBox>& boxes, bool trigger) {
    for (const MapBox& b : boxes) {
        auto* c = o.AddComponent<engine::BoxCollider>(b.center, b.size);
        c->SetTrigger(trigger);
    }
}

// What the navigation mesh is baked from: walkable slabs, and footprints cut out of it.
void AddNavBox(GameObject& o, const engine::Vec3& center, const engine::Vec3& size,
               engine::NavSourceKind kind) {
    // The box is given in the object's own space. Ramps and obstacles pass a centre of 0 and take
    // place, turn and scale from their transform.
    auto* source = o.AddComponent<engine::NavMeshSource>();
    source->SetBox(center, size);
    source->SetKind(kind);
}
void AddNavBoxes(GameObject& o, const std::vector<MapBox>& boxes, engine::NavSourceKind kind) {
    for (const MapBox& b : boxes) {
        AddNavBox(o, b.center, b.size, kind);
    }
}

engine::Material Surface(float rim, float outline = 0.0f) {
    engine::Material m;
    m.rim = rim;
    m.outlineWidth = outline;
    return m;
}

// Yaw in degrees. It must agree with the way the door model and its trigger face at 0, since both
// turn with the object.
float FacingYaw(DoorInMapDir d) {
    switch (d) {
        case DoorInMapDir::Forward:
            return 0.0f;
        case DoorInMapDir::BackWard:
            return 180.0f;
        case DoorInMapDir::Right:
            return 90.0f;
        case DoorInMapDir::Left:
            return 270.0f;
    }
    return 0.0f;
}

}  // namespace

void MapLoader::Build(GameObject& root, const std::shared_ptr<const MapData>& data) {
    // Added before the check below, so the root has a MapController even when the map failed to
    // load, though with no keys, door or spawn points.
    MapController* controller = root.AddComponent<MapController>();
    if (!data) {
        return;
    }
    const MapData& m = *data;
    const MapGeometry& g = m.geometry;
    controller->m_MapType = m.mapType;
    controller->m_LevelGold = BigNumber(m.levelGold);

    // Ground: every walkable slab in one static object, its look in a few merged meshes.
    GameObject* ground = Child(root, "Ground", Layers::Ground);
    AddBoxes(*ground, g.floors, false);
    AddBoxes(*ground, g.raised, false);
    // The beds are solid but not walkable: the loop below cuts them out of the navigation mesh.
    AddBoxes(*ground, g.liquidBeds, false);
    AddNavBoxes(*ground, g.floors, engine::NavSourceKind::Walkable);
    AddNavBoxes(*ground, g.raised, engine::NavSourceKind::Walkable);
    for (const MapBox& bed : g.liquidBeds) {
        // Up past the floor, so the mesh beside a pool stops at its bank.
        const float top = MapHeights::Floor + 0.5f, bottom = bed.center.y - bed.size.y / 2;
        AddNavBox(*ground, engine::Vec3(bed.center.x, (top + bottom) / 2, bed.center.z),
                  engine::Vec3(bed.size.x, top - bottom, bed.size.z), engine::NavSourceKind::Obstacle);
    }
    if (g.floorMesh.mesh) {
        Draw(*ground, g.floorMesh.mesh, Surface(0.08f));
    }
    DrawMapMesh(*ground, "Raised", Layers::Ground, g.raisedMesh, Surface(0.15f));
    for (std::size_t i = 0; i < g.ramps.size(); ++i) {
        // Each ramp needs an object of its own, because the collider and the navigation box take a
        // centre and a size but no rotation; the tilt comes from the transform.
        GameObject* ramp = Child(*ground, "Ramp", Layers::Ground);
        ramp->transform().SetLocalPosition(g.ramps[i].center);
        ramp->transform().SetLocalRotation(g.ramps[i].rotation);
        ramp->AddComponent<engine::BoxCollider>(engine::Vec3(0), g.ramps[i].size);
        AddNavBox(*ramp, engine::Vec3(0), g.ramps[i].size, engine::NavSourceKind::Walkable);
    }
    {
        // The two children below carry just the look of the pools. Their solid beds are on Ground
        // and their triggers on DeadZones.
        engine::Material water = Surface(0.35f);
        water.emission = Color::Hex(0x0A2A48);
        DrawMapMesh(*ground, "Water", Layers::Deadly, g.waterMesh, water);
        engine::Material lava = Surface(0.2f);
        lava.emission = Color::Hex(0xB8400C);
        DrawMapMesh(*ground, "Lava", Layers::Deadly, g.lavaMesh, lava);
    }

    GameObject* walls = Child(root, "Walls", Layers::Wall);
    AddBoxes(*walls, g.walls, false);
    AddNavBoxes(*walls, g.walls, engine::NavSourceKind::Obstacle);
    if (g.wallMesh.mesh) {
        Draw(*walls, g.wallMesh.mesh, Surface(0.25f, 0.015f));
    }

    // Deadly ground and the pit under the map: touching any of these ends the level.
    GameObject* dead = Child(root, "DeadZones", Layers::Deadly);
    dead->SetTag(kDeadTag);
    // Holds the pools' triggers and those of the drawn deadly areas alike.
    AddBoxes(*dead, g.deadly, true);
    dead->AddComponent<engine::BoxCollider>(g.pit.center, g.pit.size)->SetTrigger(true);
    DrawMapMesh(*dead, "Danger", Layers::Deadly, g.dangerMesh, Surface(0.1f));
    // Pools were cut out along with the ground, and holes have no walkable slab, so just the drawn
    // areas are left to do. The whole rectangle is cut out and not the narrower trigger, which
    // keeps seekers' paths clear of the edge.
    for (const MapData::Area& a : m.deadlyAreas) {
        const float y = m.SurfaceHeight((a.x0 + a.x1) / 2, (a.z0 + a.z1) / 2).value_or(MapHeights::Floor);
        AddNavBox(*dead, engine::Vec3((a.x0 + a.x1) / 2, y, (a.z0 + a.z1) / 2),
                  engine::Vec3(a.x1 - a.x0, 1.0f, a.z1 - a.z0), engine::NavSourceKind::Obstacle);
    }
    // Solid but not drawn. It is on the Default layer, which is part of Layers::Solid.
    GameObject* pitFloor = Child(root, "PitFloor", Layers::Default);
    pitFloor->AddComponent<engine::BoxCollider>(g.pitFloor.center, g.pitFloor.size);

    // Keys, in collection order.
    engine::Material gold = Surface(0.6f, 0.012f);
    gold.emission = Color::Hex(0x4A3200);
    for (std::size_t i = 0; i < m.keys.size(); ++i) {
        GameObject* key = Child(root, ("Key" + std::to_string(i)).c_str(), Layers::Pickup);
        key->transform().SetLocalPosition(m.keys[i].position + engine::Vec3(0, kHover, 0));
        key->AddComponent<engine::SphereCollider>(engine::Vec3(0), 0.55f)->SetTrigger(true);
        Draw(*key, LevelMeshes::Key(), gold);
        auto* shadow = key->AddComponent<engine::BlobShadow>(0.35f, 0.3f);
        // The key hangs kHover above the ground, so its shadow is moved down by the same amount.
        shadow->groundOffset = -kHover;
        controller->m_Keys.emplace_back(key->AddComponent<KeyKey>());
    }

    // The door, facing away from the wall at its back.
    {
        GameObject* door = Child(root, "Door", Layers::Pickup);
        door->transform().SetLocalPosition(m.door.point.position);
        door->transform().SetLocalEulerAngles(engine::Vec3(0, FacingYaw(m.door.facing), 0));
        auto* body = door->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        // Stands on the door's point, 2 high and 1.1 wide. The shifted centre makes it reach from
        // −0.35 to 0.55 in local z, so further to one side of the door than to the other.
        door->AddComponent<engine::BoxCollider>(engine::Vec3(0, 1.0f, 0.1f), engine::Vec3(1.1f, 2.0f, 0.9f))
            ->SetTrigger(true);
        engine::Material look = Surface(0.4f, 0.015f);
        look.emission = Color::Hex(0x0E3B33);
        Draw(*door, LevelMeshes::Door(), look);
        auto* inMap = door->AddComponent<DoorInMap>();
        inMap->rb_Owner = body;
        inMap->m_DoorDir = m.door.facing;
        controller->m_Door = door->AddComponent<Door>();
    }

    // Spawn points: 0 the hider, then the seekers in their order. Gold spawn points place their pick-ups
    // themselves as soon as the map exists.
    {
        GameObject* hider = Child(root, "HiderSpawn", Layers::Default);
        hider->transform().SetLocalPosition(m.hider.position);
        controller->m_SpawnPoints.emplace_back(hider->AddComponent<CharSpawnPoint>());
        for (const MapSeekerSpawn& s : m.seekers) {
            // Named by the map's order number, which may leave gaps, so it is not the index in
            // m_SpawnPoints: seekers of order 2 and 5 stand at index 1 and 2.
            GameObject* o = Child(root, ("SeekerSpawn" + std::to_string(s.order)).c_str(), Layers::Default);
            o->transform().SetLocalPosition(s.point.position);
            o->transform().SetLocalEulerAngles(engine::Vec3(0, s.heading, 0));
            auto* point = o->AddComponent<EnemySpawnPoint>();
            point->m_EnemyKeys = s.kind;
            controller->m_SpawnPoints.emplace_back(point);
        }
        for (const MapGoldSpawn& gs : m.golds) {
            GameObject* o = Child(root, ("GoldSpawn" + std::to_string(gs.point.id)).c_str(), Layers::Default);
            // The pick-up sits kPickupHeight above its spawn point; this puts it at hover height.
            o->transform().SetLocalPosition(gs.point.position +
                                            engine::Vec3(0, kHover - GoldInGameSpawnPoint::kPickupHeight, 0));
            o->AddComponent<GoldInGameSpawnPoint>()->m_GoldInGameKeys = gs.kind;
        }
    }

    // Pushable obstacles.
    for (const MapObstacle& ob : m.obstacles) {
        GameObject* o = Child(root, ("Obstacle" + std::to_string(ob.id)).c_str(), Layers::Obstacle);
        o->SetTag(kObstacleTag);
        o->transform().SetLocalPosition(ob.center);
        // The colliders and the navigation box below have unit size and grow to ob.size through
        // this scale, so the size is set in this one place.
        o->transform().SetLocalScale(ob.size);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetMass(ob.mass);
        body->SetDrag(1.5f);
        body->SetAngularDrag(1.0f);
        if (ob.shape == ObstacleShape::Ball) {
            // A ball's size is the same along all three axes, so the scaled sphere stays round,
            // with a diameter of ob.size.
            o->AddComponent<engine::SphereCollider>(engine::Vec3(0), 0.5f);
            Draw(*o, LevelMeshes::Ball(), Surface(0.4f, 0.012f));
        } else {
            o->AddComponent<engine::BoxCollider>(engine::Vec3(0), engine::Vec3(1));
            Draw(*o, LevelMeshes::Crate(), Surface(0.3f, 0.012f));
        }
        // Baked where it stands: seekers plan round it.
        AddNavBox(*o, engine::Vec3(0), engine::Vec3(1), engine::NavSourceKind::Obstacle);
    }

    // The bake's own defaults fit the maps: its erosion keeps one-tile passages open.
    controller->nav_Surface = root.AddComponent<engine::NavMeshSurface>();
}

// Calls Build even after a failed load, with a null map, so the caller still finds a MapController
// on the root. The log tells the reason, and the result says whether the level is there.
bool MapLoader::BuildLevel(GameObject& root, int level) {
    MapResult r = LoadLevel(level);
    if (!r) {
        engine::Log(r.error);
    }
    Build(root, r.map);
    return static_cast<bool>(r);
}

// Creating the template reads nothing; the map file is loaded when the template's function runs,
// and later runs find it in the cache.
engine::Template MapLoader::LevelTemplate(int level) {
    return engine::Template{"Map" + std::to_string(level),
                            [level](GameObject& root) { BuildLevel(root, level); }};
}

}  // namespace game::content
