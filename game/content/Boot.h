#pragma once
// The game's scenes and templates, registered with the engine before the first frame.
namespace game::content {

// Name of the scene the process starts in: it carries the persistent manager root.
inline constexpr const char* kBootScene = "Boot";

// Registers every scene and template of the game.
void RegisterAll();

}  // namespace game::content
