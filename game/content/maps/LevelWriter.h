#pragma once
// A laid-out level as the text of its map file: a Tiled map with the embedded tileset, the ground and walls
// layers and the objects, written byte for byte as Tiled 1.8 exports a map minimized (keys sorted, no
// whitespace, "/" escaped, fractions to 15 significant digits), so a generated map and the same map saved
// by Tiled are the same file.
#include <string>

#include <nlohmann/json.hpp>

#include "game/content/maps/LevelLayout.h"
#include "game/content/maps/LevelPlacer.h"

namespace game::content {

// The map as a JSON document (objects keep their keys sorted).
nlohmann::json LevelDocument(const LevelLayout& layout, const LevelObjects& objects);
// Any JSON document as Tiled writes it with --minimize.
std::string TiledText(const nlohmann::json& document);

}  // namespace game::content
