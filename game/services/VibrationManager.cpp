/*
 * Turns three game events into vibrations of tuned lengths. Awake loads the lengths, OnEnable
 * subscribes the handlers, and each handler passes its length to Buzz. Buzz reads the stored
 * toggle at that moment, so a change of the setting counts from the next event without any notice.
 */
#include "game/services/VibrationManager.h"

#include "engine/platform/Haptics.h"
#include "engine/platform/SettingsStore.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"

namespace game {

bool VibrationManager::IsVibrateOn() {
    return engine::SettingsStore::Get().GetInt(ConfigKeys::Vibrate, 1) == 1;
}

void VibrationManager::Buzz(int milliseconds) {
    if (IsVibrateOn()) {
        engine::Haptics::Vibrate(milliseconds);
    }
}

void VibrationManager::OnKey(int /*_keys*/) {
    Buzz(m_KeyMs);
}

void VibrationManager::OnCatch() {
    Buzz(m_CatchMs);
}

void VibrationManager::OnWin() {
    Buzz(m_WinMs);
}

void VibrationManager::Awake() {
    const HapticsTuning t = kHapticsTuning.Load();
    m_KeyMs = t.keyMs;
    m_CatchMs = t.catchMs;
    m_WinMs = t.winMs;
}

void VibrationManager::OnEnable() {
    StartListenToEvent();
}

void VibrationManager::OnDisable() {
    StopListenToEvent();
}

void VibrationManager::OnDestroy() {
    // The listeners may already be gone through OnDisable, so removing them has to tolerate being
    // done twice.
    StopListenToEvent();
}

void VibrationManager::StartListenToEvent() {
    // This event carries an int and so goes through the other event manager; OnKey ignores the
    // value.
    EventManagerWithParam<int>::AddListener(GameEvent::CHAR_CLAIM_KEYKEY,
                                            ListenerWith<int>::Of<&VibrationManager::OnKey>(this));
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&VibrationManager::OnCatch>(this));
    EventManager::AddListener(GameEvent::CHAR_WIN, Listener::Of<&VibrationManager::OnWin>(this));
}

// Each listener is built again from the same method and object as in StartListenToEvent. The two
// lists have to stay in step, or a handler stays subscribed to a manager that is gone.
void VibrationManager::StopListenToEvent() {
    EventManagerWithParam<int>::RemoveListener(GameEvent::CHAR_CLAIM_KEYKEY,
                                               ListenerWith<int>::Of<&VibrationManager::OnKey>(this));
    EventManager::RemoveListener(GameEvent::CHAR_SPOTTED, Listener::Of<&VibrationManager::OnCatch>(this));
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&VibrationManager::OnWin>(this));
}

}  // namespace game
