/*
 * Answers from one kept map when the full path matches, otherwise reads the file and parses it
 * through the supplied reader.
 */
#include "game/content/maps/MapCache.h"

#include <optional>

#include "engine/runtime/Resources.h"

namespace game::content {

MapResult MapCache::Load(const std::string& relativePath) {
    const std::string key = engine::Resources::AssetPath(relativePath);
    if (map_ && key == key_) {
        return MapResult{map_, {}};
    }
    std::optional<std::string> text = engine::Resources::ReadText(relativePath);
    if (!text) {
        return MapResult{nullptr, relativePath + ": file: cannot be read (missing?)"};
    }
    MapResult result = read_(*text, relativePath);
    // A failed read leaves the previously kept map in place.
    if (result) {
        key_ = key;
        map_ = result.map;
    }
    return result;
}

}  // namespace game::content
