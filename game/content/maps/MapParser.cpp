/*
 * Reads a Tiled JSON map into a MapData and refuses it at the first fault, with a message that
 * says where the fault lies. The text becomes a JSON tree, then one pass checks the header, learns
 * what each tile id means, fills the ground and wall cells and finally reads the objects, whose
 * heights and placement depend on those cells. Checks throw a MapFault from any depth, and the
 * entry point turns it into the error text, so a half-read map does not get out. Pixels with y
 * running south become tile units with z running north.
 */
#include "game/content/maps/MapParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/runtime/JsonText.h"

namespace game::content {
namespace {

using engine::Vec3;
using nlohmann::json;

// Pixels per tile side, and so per world unit: a pixel x of 48 lies at world x 1.5.
constexpr int kTilePixels = 32;
// Tiled keeps flip and rotation flags in the top bits of a global tile id.
constexpr std::uint32_t kGidFlags = 0xF0000000u;

// ---- Faults

// Thrown inside the parser only; Parse turns it into the message.
struct MapFault {
    // The part of the map at fault, such as "map", a layer or an object; Parse puts it between the
    // file name and the text.
    std::string where;
    std::string text;
};

// Being noreturn, it lets callers use a pointer or optional straight after the check that calls
// this, with no return in between.
[[noreturn]] void Fail(std::string where, std::string text) {
    throw MapFault{std::move(where), std::move(text)};
}

std::string Quoted(std::string_view s) {
    // Appended rather than "'" + std::string(s): GCC 12 warns falsely (-Wrestrict) on that once inlined.
    std::string out;
    out.reserve(s.size() + 2);
    out += '\'';
    out += s;
    out += '\'';
    return out;
}

// ---- JSON helpers

const json* Member(const json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A whole number an int holds; anything else (4294967300 would have read as 4) is the fallback, which every
// caller refuses.
int IntOr(const json& object, std::string_view key, int fallback) {
    const json* v = Member(object, key);
    // A number written with a fraction part, even 32.0, is a float to nlohmann and takes the
    // fallback too.
    if (v == nullptr || !v->is_number_integer()) {
        return fallback;
    }
    return engine::JsonWholeNumber<int>(*v).value_or(fallback);
}

// A number a float holds: past that it would not be the number written.
std::optional<float> AsFloat(const json& v) {
    const double d = v.is_number() ? v.get<double>() : 0.0;
    // The range is tested on the double because converting one beyond float's range is undefined;
    // 1e39 is refused here. A value that is no number was read as 0 above, so it has to be turned
    // away by type.
    if (!v.is_number() || !std::isfinite(d) ||
        std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(d);
}

// A value of the wrong type is treated like a missing one. The callers here pass 0, which AreaOf
// then refuses as a width or height, while a position simply becomes 0.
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
    // The first entry with the name wins. An entry that has no "value" looks to the caller like a
    // property that is not there.
    const json* props = Member(owner, "properties");
    if (props == nullptr || !props->is_array()) {
        return nullptr;
    }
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
    // Gives "object 7 (Key 'a')", or "object 7 (?)" when the object has neither type nor name.
    std::string Where() const {
        std::string w = "object " + std::to_string(id) + " (" + (type.empty() ? "?" : type);
        if (!name.empty()) {
            w += " " + Quoted(name);
        }
        return w + ")";
    }
};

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

int RequiredInt(const json& o, const ObjectRef& ref, std::string_view name) {
    const json* v = Property(o, name);
    if (v == nullptr) {
        Fail(ref.Where(), "missing property " + Quoted(name));
    }
    // The type test comes first, so 3.0 is refused like a string; a whole number too large for an
    // int ends in the same message.
    const std::optional<int> value = v->is_number_integer() ? engine::JsonWholeNumber<int>(*v) : std::nullopt;
    if (!value) {
        Fail(ref.Where(), "property " + Quoted(name) + " must be an int");
    }
    return *value;
}

// A missing property is no fault: the caller picks the default, such as heading 0. One that is
// there with the wrong type fails instead of quietly taking that default. OptionalBool works the
// same way.
std::optional<float> OptionalFloat(const json& o, const ObjectRef& ref, std::string_view name) {
    const json* v = Property(o, name);
    if (v == nullptr) {
        return std::nullopt;
    }
    const std::optional<float> value = AsFloat(*v);
    if (!value) {
        Fail(ref.Where(), "property " + Quoted(name) + " must be a number");
    }
    return *value;
}

std::optional<bool> OptionalBool(const json& o, const ObjectRef& ref, std::string_view name) {
    const json* v = Property(o, name);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (!v->is_boolean()) {
        Fail(ref.Where(), "property " + Quoted(name) + " must be a bool");
    }
    return v->get<bool>();
}

// The comma-separated items of a text, spaces around them dropped.
std::vector<std::string> Items(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    auto flush = [&] {
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        items.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
        item.clear();
    };
    for (char c : text) {
        if (c == ',') {
            flush();
        } else {
            item += c;
        }
    }
    // The last item has no comma after it, so it is flushed here.
    flush();
    return items;
}

// A list of waits: seconds from 0, one per entry of what they wait at.
std::vector<float> Waits(const json& o, const ObjectRef& ref, std::size_t count, const char* per) {
    std::vector<float> waits;
    for (const std::string& item : Items(RequiredString(o, ref, "waits"))) {
        char* end = nullptr;
        const double v = std::strtod(item.c_str(), &end);
        // The end pointer must reach the end of the item, or "2s" would pass as 2. An empty item
        // needs its own test, since there the end pointer matches without a number read. The
        // comparisons are negated so that "nan", which strtod accepts, fails them too; "inf" fails
        // the upper limit of 10000 seconds.
        if (item.empty() || end != item.c_str() + item.size() || !(v >= 0) || !(v < 1e4)) {
            Fail(ref.Where(), "waits must be seconds from 0 separated by commas, has " + Quoted(item));
        }
        waits.push_back(static_cast<float>(v));
    }
    // The waits are matched to looks or route points by position, so a list that is too short or
    // too long cannot be paired up.
    if (waits.size() != count) {
        Fail(ref.Where(), "waits has " + std::to_string(waits.size()) + " entries, one per " + per + " needs " +
                              std::to_string(count));
    }
    return waits;
}

// Names must match exactly, case included. A wall is not among them because it is no kind of
// ground; ReadTilesets tests for it before asking here.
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
    bool wall = false;
    GroundKind ground = GroundKind::Hole;
};

// Good for one Run: the map is moved out at the end, and the tile meanings, orders and first
// holders collected on the way are not reset.
class Parser {
  public:
    explicit Parser(std::string_view file) { map_.file = std::string(file); }

