/*
 * Carries a popup from registration through opening to closing. Init fetches the parts the fades
 * need and registers the popup with the screen manager; ShowPopup activates it, clears the closing
 * and exit flags and fades it in. OnClose passes the request to the manager, while HidePopup does
 * the fade that ends by switching the object off. The same object is opened again and again, so
 * whatever a closing leaves behind must be reset in OnStartOpen.
 */
#include "game/ui/UICanvas.h"

#include "engine/runtime/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Yielders.h"
#include "game/ui/GUIManager.h"

namespace game {

namespace {
constexpr float kFadeSeconds = 0.2f;
// Opening shrinks the popup from 1.05 to 1 while alpha goes from 0 to 1; closing grows it back to
// 1.05 while alpha goes to 0.
constexpr float kFadeScale = 1.05f;

// Fades run late and on real time: a popup opened over a paused game must still appear.
template <class T>
T Faded(T tween) {
    return tween.SetEase(engine::Ease::Flash).SetUpdate(engine::UpdatePhase::Late, true);
}

// A popup shown again while it still fades out must not be switched off when that fade ends: a new fade
// replaces the one running.
void StopFades(engine::GameObject& popup, engine::CanvasGroup* group) {
    // A fade is two tweens, scale on the popup and alpha on its group, so both targets are
    // cleared.
    engine::Tweens::Kill(popup);
    if (group != nullptr) {
        engine::Tweens::Kill(*group);
    }
}
}  // namespace

void UICanvas::Init(bool isActive) {
    m_RectTransform = &engine::RectOf(gameObject());
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (group == nullptr) {
        group = gameObject().AddComponent<engine::CanvasGroup>();
    }
    m_CanvasGroup = group;
    GUIManager* gui = GUIManager::Instance();
    if (gui == nullptr) {
        // Without a manager yet, registration waits for the end of the frame, which lets one that
        // wakes later in this frame be found. This path ends with the popup inactive whatever
        // isActive says.
        StartCoroutine(RegisterAtEndOfFrame());
        return;
    }
    gui->RegisterUI(this);
    gameObject().SetActive(isActive);
}

engine::Routine UICanvas::RegisterAtEndOfFrame() {
    co_await Yielders::EndOfFrame();
    if (GUIManager* gui = GUIManager::Instance()) {
        gui->RegisterUI(this);
    }
    gameObject().SetActive(false);
}

void UICanvas::Start() {
    if (engine::Button* close = btn_Close.Get()) {
        GUIManager::AddClickEvent(close, [self = engine::Ref<UICanvas>(this)] {
            if (UICanvas* popup = self.Get()) {
                popup->OnClose();
            }
        });
    }
}

// Grants one exit per opening: the first call returns true and turns off input for the whole
// group, a second returns false until OnStartOpen clears the flag.
bool UICanvas::TakeExit() {
    if (m_ExitTaken) {
        return false;
    }
    m_ExitTaken = true;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
        group->SetInteractable(false);
    }
    return true;
}

void UICanvas::OnStartOpen() {
    IsClosing = false;
    m_ExitTaken = false;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
        group->SetInteractable(true);
    }
    transform().SetLocalEulerAngles(engine::Vec3(0));
    FadeIn();
}

void UICanvas::OnClose() {
    if (IsClosing) {
        return;
    }
    if (GUIManager* gui = GUIManager::Instance()) {
        gui->HideUIPopup(this, IsAutoRemove, IsOpenPrevious);
    }
    // Set after the manager's call, so code running inside HideUIPopup still reads the old value.
    // From here further closes are ignored until the next opening.
    IsClosing = true;
}

void UICanvas::OnBack() {
    OnClose();
}

void UICanvas::OnBackKey() {
    // The result is dropped: when the button cannot be pressed, the key does nothing.
    GUIManager::PressAsTapped(BackButton());
}

void UICanvas::FadeIn() {
    FadeIn(kFadeSeconds);
}

void UICanvas::FadeIn(float duration) {
    engine::CanvasGroup* group = m_CanvasGroup.Get();
    if (group == nullptr) {
        return;
    }
    StopFades(gameObject(), group);
    group->SetAlpha(0);
    transform().SetLocalScale(engine::Vec3(kFadeScale));
    const engine::Ref<engine::CanvasGroup> g(group);
    // The group is given as the tween's target so that StopFades can find this tween and end it.
    Faded(engine::Tweens::To(
        engine::Ref<engine::Component>(group), [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); },
        1.0f, duration));
    Faded(engine::Tweens::Scale(transform(), 1.0f, duration));
}

void UICanvas::FadeOut() {
    StopFades(gameObject(), m_CanvasGroup.Get());
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
        const engine::Ref<engine::CanvasGroup> g(group);
        // Alpha starts from its current value, not from 1: a popup closed when its opening had
        // reached 0.6 fades from 0.6 to 0.
        Faded(engine::Tweens::To(
            engine::Ref<engine::Component>(group), [g] { return g->alpha(); },
            [g](float a) { g->SetAlpha(a); }, 0.0f, kFadeSeconds));
    }
    // Switching off hangs on the scale tween because that one is made even when there is no canvas
    // group. The Ref covers an object destroyed before the fade ends.
    Faded(engine::Tweens::Scale(transform(), kFadeScale, kFadeSeconds))
        .OnComplete([object = engine::Ref<engine::GameObject>(&gameObject())] {
            if (engine::GameObject* o = object.Get()) {
                o->SetActive(false);
            }
        });
}

void UICanvas::ShowPopup() {
    gameObject().SetActive(true);
    OnStartOpen();
}

void UICanvas::HidePopup() {
    FadeOut();
}

// Panels appear at once, with no fade and with the closing and exit flags left as they are.
void UICanvas::ShowPanel() {
    gameObject().SetActive(true);
}

// Does nothing without the RectTransform that Init stores; the same holds for SetLocalPosition.
void UICanvas::SetPosition(const engine::Vec3& world) {
    if (engine::RectTransform* rect = m_RectTransform.Get()) {
        rect->transform().SetPosition(world);
    }
}

void UICanvas::SetLocalPosition(const engine::Vec3& local) {
    if (engine::RectTransform* rect = m_RectTransform.Get()) {
        rect->transform().SetLocalPosition(local);
    }
}

}  // namespace game
