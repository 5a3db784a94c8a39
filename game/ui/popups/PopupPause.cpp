/*
 * Holds the pause over a dark layer and ends it in one of three ways, each of which must get past
 * TakeExit. Resume closes the popup and announces LEVEL_PAUSE false; retry and home first set the
 * time scale back to 1, reload the scene and announce it from the callback, once the new map is
 * loaded.
 */
#include "game/ui/popups/PopupPause.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/EventManagerWithParam.h"
#include "game/level/FlowLinks.h"
#include "game/services/SoundManager.h"
#include "game/ui/BlockPanel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ScreenLinks.h"
#include "game/ui/popups/LevelExit.h"

namespace game {

void PopupPause::Awake() {
    m_ID = UIID::POPUP_PAUSE;
    Init(false);
    m_Canvas = GetComponent<engine::Canvas>();
    const engine::Ref<PopupPause> self(this);
    // The outer lambda borrows self only while Awake runs; each click handler stores its own copy,
    // because it is called long after Awake has returned.
    const auto wire = [&self](const engine::Ref<engine::Button>& button, void (PopupPause::*action)()) {
        GUIManager::AddClickEvent(button.Get(), [self, action] {
            if (PopupPause* p = self.Get()) {
                (p->*action)();
            }
        });
    };
    wire(btn_Home, &PopupPause::OnHome);
    wire(btn_Retry, &PopupPause::OnRetry);
    wire(btn_Resume, &PopupPause::OnResume);
}

void PopupPause::OnEnable() {
    const engine::Canvas* canvas = m_Canvas.Get();
    // One below the popup's own order puts the dark layer just behind it: order 10 gives 9. A
    // missing canvas counts as order 0 and gives -1.
    BlockPanel::Instance()->SetupBlock((canvas != nullptr ? canvas->sortingOrder() : 0) - 1);
    engine::Log("PopupPause: open");
}

// Taking the layer away belongs to closing itself, so resume, retry and home need no step of their
// own for it.
void PopupPause::OnClose() {
    UICanvas::OnClose();
    BlockPanel::Instance()->Close();
}

void PopupPause::OnResume() {
    if (!TakeExit()) {
        return;
    }
    engine::Log("PopupPause: resume");
    OnClose();
    EventManagerWithParam<bool>::CallEvent(GameEvent::LEVEL_PAUSE, false);
}

void PopupPause::OnRetry() {
    if (!TakeExit()) {
        return;
    }
    engine::Log("PopupPause: retry");
    OnClose();
    // Has to come before Reload, so that loading and the new level do not begin with game time
    // stopped.
    engine::Time::SetTimeScale(1);
    LevelExit::Reload(LevelExit::To::Play, [] {
        // The result is not needed: the end of the pause is announced whether the level was
        // started here or starts by itself.
        LevelExit::StartAtOnce();
        EventManagerWithParam<bool>::CallEvent(GameEvent::LEVEL_PAUSE, false);
        engine::Log("Retried from pause: time scale " +
                    std::to_string(static_cast<int>(engine::Time::timeScale())));
    });
}

void PopupPause::OnHome() {
    if (!TakeExit()) {
        return;
    }
    engine::Log("PopupPause: home");
    engine::Time::SetTimeScale(1);
    // The popup stays open behind the loading bar and goes with the old scene before this runs: what is gone
    // is skipped, the rest still happens.
    LevelExit::Reload(LevelExit::To::Home, [self = engine::Ref<PopupPause>(this)] {
        if (PopupPause* popup = self.Get()) {
            popup->OnClose();
        }
        FlowLinks::EndLevel(GameEvent::LEVEL_END);
        EventManagerWithParam<bool>::CallEvent(GameEvent::LEVEL_PAUSE, false);
        ScreenLinks::HudJoystick(false);
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PauseMusic();
        }
        engine::Log("Home from pause: time scale " +
                    std::to_string(static_cast<int>(engine::Time::timeScale())) + ", music paused");
    });
}

}  // namespace game
