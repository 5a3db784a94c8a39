#pragma once
// The game's scenes and templates, registered with the engine before the first frame.
namespace game::content {

// Name of the scene the process starts in: it carries the persistent manager root.
inline constexpr const char* kBootScene = "Boot";

// Registers every scene and template of the game.
void RegisterAll();
// Frees what the game keeps beside its objects for a run — the last map read, the pools' records, the links
// its layers were given, the routines' wait objects, the buses' empty lists — once the engine has been reset
// at the run's end, so a run, however long, leaves behind only what was made once for the process.
void ReleaseAll();

}  // namespace game::content
