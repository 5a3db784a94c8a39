/*
 * Handles leaving a level, either by clearing its objects and reloading the play scene, or by
 * starting the current level straight away without a reload.
 */
#include "game/ui/popups/LevelExit.h"

#include <utility>

#include "engine/runtime/GameObject.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/player/CamController.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/ScreenLinks.h"

namespace game {

void LevelExit::Reload(To to, std::function<void()> then) {
    InGameObjectsManager::Instance()->DestroyAllInGameObjects();
    if (to == To::Home) {
        // Home is the profile's level, after the day's level too.
        ProfileManager::EndDaily();
        if (FlowLinks::StayHomeOnNextLoad) {
            FlowLinks::StayHomeOnNextLoad();
        }
    }
    FlowLinks::ReloadPlayScene(true, std::move(then));
}

bool LevelExit::StartAtOnce() {
    // Checked before anything is started, so false means nothing has changed and the caller must
    // carry on itself.
    if (ProfileManager::GetLevel() == 1 || ProfileManager::PlayingDaily() != nullptr) {
        return false;
    }
    FlowLinks::StartLevel();
    ScreenLinks::HudJoystick(true);
    ScreenLinks::HudPlayLayout();
    if (CamController* cam = CamController::Instance()) {
        cam->m_StartFollow = true;
    }
    return true;
}

}  // namespace game
