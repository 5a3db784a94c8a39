/*
 * Keeps a button's click listeners and its count of pressing fingers. Taps and Click() both end in
 * Invoke(), which walks the listener list while dispatching_ is above zero. During that walk
 * additions go to a side list and removals only zero an id; Compact() settles both once the
 * outermost click ends.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Button::ListenerId Button::AddListener(Listener listener) {
    const ListenerId id = nextId_++;
    if (dispatching_ > 0) {
        // A listener running now must not see the vector move under it; new ones join after the click.
        pending_.push_back({id, std::move(listener)});
    } else {
        listeners_.push_back({id, std::move(listener)});
    }
    return id;
}

void Button::RemoveListener(ListenerId id) {
    // Zero marks a removed entry, so it can't name a listener.
    if (id == 0) {
        return;
    }
    for (auto& e : pending_) {
        if (e.id == id) {
            e.id = 0;
        }
    }
    for (auto& e : listeners_) {
        if (e.id == id) {
            // Marked, not erased: the listener may be the one running.
            e.id = 0;
        }
    }
    if (dispatching_ == 0) {
        Compact();
    }
}

void Button::RemoveAllListeners() {
    for (auto& e : listeners_) {
        e.id = 0;
    }
    pending_.clear();
    if (dispatching_ == 0) {
        Compact();
    }
}

int Button::listenerCount() const {
    int n = 0;
    for (const auto& e : listeners_) {
        n += e.id != 0 ? 1 : 0;
    }
    for (const auto& e : pending_) {
        n += e.id != 0 ? 1 : 0;
    }
    return n;
}

void Button::Compact() {
    std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
    // Appending after the survivors keeps listeners in the order added; one added and removed
    // within the same click is dropped here.
    for (auto& e : pending_) {
        if (e.id != 0) {
            listeners_.push_back(std::move(e));
        }
    }
    pending_.clear();
}

void Button::SetInteractable(bool v) {
    interactable_ = v;
    if (!v) {
        pressCount_ = 0;
    }
}

void Button::Click() {
    if (interactable_ && isActiveAndEnabled()) {
        Invoke();
    }
}

void Button::Invoke() {
    ++dispatching_;
    // The count and indexes hold for the whole loop, because nothing grows or compacts listeners_
    // while dispatching_ is nonzero.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (listeners_[i].id == 0) {
            continue;
        }
        listeners_[i].fn();
        if (!IsAlive()) {
            // Destroyed by its own listener: stop touching it.
            return;
        }
    }
    // A listener may click this button again; the inner call brings the count from 2 to 1 and
    // leaves compaction to the outer one.
    if (--dispatching_ == 0) {
        Compact();
    }
}

Color Button::TintFor(bool groupsInteractable) const {
    if (!interactable_ || !groupsInteractable) {
        return disabledTint;
    }
    return isPressed() ? pressedTint : Color{1, 1, 1, 1};
}

void Button::Awake() {
    RectOf(gameObject());
    // A graphic set before Awake is kept.
    if (!target_) {
        target_ = GetComponent<Graphic>();
    }
}

void Button::OnDisable() {
    pressCount_ = 0;
}

void Button::OnPointerDown(const PointerEvent&) {
    ++pressCount_;
}

void Button::OnPointerUp(const PointerEvent&, bool releasedOver) {
    // With two fingers down, lifting one leaves 1, still pressed. The clamp covers a finger
    // lifting after SetInteractable(false) or OnDisable already zeroed the count.
    pressCount_ = std::max(0, pressCount_ - 1);
    if (releasedOver && interactable_) {
        Invoke();
    }
}

void Button::OnPointerCancel(int) {
    pressCount_ = std::max(0, pressCount_ - 1);
}

}  // namespace engine
