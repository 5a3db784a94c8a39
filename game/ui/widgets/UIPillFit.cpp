#include "game/ui/widgets/UIPillFit.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"

namespace game {

void UIPillFit::LateUpdate() {
    Fit();
}

void UIPillFit::Fit() {
    engine::Text* text = label.Get();
    engine::RectTransform* pill = GetComponent<engine::RectTransform>();
    if (text == nullptr || pill == nullptr) {
        return;
    }
    engine::RectTransform* value = text->GetComponent<engine::RectTransform>();
    if (value == nullptr) {
        return;
    }
    const float needed = textStart + text->PreferredSize().x + endPadding;
    const float width = std::max(minWidth, needed);
    const engine::Vec2 size = pill->sizeDelta();
    if (size.x != width) {
        pill->SetSizeDelta({width, size.y});
    }
    // The value fills what the icon leaves, centred in it: a short value sits where the layout put it.
    const float room = width - textStart - endPadding;
    const engine::Vec2 at{textStart + room * 0.5f, value->anchoredPosition().y};
    if (value->sizeDelta().x != room || value->anchoredPosition() != at) {
        value->SetSizeDelta({room, value->sizeDelta().y});
        value->SetAnchoredPosition(at);
    }
}

}  // namespace game
