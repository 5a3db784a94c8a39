#pragma once
// Puts the profile's managers into the first scene: one object, "ProfileManager", kept for the whole
// process, carrying the catalogue (GameData) and then the ProfileManager, in that order, so the catalogue
// is loaded before the profile reads it. Call it from the boot scene's builder, before the play scene
// exists: the ProfileManager then subscribes to EQUIP_CHAR ahead of the play scene's InGameObjectsManager.
namespace engine {
class GameObject;
}

namespace game {

// Creates the object at the root of the active scene and returns it.
engine::GameObject* CreateProfileManagers();

}  // namespace game