    std::shared_ptr<MapData> Run(const json& root) {
        if (!root.is_object() || StringOr(root, "type") != "map") {
            Fail("file", "not a Tiled map (no \"type\": \"map\")");
        }
        if (StringOr(root, "orientation", "orthogonal") != "orthogonal") {
            Fail("map", "must be an orthogonal map");
        }
        // Only an explicit true is refused; a map that does not mention it counts as finite.
        if (const json* inf = Member(root, "infinite");
            inf != nullptr && inf->is_boolean() && inf->get<bool>()) {
            Fail("map", "must be a finite map (infinite maps store their tiles in chunks)");
        }
        map_.width = IntOr(root, "width", 0);
        map_.height = IntOr(root, "height", 0);
        // A missing or unusable size arrives as 0 and fails here. The upper limit keeps width *
        // height at 65536 or less, so the cell counts and indices computed as int further down
        // cannot overflow, nor can the size in pixels.
        if (map_.width <= 0 || map_.height <= 0 || map_.width > 256 || map_.height > 256) {
            Fail("map", "bad size " + std::to_string(map_.width) + " x " + std::to_string(map_.height));
        }
        if (IntOr(root, "tilewidth", 0) != kTilePixels || IntOr(root, "tileheight", 0) != kTilePixels) {
            Fail("map", "tiles must be 32 x 32 pixels");
        }
        // The order of these steps matters. The size must be known before any layer is measured
        // against it, the tilesets before Cell can look up a gid, and the tiles before the
        // objects, because objects take their height from SurfaceHeight and are checked against
        // walls and deadly ground.
        ReadMapProperties(root);
        ReadTilesets(root);
        const json& layers = RequireLayers(root);
        ReadTiles(layers);
        ReadObjects(layers);
        map_.nextObjectId = IntOr(root, "nextobjectid", 0);
        // Moves the map out, so the parser holds nothing of use after this.
        return std::make_shared<MapData>(std::move(map_));
    }

