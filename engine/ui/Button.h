#pragma once
// A tappable element. A touch that begins on the button and ends on it clicks, as long as the button is
// interactable (its own flag and every CanvasGroup above). While pressed it looks pressed: its content is
// drawn slightly smaller and its target graphic darker. A non-interactable button is drawn greyed and still
// covers what lies under it.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/runtime/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button : public PointerHandler {
  public:
    using Listener = std::function<void()>;
    using ListenerId = std::uint32_t;

    // Listeners run in the order added, on the frame the finger lifts (before the components' updates).
    ListenerId AddListener(Listener listener);
    // Removing during a click stops that listener from running later in the same click.
    void RemoveListener(ListenerId id);
    void RemoveAllListeners();
    int listenerCount() const;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);

    // The graphic tinted by the press and disable looks (default: the Image or Text on the same object).
    Graphic* targetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* g) { target_ = g; }

    // Look: scale of the button's content while pressed, colour multipliers while pressed and while not
    // interactable.
    float pressedScale = 0.94f;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.75f};
    // Smallest hit area (density-independent points): small icons still get a finger-sized target.
    float minTouchSizeDp = 48;

    bool isPressed() const { return pressCount_ > 0; }
    // Runs the listeners as a tap would (autoplay and tools); does nothing when not interactable.
    void Click();

    // Used by the UI pass.
    float visualScale() const { return isPressed() ? pressedScale : 1.0f; }
    Color TintFor(bool groupsInteractable) const;

    void Awake() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool releasedOver) override;
    void OnPointerCancel(int fingerId) override;
    bool IsInteractable() const override { return interactable_; }
    float MinTouchSizeDp() const override { return minTouchSizeDp; }

  private:
    void Invoke();
    void Compact();

    struct Entry {
        ListenerId id;  // 0: removed
        Listener fn;
    };
    std::vector<Entry> listeners_;
    std::vector<Entry> pending_;  // added during a click
    ListenerId nextId_ = 1;
    int dispatching_ = 0;
    bool interactable_ = true;
    int pressCount_ = 0;
    Ref<Graphic> target_;
};

}  // namespace engine
