#pragma once
// Level maps: Tiled JSON files (assets/maps/MapN.tmj) loaded in stages — parsed into a MapData
// (MapParser), its geometry derived (MapGeometryBuilder), kept per file (MapCache) and built into scene
// objects (MapSceneBuilder). A file is parsed once and kept, together with everything derived from it, so
// building the same map again only creates objects.
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/Resources.h"
#include "game/content/maps/MapData.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game::content {

class MapLoader {
  public:
    // Reads a map from its text and derives its geometry. Faults in the format give an error naming the
    // file and the object at fault; nothing is cached.
    static MapResult Parse(std::string_view text, std::string_view file);
    // The map file under the asset root, parsed on first use and kept. Errors are not kept, so a mended file
    // is read again.
    static MapResult LoadFile(const std::string& relativePath);
    // The map of a level: "maps/Map<level>.tmj".
    static MapResult LoadLevel(int level);
    static std::string LevelFile(int level);
    // Forgets every kept map (tests that rewrite files).
    static void ClearCache();

    // Builds the map's scene objects under root and puts its MapController there. Returns false (after
    // logging) when the map could not be read; root then gets an empty MapController.
    static bool BuildLevel(engine::GameObject& root, int level);
    static void Build(engine::GameObject& root, const std::shared_ptr<const MapData>& map);

    // The template registered under MapResourcePath(level): an object named "Map<level>" built by BuildLevel.
    static engine::Template LevelTemplate(int level);
    static constexpr int kLevelCount = 50;
};

}  // namespace game::content