  private:
    void ReadMapProperties(const json& root) {
        const json* type = Property(root, "mapType");
        if (type == nullptr) {
            Fail("map", "missing property 'mapType' (KEY or BONUS)");
        }
        // The type is tested before the text so that a number or a bool ends in the message below,
        // which prints the value as it was written.
        if (type->is_string() && *type == "KEY") {
            map_.mapType = MapType::KEY;
        } else if (type->is_string() && *type == "BONUS") {
            map_.mapType = MapType::BONUS;
        } else {
            Fail("map", "mapType must be KEY or BONUS, is " + type->dump());
        }
        const json* gold = Property(root, "levelGold");
        if (gold == nullptr) {
            Fail("map", "missing property 'levelGold'");
        }
        // Read as long long so that the limits are tested before narrowing; the upper one, a
        // thousand million, fits an int, which makes the get<int> below exact.
        if (!gold->is_number_integer() || gold->get<long long>() < 0 ||
            gold->get<long long>() > 1'000'000'000) {
            Fail("map", "levelGold must be a whole number from 0, is " + gold->dump());
        }
        map_.levelGold = gold->get<int>();
    }

    void ReadTilesets(const json& root) {
        const json* sets = Member(root, "tilesets");
        if (sets == nullptr || !sets->is_array() || sets->empty()) {
            Fail("tilesets", "the map has no tileset");
        }
        for (const json& ts : *sets) {
            const std::string name = StringOr(ts, "name", "?");
            const std::string where = "tileset " + Quoted(name);
            // The tile types are read from the tileset's own "tiles" list, and with an external
            // tileset that list would be in another file.
            if (Member(ts, "source") != nullptr) {
                Fail(where, "must be embedded in the map, not an external file");
            }
            const int first = IntOr(ts, "firstgid", 0);
            const int count = IntOr(ts, "tilecount", 0);
            if (first < 1 || count <= 0) {
                Fail(where, "bad firstgid or tilecount");
            }
            // Only tiles listed here get a meaning. A tileset without the list is accepted, and
            // its tiles are refused when a cell uses one.
            if (const json* tiles = Member(ts, "tiles"); tiles != nullptr && tiles->is_array()) {
                for (const json& t : *tiles) {
                    const int id = IntOr(t, "id", -1);
                    std::string type = StringOr(t, "type");
                    if (type.empty()) {
                        type = StringOr(t, "class");  // what Tiled 1.9 and later write
                    }
                    // Ids count from 0 within their tileset: with 9 tiles, 0 to 8 pass. A missing
                    // id reads as -1 and is refused with the rest.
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
                        Fail(where, "tile " + std::to_string(id) + " has unknown type " + Quoted(type));
                    }
                    meanings_[first + id] = meaning;
                }
            }
            maxGid_ = std::max(maxGid_, first + count - 1);
            // The first tileset that names an image provides it; later ones do not replace it.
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

    // Goes through the whole list even after a match, so that a second layer of the same name is
    // reported and not silently ignored. Only the list given is searched, not layers nested inside
    // a group. The type is checked after the name, so a layer of the right name and wrong type is
    // called that, not missing.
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
        if (StringOr(*found, "type") != type) {
            Fail("layer " + Quoted(name), "must be a " + std::string(type));
        }
        return *found;
    }

    // The kind behind one cell of a tile layer (gid 0: nothing).
    const TileMeaning* Cell(const json& data, int i, std::string_view layer) {
        const json& raw = data[static_cast<std::size_t>(i)];
        auto where = [&] {
            return "layer " + Quoted(layer) + " tile (" + std::to_string(i % map_.width) + ", " +
                   std::to_string(i / map_.width) + ")";
        };
        if (!raw.is_number_unsigned() && !raw.is_number_integer()) {
            Fail(where(), "bad gid " + raw.dump());
        }
        // Held in a long long because a flipped tile's gid does not fit an int: 2147483651, which
        // is 0x80000003, is tile 3 with its top flag set.
        const long long value = raw.get<long long>();
        if (value < 0 || value > 0xFFFFFFFFll) {
            Fail(where(), "bad gid " + raw.dump());
        }
        // With the four flag bits gone at most 28 bits remain, so the cast to int keeps the value.
        // Flips and rotations are dropped, not refused.
        const int gid = static_cast<int>(static_cast<std::uint32_t>(value) & ~kGidFlags);
        if (gid == 0) {
            return nullptr;
        }
        // Two different mistakes get two messages: an id past the last tile of any tileset, and
        // below, an id within that range that was given no meaning.
        if (gid > maxGid_) {
            Fail(where(), "gid " + std::to_string(gid) + " is outside the tileset (1.." +
                              std::to_string(maxGid_) + ")");
        }
        auto it = meanings_.find(gid);
        if (it == meanings_.end()) {
            Fail(where(), "gid " + std::to_string(gid) + " is a tile without a type");
        }
        return &it->second;
    }

