/*
 * Builds the boot object, adding the catalogue component first and the profile component second,
 * and returns the object that carries both.
 */
#include "game/profile/ProfileBoot.h"

#include "engine/runtime/GameObject.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"

namespace game {

engine::GameObject* CreateProfileManagers() {
    engine::GameObject* object = engine::GameObject::Create("ProfileManager");
    object->AddComponent<GameData>();
    object->AddComponent<ProfileManager>();
    return object;
}

}  // namespace game
