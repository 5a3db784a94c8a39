#pragma once
// The last stage of loading a level map: its scene objects under a root — ground, walls, deadly zones,
// keys, door, spawn points and obstacles — and the MapController that holds them.
#include <memory>

#include "game/content/maps/MapData.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game::content {

class MapSceneBuilder {
  public:
    // Without a map, root gets an empty MapController.
    static void Build(engine::GameObject& root, const std::shared_ptr<const MapData>& map);
};

}  // namespace game::content