    const json& LayerData(const json& layer, std::string_view name) {
        const std::string where = "layer " + Quoted(name);
        // A layer that names no encoding counts as CSV, where the data is a plain array of gids.
        // Any other named encoding, such as base64, is refused with a hint on how to save the map.
        if (!StringOr(layer, "encoding", "csv").empty() && StringOr(layer, "encoding", "csv") != "csv") {
            Fail(where, "store tile data uncompressed (Tiled: layer format CSV)");
        }
        // A layer that leaves out its size passes here; the number of cells is still checked
        // below, and Cell's indexing relies on that check.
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
        // Runs before either layer is read, since both loops write only the cells that hold a
        // tile; an empty cell keeps what is set here.
        map_.ClearTiles(map_.width, map_.height);

        const json& ground = LayerData(Layer(layers, "ground", "tilelayer"), "ground");
        for (int i = 0; i < n; ++i) {
            if (const TileMeaning* m = Cell(ground, i, "ground")) {
                if (m->wall) {
                    Fail("layer 'ground' tile (" + std::to_string(i % map_.width) + ", " +
                             std::to_string(i / map_.width) + ")",
                         "a wall belongs on the walls layer");
                }
                // Walls are kept in an array of their own, so the ground under a wall is stored as
                // well.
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
                map_.wall[static_cast<std::size_t>(i)] = 1;
            }
        }
        // Waits until the ground is complete, and comes before the objects, which ask for surface
        // heights.
        map_.MeasureRamps();
    }

    ObjectRef RefOf(const json& o) {
        ObjectRef r;
        // An object without a usable id is not refused; it goes by 0 in messages and in the map.
        r.id = IntOr(o, "id", 0);
        r.type = StringOr(o, "type");
        if (r.type.empty()) {
            r.type = StringOr(o, "class");  // Tiled 1.9 and later
        }
        r.name = StringOr(o, "name");
        return r;
    }

    MapPoint PointOf(const json& o, const ObjectRef& ref) {
        const double px = NumberOr(o, "x", 0);
        const double py = NumberOr(o, "y", 0);
        // The far edges are excluded because a point on them belongs to no tile: in a map 20 tiles
        // wide, 639 lies in the last column and 640 is refused.
        if (px < 0 || py < 0 || px >= map_.width * kTilePixels || py >= map_.height * kTilePixels) {
            Fail(ref.Where(), "lies outside the map");
        }
        MapPoint p;
        p.id = ref.id;
        p.name = ref.name;
        // Pixel (80, 48) becomes x 2.5 and z -1.5. The height is asked for only after that, since
        // it depends on both, and falls back to the floor where the surface has none.
        p.position.x = static_cast<float>(px / kTilePixels);
        p.position.z = static_cast<float>(-py / kTilePixels);
        p.position.y = map_.SurfaceHeight(p.position.x, p.position.z).value_or(MapHeights::Floor);
        return p;
    }

