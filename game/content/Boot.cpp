#include "game/content/Boot.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "game/core/EventManager2.h"
#include "game/core/Managers.h"

namespace game::content {
namespace {

// The first scene: the persistent root with the managers that live for the whole process.
void BuildBootScene() {
    engine::GameObject* root = engine::GameObject::Create("Managers");
    root->AddComponent<Managers>();
    root->AddComponent<EventManager2>();
}

}  // namespace

void RegisterAll() {
    engine::SceneManager::Register(kBootScene, BuildBootScene);
}

}  // namespace game::content
