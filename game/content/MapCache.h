#pragma once
// Map files read once and kept, with everything derived from them, so building the same level again only
// creates objects. Kept by their full path under the asset root; a file that fails is not kept, so a mended
// one is read again.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/content/MapData.h"

namespace game::content {

class MapCache {
  public:
    // Turns a file's text into a map (the loader's parse and geometry stages).
    using Reader = std::function<MapResult(std::string_view text, std::string_view file)>;
    explicit MapCache(Reader read) : read_(std::move(read)) {}

    // The map of a file under the asset root: kept, or read and kept when it reads well.
    MapResult Load(const std::string& relativePath);
    void Clear() { maps_.clear(); }
    std::size_t size() const { return maps_.size(); }

  private:
    Reader read_;
    std::map<std::string, std::shared_ptr<const MapData>> maps_;
};

}  // namespace game::content
