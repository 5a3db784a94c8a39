/*
 * Ends a level in Reload and puts the reloaded one into play in StartAtOnce, which therefore
 * belongs after the load, for instance in `then`.
 */
#include "game/ui/LevelExit.h"

#include <utility>

#include "engine/runtime/GameObject.h"
#include "game/core/EventManager.h"
#include "engine/runtime/Find.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/player/CamController.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/PanelInGame.h"

namespace game {

void LevelExit::Reload(To to, std::function<void()> then) {
    InGameObjectsManager::Instance()->DestroyAllInGameObjects();
    // The request to stay home has to be made before the reload starts; an unset hook is skipped.
    if (to == To::Home && FlowLinks::StayHomeOnNextLoad) {
        FlowLinks::StayHomeOnNextLoad();
    }
    FlowLinks::ReloadPlayScene(true, std::move(then));
}

bool LevelExit::StartAtOnce() {
    if (ProfileManager::GetLevel() == 1) {
        return false;
    }
    EventManager::CallEvent(GameEvent::LEVEL_START);
    // HUD, joystick and camera are each optional: the level counts as started without them.
    if (PanelInGame* hud = engine::FindObjectOfType<PanelInGame>()) {
        if (engine::GameObject* joystick = hud->g_Joystick.Get()) {
            joystick->SetActive(true);
        }
        hud->SetIngame();
    }
    FlowLinks::StoreLevelRunning(true);
    if (CamController* cam = CamController::Instance()) {
        cam->m_StartFollow = true;
    }
    return true;
}

}  // namespace game