    // A rectangle's world extent; it must lie inside the map.
    MapData::Area AreaOf(const json& o, const ObjectRef& ref) {
        const double px = NumberOr(o, "x", 0), py = NumberOr(o, "y", 0);
        const double w = NumberOr(o, "width", 0), h = NumberOr(o, "height", 0);
        // Tiled marks points and ellipses with a flag and gives polygons and polylines a list of
        // corners; none of them is the plain rectangle the rest of the code works with. The size
        // test is written so that zero and negative sizes both fail.
        if (o.value("point", false) || o.value("ellipse", false) || Member(o, "polygon") != nullptr ||
            Member(o, "polyline") != nullptr || !(w > 0 && h > 0)) {
            Fail(ref.Where(), "must be a rectangle with a size");
        }
        // The extent below is built from position and size alone, so a turned rectangle would end
        // up in the wrong place.
        if (NumberOr(o, "rotation", 0) != 0) {
            Fail(ref.Where(), "must not be rotated");
        }
        // Touching the far edge is allowed here, unlike for a point. The tiny slack, a millionth
        // of a pixel, absorbs rounding in the sums.
        if (px < 0 || py < 0 || px + w > map_.width * kTilePixels + 1e-6 ||
            py + h > map_.height * kTilePixels + 1e-6) {
            Fail(ref.Where(), "reaches outside the map");
        }
        MapData::Area a;
        a.id = ref.id;
        a.name = ref.name;
        // Position (32, 64) with size 64 by 32 gives x 1 to 3 and z -3 to -2. Because z is
        // negated, the south edge becomes z0, which keeps z0 below z1.
        a.x0 = static_cast<float>(px / kTilePixels);
        a.x1 = static_cast<float>((px + w) / kTilePixels);
        a.z0 = static_cast<float>(-(py + h) / kTilePixels);
        a.z1 = static_cast<float>(-py / kTilePixels);
        return a;
    }

    void ReadObjects(const json& layers) {
        const json& group = Layer(layers, "objects", "objectgroup");
        const json* objects = Member(group, "objects");
        if (objects == nullptr || !objects->is_array()) {
            Fail("layer 'objects'", "has no object list");
        }
        // Deadly areas first: the other objects are checked against them once all are read.
        std::vector<std::pair<const json*, ObjectRef>> rest;
        for (const json& o : *objects) {
            ObjectRef ref = RefOf(o);
            // Deadly areas are included, so the list covers each object of the layer.
            map_.objectIds.push_back(ref.id);
            if (ref.type == "Deadly") {
                MapData::Area a = AreaOf(o, ref);
                // Marks the tiles before the area is moved into the map, after which its name
                // would be gone.
                MarkDeadly(a);
                map_.deadlyAreas.push_back(std::move(a));
            } else {
                rest.emplace_back(&o, std::move(ref));
            }
        }
        // From here on the list no longer grows, so the readers may keep pointers to its refs; the
        // JSON pointers lead into the document that Parse holds.
        for (const auto& [o, ref] : rest) {
            ReadObject(*o, ref);
        }
        if (hider_ == nullptr) {
            Fail("objects", "no HiderSpawn: the hider has nowhere to start");
        }
        if (door_ == nullptr) {
            Fail("objects", "no Door: the level cannot be won");
        }
        // Has to come before CheckPlacements, which walks map_.keys: until this call the keys lie
        // only in keys_, and a badly placed one would go unnoticed.
        PutKeysInOrder();
        // Seekers need different orders, which ReadSeeker sees to, but unlike keys they may leave
        // gaps.
        std::stable_sort(map_.seekers.begin(), map_.seekers.end(),
                         [](const MapSeekerSpawn& a, const MapSeekerSpawn& b) { return a.order < b.order; });
        CheckPlacements();
    }

    // What the level validator holds every shipped map to, refused here too: the hider, a key or the door
    // inside a wall or on ground that kills (water, lava, a hole, a Deadly area) makes a level that cannot
    // be won or is lost at once; gold there cannot be taken, and a sentry there stands where no seeker can.
    void CheckPlacements() const {
        Place(map_.hider, "HiderSpawn");
        for (const MapPoint& key : map_.keys) {
            Place(key, "Key");
        }
        Place(map_.door.point, "Door");
        for (const MapGoldSpawn& gold : map_.golds) {
            Place(gold.point, "Gold");
        }
        for (const MapSentry& sentry : map_.sentries) {
            Place(sentry.point, "Sentry");
        }
    }
    // Builds the same form of description as ObjectRef::Where from the point's id and name, with
    // the type handed in because a MapPoint is not asked for one. The wall is tested first, so a
    // point in a wall over deadly ground is reported as being in the wall.
    void Place(const MapPoint& p, const char* type) const {
        const int tx = MapData::TileX(p.position.x), ty = MapData::TileY(p.position.z);
        const char* fault = map_.WallAt(tx, ty)     ? "stands inside a wall"
                            : map_.DeadlyAt(tx, ty) ? "stands on deadly ground or a hole"
                                                    : nullptr;
        if (fault != nullptr) {
            std::string where = "object " + std::to_string(p.id) + " (" + type;
            if (!p.name.empty()) {
                where += " " + Quoted(p.name);
            }
            Fail(where + ")", fault);
        }
    }

