#pragma once
// The second stage of loading a level map: from its tiles to the geometry the scene is built of — merged
// boxes for the bodies (few boxes, few draw calls) and meshes with a colour per vertex for the look.
#include "game/content/maps/MapData.h"

namespace game::content {

class MapGeometryBuilder {
  public:
    // Reads the tiles, ramps and deadly areas of a map (its objects are not needed).
    static MapGeometry Build(const MapData& map);
};

}  // namespace game::content
