#pragma once
// The first stage of loading a level map: a Tiled JSON text read into a MapData — its tiles, ramps and
// objects in world space. The geometry is derived later (MapGeometryBuilder).
#include <memory>
#include <string>
#include <string_view>

#include "game/content/maps/MapData.h"

namespace game::content {

class MapParser {
  public:
    // A map description, or the reason there is none: "<file>: <object or place>: <fault>".
    struct Result {
        std::shared_ptr<MapData> map;
        std::string error;
        explicit operator bool() const { return map != nullptr; }
    };
    // Faults in the format give an error naming the file and the object at fault.
    static Result Parse(std::string_view text, std::string_view file);
};

}  // namespace game::content
