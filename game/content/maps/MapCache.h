#pragma once
// The map file last read, kept with everything derived from it, so building the same level again (another
// attempt, the preview before play) only creates objects. Only that one is kept: a play session moves from
// level to level, and fifty kept maps were most of its heap. Kept by its full path under the asset root; a
// file that fails is not kept, so a mended one is read again.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/content/maps/MapData.h"

namespace game::content {

class MapCache {
  public:
    // Turns a file's text into a map (the loader's parse and geometry stages).
    using Reader = std::function<MapResult(std::string_view text, std::string_view file)>;
    explicit MapCache(Reader read) : read_(std::move(read)) {}

    // The map of a file under the asset root: the kept one, or read and kept (in its place) when it reads
    // well. A map already handed out lives on with its holders.
    MapResult Load(const std::string& relativePath);
    void Clear() {
        key_.clear();
        map_.reset();
    }
    std::size_t size() const { return map_ ? 1 : 0; }

  private:
    Reader read_;
    std::string key_;
    std::shared_ptr<const MapData> map_;
};

}  // namespace game::content
