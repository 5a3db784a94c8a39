#pragma once
// Base of every popup of the screen manager. A popup's template is stored active; its creation step sets
// m_ID and calls Init, which registers it with the manager and hides it, so a freshly made popup waits
// registered and inactive until someone shows it. Showing and hiding fade the popup's group alpha and scale
// on unscaled time in the late phase, so popups still fade while the game is paused.
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIID.h"

namespace game {

class UICanvas : public engine::Component {
  public:
    // Set by each popup class in its creation step.
    UIID m_ID = UIID::PANEL_INGAME;
    // Closing this popup shows again the popup that is then last in the open list.
    bool IsOpenPrevious = true;
    // This popup leaves the open list when another popup hides it, and when it is closed.
    bool IsAutoRemove = false;
    // When set, a tap on it closes the popup.
    engine::Ref<engine::Button> btn_Close;

    UIID ID() const { return m_ID; }

    // The screen's rectangle (taken by Init); may be replaced.
    engine::RectTransform* rectTransform() const { return m_RectTransform.Get(); }
    void SetRectTransform(engine::RectTransform* rect) { m_RectTransform = rect; }
    // The group whose alpha the fades animate (Init adds one when the screen has none).
    engine::CanvasGroup* canvasGroup() const { return m_CanvasGroup.Get(); }
    bool isClosing() const { return IsClosing; }

    // Prepares the popup's content before it is shown; nothing in the base.
    virtual void Setup() {}
    // Clears the closing mark, straightens the popup and fades it in.
    virtual void OnStartOpen();
    // Hides the popup through the manager, once until it is opened again.
    virtual void OnClose();
    // The same as OnClose.
    virtual void OnBack();
    // Fades out over 0.2 s, then deactivates the popup's object.
    virtual void FadeOut();

    // Activates the popup's object, then OnStartOpen.
    void ShowPopup();
    // FadeOut.
    void HidePopup();
    // Activates the popup's object only.
    void ShowPanel();
    // World / local position of the rectangle, when there is one.
    void SetPosition(const engine::Vec3& world);
    void SetLocalPosition(const engine::Vec3& local);
    // From alpha 0 and scale 1.05 to alpha 1 and scale 1, over `duration` seconds of real time (0.2 s).
    void FadeIn();
    void FadeIn(float duration);

    // The button a keyboard's Enter or Space presses (play on, claim, retry, resume), or none.
    virtual engine::Button* PrimaryButton() const { return nullptr; }
    // The button a keyboard's Escape (a phone's back button) presses to close the popup: its close button,
    // or none (a way out must then be chosen).
    virtual engine::Button* BackButton() const { return btn_Close.Get(); }
    // What Escape does while this popup is on top: presses BackButton, as a tap on it would.
    virtual void OnBackKey();

    // A way out has been chosen since the popup last opened: its buttons take no more taps.
    bool exitTaken() const { return m_ExitTaken; }

    // Wires btn_Close to OnClose (the most derived one).
    void Start() override;

  protected:
    UICanvas() = default;

    // The registration step every popup class calls in its creation step, right after setting m_ID: takes
    // the rectangle and the group; registers with the manager and sets the object active to `isActive`.
    // Without a manager yet, registers at the end of this frame instead, and then hides.
    void Init(bool isActive = false);

    // Marks a way out (claim, retry, home, resume) as chosen and stops the popup's buttons taking taps, so
    // a quick second tap cannot reload the scene or tear the level down twice. False when one was chosen
    // already (the caller then does nothing). Opening the popup again lifts it.
    bool TakeExit();

    engine::Ref<engine::RectTransform> m_RectTransform;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    bool IsClosing = false;
    bool m_ExitTaken = false;

  private:
    engine::Routine RegisterAtEndOfFrame();
};

}  // namespace game