    // One object of the objects layer, by its type.
    void ReadObject(const json& o, const ObjectRef& ref) {
        using Reader = void (Parser::*)(const json&, const ObjectRef&);
        // A new object type needs a row here and a mention in the message below, which is written
        // by hand. Deadly is in the message but not in the table, because ReadObjects deals with
        // it before this is called.
        static const std::pair<std::string_view, Reader> readers[] = {
            {"HiderSpawn", &Parser::ReadHider}, {"SeekerSpawn", &Parser::ReadSeeker},
            {"Key", &Parser::ReadKey},          {"Door", &Parser::ReadDoor},
            {"Gold", &Parser::ReadGold},        {"Obstacle", &Parser::ReadObstacle},
            {"Sentry", &Parser::ReadSentry},    {"Guard", &Parser::ReadGuard},
        };
        for (const auto& [type, read] : readers) {
            if (ref.type == type) {
                (this->*read)(o, ref);
                return;
            }
        }
        Fail(ref.Where(), "unknown object type " + Quoted(ref.type) +
                              " (known: Deadly, Door, Gold, Guard, HiderSpawn, Key, Obstacle, SeekerSpawn, Sentry)");
    }

    void ReadHider(const json& o, const ObjectRef& ref) {
        if (hider_ != nullptr) {
            Fail(ref.Where(), "a second HiderSpawn (the first is " + hider_->Where() + ")");
        }
        // Points into the list local to ReadObjects. It is followed only while that list is being
        // walked; afterwards it serves just to tell whether a hider was found.
        hider_ = &ref;
        map_.hider = PointOf(o, ref);
    }

    void ReadSeeker(const json& o, const ObjectRef& ref) {
        MapSeekerSpawn s;
        s.point = PointOf(o, ref);
        const std::string kind = RequiredString(o, ref, "kind");
        auto k = ParseEnemyKeys(kind);
        if (!k) {
            Fail(ref.Where(), "unknown seeker kind " + Quoted(kind) + " (known: Enemy1 ... Enemy6)");
        }
        s.kind = *k;
        s.order = RequiredInt(o, ref, "order");
        s.heading = OptionalFloat(o, ref, "heading").value_or(0.0f);
        // When the order is already taken, emplace leaves the map as it was and returns the
        // earlier entry, which is how the message can name the first holder. ReadKey uses the same
        // approach.
        if (auto [it, fresh] = seekerOrders_.emplace(s.order, ref); !fresh) {
            Fail(ref.Where(),
                 "seeker order " + std::to_string(s.order) + " also used by " + it->second.Where());
        }
        map_.seekers.push_back(std::move(s));
    }

    void ReadKey(const json& o, const ObjectRef& ref) {
        const int order = RequiredInt(o, ref, "order");
        if (auto [it, fresh] = keyOrders_.emplace(order, ref); !fresh) {
            Fail(ref.Where(), "key order " + std::to_string(order) + " also used by " + it->second.Where());
        }
        // Kept with its order, since objects may come in any sequence; PutKeysInOrder sorts them
        // once all are read.
        keys_.emplace_back(order, PointOf(o, ref));
    }

    void ReadDoor(const json& o, const ObjectRef& ref) {
        if (door_ != nullptr) {
            Fail(ref.Where(), "a second Door (the first is " + door_->Where() + ")");
        }
        door_ = &ref;
        map_.door.point = PointOf(o, ref);
        const std::string facing = RequiredString(o, ref, "facing");
        static const std::pair<std::string_view, DoorInMapDir> facings[] = {
            {"Forward", DoorInMapDir::Forward},
            {"BackWard", DoorInMapDir::BackWard},
            {"Right", DoorInMapDir::Right},
            {"Left", DoorInMapDir::Left}};
        // A match returns from inside the loop, so reaching the end means the text fits no entry.
        // Case counts: "BackWard" must be spelt just like that.
        for (const auto& [name, dir] : facings) {
            if (name == facing) {
                map_.door.facing = dir;
                return;
            }
        }
        Fail(ref.Where(), "unknown facing " + Quoted(facing) + " (known: BackWard, Forward, Left, Right)");
    }

