#include "game/content/Boot.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "game/content/AdsContent.h"
#include "game/content/LevelContent.h"
#include "game/content/PlayContent.h"
#include "game/content/SeekerContent.h"
#include "game/content/maps/MapLoader.h"
#include "game/core/BigNumber.h"
#include "game/core/EventManager.h"
#include "game/core/EventManager2.h"
#include "game/core/EventManagerWithParam.h"
#include "game/core/Managers.h"
#include "game/core/Yielders.h"
#include "game/level/LevelLinks.h"
#include "game/level/SimplePool.h"
#include "game/profile/ProfileBoot.h"

namespace game::content {
namespace {

// The first scene: the persistent root with the text-keyed bus, then the profile's managers (their EQUIP_CHAR
// subscription must come before the play scene's), then the play loop's process-wide managers.
void BuildBootScene() {
    engine::GameObject* root = engine::GameObject::Create("Managers");
    root->AddComponent<Managers>();
    root->AddComponent<EventManager2>();
    CreateProfileManagers();
    AddPersistentManagers(*root);
    ApplyAppSettings();
    AddAdsManager();
}

}  // namespace

void RegisterAll() {
    engine::SceneManager::Register(kBootScene, BuildBootScene);
    RegisterPlayContent();
    RegisterSeekerContent();
    // Last: it fills in stand-ins only where no area registered the real template.
    RegisterLevelContent();
}

void ReleaseAll() {
    MapLoader::ClearCache();
    SimplePool::Release();
    LevelLinks::Clear();
    Yielders::Release();
    EventManager::EventDictionary().ReleaseEmpty();
    EventManagerWithParam<int>::EventDictionaryWithParam().ReleaseEmpty();
    EventManagerWithParam<bool>::EventDictionaryWithParam().ReleaseEmpty();
    EventManagerWithParam<BigNumber>::EventDictionaryWithParam().ReleaseEmpty();
}

}  // namespace game::content
