/*
 * Turns map text into finished maps and scene objects by running the stages in order: parse,
 * derive the geometry, keep the result, build under a root. The kept maps come from one cache that
 * is handed Parse as its way to make a map, so a file and a plain text go through the same steps.
 * Level numbers matter here only as part of file and template names.
 */
#include "game/content/maps/MapLoader.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "game/content/maps/MapCache.h"
#include "game/content/maps/MapGeometryBuilder.h"
#include "game/content/maps/MapParser.h"
#include "game/content/maps/MapSceneBuilder.h"

namespace game::content {
namespace {

MapCache& Cache() {
    static MapCache cache(&MapLoader::Parse);
    return cache;
}

}  // namespace

MapResult MapLoader::Parse(std::string_view text, std::string_view file) {
    MapParser::Result parsed = MapParser::Parse(text, file);
    if (!parsed) {
        return MapResult{nullptr, std::move(parsed.error)};
    }
    // Filled in before the map moves into the result, so whoever receives it gets tiles and
    // geometry together.
    parsed.map->geometry = MapGeometryBuilder::Build(*parsed.map);
    return MapResult{std::move(parsed.map), {}};
}

MapResult MapLoader::LoadFile(const std::string& relativePath) {
    return Cache().Load(relativePath);
}

std::string MapLoader::LevelFile(int level) {
    return "maps/Map" + std::to_string(level) + ".tmj";
}

MapResult MapLoader::LoadLevel(int level) {
    return LoadFile(LevelFile(level));
}

void MapLoader::ClearCache() {
    Cache().Clear();
}

void MapLoader::Build(engine::GameObject& root, const std::shared_ptr<const MapData>& map) {
    MapSceneBuilder::Build(root, map);
}

bool MapLoader::BuildLevel(engine::GameObject& root, int level) {
    MapResult r = LoadLevel(level);
    if (!r) {
        engine::LogError(r.error);
    }
    Build(root, r.map);
    return static_cast<bool>(r);
}

engine::Template MapLoader::LevelTemplate(int level) {
    return engine::Template{"Map" + std::to_string(level),
                            [level](engine::GameObject& root) { BuildLevel(root, level); }};
}

}  // namespace game::content