    void ReadGold(const json& o, const ObjectRef& ref) {
        MapGoldSpawn g;
        g.point = PointOf(o, ref);
        const std::string kind = RequiredString(o, ref, "kind");
        auto k = ParseGoldInGameKeys(kind);
        if (!k) {
            Fail(ref.Where(),
                 "unknown gold kind " + Quoted(kind) + " (known: GoldInGame1, GoldInGame5, GoldInGame10)");
        }
        g.kind = *k;
        map_.golds.push_back(std::move(g));
    }

    // Keys 0…k−1 in collection order; names the first key past a gap.
    void PutKeysInOrder() {
        int expected = 0;
        // The map walks its orders upwards and holds no duplicates, so comparing with a counter
        // finds the first gap: with 0, 1 and 3, the key of order 3 meets an expected 2, and the
        // message says orders run 0..2. A map without keys passes.
        for (const auto& [order, ref] : keyOrders_) {
            if (order != expected) {
                Fail(ref.Where(), "key order " + std::to_string(order) + " leaves a gap: no key has order " +
                                      std::to_string(expected) + " (orders run 0.." +
                                      std::to_string(keyOrders_.size() - 1) + ")");
            }
            ++expected;
        }
        std::sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [order, point] : keys_) {
            map_.keys.push_back(std::move(point));
        }
    }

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
        // Read directly and not through OptionalFloat, because the property is required and the
        // message prints the value found.
        const json* mass = Property(o, "mass");
        if (mass == nullptr) {
            Fail(ref.Where(), "missing property 'mass'");
        }
        const std::optional<float> value = AsFloat(*mass);
        // Tested after the conversion to float, so a mass too small for a float, such as 1e-50,
        // has become 0 and is refused as well.
        if (!value || !(*value > 0)) {
            Fail(ref.Where(), "mass must be a number above 0, is " + mass->dump());
        }
        ob.mass = *value;
        const float w = a.x1 - a.x0, d = a.z1 - a.z0;
        // A little smaller than its rectangle, so it does not start wedged against a wall beside it.
        const float side = std::min(w, d) * 0.9f;
        // A rectangle of 2 by 1 tiles gives a side of 0.9: a ball measures 0.9 all round, a box
        // 1.8 by 0.9 by 0.9. The shorter side also sets the height of a box.
        ob.size = ob.shape == ObstacleShape::Ball ? Vec3(side) : Vec3(w * 0.9f, side, d * 0.9f);
        const float cx = (a.x0 + a.x1) / 2, cz = (a.z0 + a.z1) / 2;
        const float ground = map_.SurfaceHeight(cx, cz).value_or(MapHeights::Floor);
        // Raised by half its height plus a small gap, so it starts just above the ground beneath
        // its middle and not sunk into it.
        ob.center = Vec3(cx, ground + ob.size.y / 2 + 0.01f, cz);
        map_.obstacles.push_back(std::move(ob));
    }

    void ReadSentry(const json& o, const ObjectRef& ref) {
        MapSentry sentry;
        sentry.point = PointOf(o, ref);
        for (const std::string& look : Items(RequiredString(o, ref, "looks"))) {
            static const std::pair<std::string_view, Compass> compass[] = {
                {"N", Compass::North}, {"S", Compass::South}, {"E", Compass::East}, {"W", Compass::West}};
            // Letters must be capitals. An empty item, as from a stray comma, matches nothing and
            // is refused.
            const auto it = std::find_if(std::begin(compass), std::end(compass),
                                         [&](const auto& c) { return c.first == look; });
            if (it == std::end(compass)) {
                Fail(ref.Where(), "unknown look " + Quoted(look) + " (known: N, E, S, W, separated by commas)");
            }
            sentry.looks.push_back(it->second);
        }
        // Comes after the loop because it needs the number of looks: "N, E" asks for two waits.
        sentry.waits = Waits(o, ref, sentry.looks.size(), "look");
        sentry.continuous = OptionalBool(o, ref, "continuous").value_or(true);
        map_.sentries.push_back(std::move(sentry));
    }

