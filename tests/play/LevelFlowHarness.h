#pragma once
// The play harness with a level under way: boots to a running level, ends it as its owners do, and reads
// the popup on top, for the tests that walk the screens between levels.
#include <gtest/gtest.h>

#include "engine/ui/UIService.h"
#include "game/core/EventManager.h"
#include "game/ui/popups/PopupLose.h"
#include "game/ui/popups/PopupWin.h"
#include "tests/play/PlayHarness.h"

namespace playtest {

// Counts an event while it lives.
struct Counter {
    explicit Counter(game::PlainEvent e) : event(e) {
        game::EventManager::AddListener(e, game::Listener::Of<&Counter::Hit>(this));
    }
    ~Counter() { game::EventManager::RemoveListener(event, game::Listener::Of<&Counter::Hit>(this)); }
    void Hit() { ++count; }
    game::PlainEvent event;
    int count = 0;
};

class LevelFlow : public PlayHarness {
  protected:
    void BootToRunningLevel(int level) {
        Boot();
        game::ProfileManager::SetLevel(level);
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        if (level > 1) {
            Hud()->OnPlay();
        }
        ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 2));
    }
    // The level's end as its owners bring it: the event first, then the flag.
    static void End(game::PlainEvent e) { Flow()->EndLevel(e); }
    static game::UICanvas* Current() { return game::GUIManager::Instance()->GetCurrentPopup(); }
    // The popup on top when it is a T and shows.
    template <class T>
    static T* Open() {
        game::UICanvas* popup = Current();
        return popup != nullptr && popup->gameObject().activeInHierarchy() ? dynamic_cast<T*>(popup) : nullptr;
    }
    // Wins the running level and waits for its popup to have faded in.
    game::PopupWin* Win() {
        End(game::GameEvent::CHAR_WIN);
        Seconds(2.3f);
        return Open<game::PopupWin>();
    }
    game::PopupLose* Lose() {
        End(game::GameEvent::CHAR_SPOTTED);
        Seconds(2.3f);
        return Open<game::PopupLose>();
    }
    // What a finger on the button's middle would press now.
    static bool Tappable(engine::Button* button) {
        const engine::UIHit hit = engine::Engine::GetService<engine::UIService>().Raycast(
            engine::RectOf(button->gameObject()).ScreenRect().center());
        return hit.handler == button && hit.interactable;
    }
};

}  // namespace playtest
