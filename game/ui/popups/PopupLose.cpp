/*
 * Shows the loss and leads out of it by one of two exits. Each showing adds one to the shared
 * FlowLinks::Losses count, which PopupWin sets back to 0. Both exits must get past TakeExit, then
 * close the popup and hand LevelExit::Reload a callback; the callbacks capture nothing, so they
 * work without the popup.
 */
#include "game/ui/popups/PopupLose.h"

#include <string>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/EventManager.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/profile/ProfileManager.h"
#include "game/services/AdsManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/popups/LevelExit.h"

namespace game {

namespace {
std::string LevelCaption() {
    return InGameObjectsManager::Instance()->LoadedCaption();
}
}  // namespace

void PopupLose::Awake() {
    m_ID = UIID::POPUP_LOSE;
    Init(false);
    // Each handler keeps a Ref and tests it at the tap, so a tap after the popup is destroyed does
    // nothing.
    const engine::Ref<PopupLose> self(this);
    GUIManager::AddClickEvent(btn_Retry.Get(), [self] {
        if (PopupLose* p = self.Get()) {
            p->OnRetry();
        }
    });
    GUIManager::AddClickEvent(btn_Home.Get(), [self] {
        if (PopupLose* p = self.Get()) {
            p->OnHome();
        }
    });
}

void PopupLose::OnEnable() {
    // The count goes up before it is read, so the log includes this loss: a streak of 2 is logged
    // as 3.
    const std::int32_t streak = ++FlowLinks::Losses();
    if (MiniCharacterStudio* studio = MiniCharacterStudio::Instance()) {
        studio->SpawnMiniCharacter("Lose", this);
        studio->ShowOn(img_Char.Get());
    }
    engine::Log("PopupLose: " + LevelCaption() + ", lose streak " + std::to_string(streak));
}

void PopupLose::OnDisable() {
    // The preview is there while the popup shows it.
    if (MiniCharacterStudio* studio = MiniCharacterStudio::Instance()) {
        studio->ReleaseChar(this);
    }
}

void PopupLose::OnRetry() {
    if (!TakeExit()) {
        return;
    }
    engine::Log("PopupLose: retry");
    OnClose();
    LevelExit::Reload(LevelExit::To::Play, [] {
        // A false result means the level starts by itself, and the music is then not started from
        // here. The advertisement below is asked for in both cases.
        if (LevelExit::StartAtOnce()) {
            if (SoundManager* sound = SoundManager::Instance()) {
                sound->PlayMusic();
            }
        }
        if (AdsManager* ads = AdsManager::Instance()) {
            ads->Ad();
        }
        engine::Log("Retried: " + LevelCaption() + " running");
    });
}

void PopupLose::OnHome() {
    if (!TakeExit()) {
        return;
    }
    engine::Log("PopupLose: home");
    OnClose();
    LevelExit::Reload(LevelExit::To::Home, [] {
        // Sent from the callback, so listeners hear of the end once the new map is loaded.
        EventManager::CallEvent(GameEvent::LEVEL_END);
        if (AdsManager* ads = AdsManager::Instance()) {
            ads->Ad();
        }
        engine::Log("Home: " + LevelCaption() + " at its home screen");
    });
}

}  // namespace game