    void ReadGuard(const json& o, const ObjectRef& ref) {
        // One point makes no route, so two are the least.
        const json* line = Member(o, "polyline");
        if (line == nullptr || !line->is_array() || line->size() < 2) {
            Fail(ref.Where(), "must be a polyline of at least two points (its route)");
        }
        if (NumberOr(o, "rotation", 0) != 0) {
            Fail(ref.Where(), "must not be rotated");
        }
        MapGuard guard;
        guard.id = ref.id;
        guard.name = ref.name;
        const double x0 = NumberOr(o, "x", 0), y0 = NumberOr(o, "y", 0);
        for (const json& p : *line) {
            // The points of a polyline are relative to the object's own position: an object at
            // (64, 96) with a point (32, 0) gives pixel (96, 96), world x 3 and z -3.
            const double px = x0 + NumberOr(p, "x", 0), py = y0 + NumberOr(p, "y", 0);
            // Checking the points is enough for the straight lines between them, as the map is a
            // rectangle.
            if (px < 0 || py < 0 || px >= map_.width * kTilePixels || py >= map_.height * kTilePixels) {
                Fail(ref.Where(), "its route leaves the map");
            }
            Vec3 at(static_cast<float>(px / kTilePixels), 0.0f, static_cast<float>(-py / kTilePixels));
            at.y = map_.SurfaceHeight(at.x, at.z).value_or(MapHeights::Floor);
            guard.route.push_back(at);
        }
        // One wait for each route point, the first and last included.
        guard.waits = Waits(o, ref, guard.route.size(), "route point");
        guard.loop = OptionalBool(o, ref, "loop").value_or(false);
        map_.guards.push_back(std::move(guard));
    }

    void MarkDeadly(const MapData::Area& a) {
        // A tile counts as soon as the area covers part of it: x from 1.5 to 2.2 marks columns 1
        // and 2. The edges are drawn in by 1e-4 so that an area ending exactly on a tile line, say
        // at x 3, does not mark the column beyond it. Rows start from z1, the north edge, because
        // tile y grows as z falls.
        for (int ty = MapData::TileY(a.z1 - 1e-4f); ty <= MapData::TileY(a.z0 + 1e-4f); ++ty) {
            for (int tx = MapData::TileX(a.x0 + 1e-4f); tx <= MapData::TileX(a.x1 - 1e-4f); ++tx) {
                if (map_.Inside(tx, ty)) {
                    map_.deadlyArea[static_cast<std::size_t>(ty * map_.width + tx)] = 1;
                }
            }
        }
    }

    MapData map_;
    // Keyed by global id, the tileset's firstgid plus the tile's own id, so several tilesets share
    // one table.
    std::map<int, TileMeaning> meanings_;
    int maxGid_ = 0;
    // What the objects read so far claim, to name the first holder when a second one comes.
    std::map<int, ObjectRef> keyOrders_;
    std::map<int, ObjectRef> seekerOrders_;
    // Order and point of each key in reading sequence; the points are moved on into the map by
    // PutKeysInOrder.
    std::vector<std::pair<int, MapPoint>> keys_;
    const ObjectRef* hider_ = nullptr;
    const ObjectRef* door_ = nullptr;
};

}  // namespace

MapParser::Result MapParser::Parse(std::string_view text, std::string_view file) {
    Result result;
    json root;
    // Broken JSON is reported by byte position, as there is no map yet whose parts could be named.
    // Nesting that is too deep brings its own text.
    if (const std::optional<engine::JsonFault> fault = engine::ParseJson(text, root)) {
        result.error = std::string(file) + ": file: ";
        if (fault->tooDeep) {
            result.error += fault->Text();
        } else {
            result.error += "not JSON (syntax error at byte ";
            result.error += std::to_string(fault->byte);
            result.error += ')';
        }
        return result;
    }
    try {
        // Both handlers leave the map unset and fill the error. A MapFault gives a line such as
        // "maps/Map3.tmj: object 12 (Key): missing property 'order'". The other one catches what
        // nlohmann throws by itself, for example when "point" holds a string where AreaOf asks for
        // a bool.
        result.map = Parser(file).Run(root);
    } catch (const MapFault& f) {
        result.error = std::string(file) + ": " + f.where + ": " + f.text;
    } catch (const json::exception& e) {
        result.error = std::string(file) + ": file: unreadable map (" + e.what() + ")";
    }
    return result;
}

}  // namespace game::content
