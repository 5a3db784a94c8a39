/*
 * Chooses at most one hint, fits its pill and hides it when the pointer axes first move. Update
 * calls Decide each frame until a map exists; from then on a non-empty m_ShownKey means a line is
 * up, which keeps Update watching the axes and LateUpdate watching the width. Each FitPill starts
 * again from the font size Awake stored, so repeated fits do not shrink the text step by step.
 */
#include "game/ui/hud/DangerHint.h"

#include <algorithm>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/MapController.h"
#include "game/ui/widgets/UITextShadow.h"

namespace game {

void DangerHint::Awake() {
    m_AxisX = engine::Input::Axis("Mouse X");
    m_AxisY = engine::Input::Axis("Mouse Y");
    if (const engine::Text* label = txt_Hint.Get()) {
        m_FontSize = label->fontSize();
    }
}

void DangerHint::FitPill() {
    engine::Text* label = txt_Hint.Get();
    engine::Transform* holder = label != nullptr ? label->transform().parent() : nullptr;
    const engine::Transform* area = transform().parent();
    if (holder == nullptr || area == nullptr || m_FontSize <= 0) {
        return;
    }
    // The line and its shadow are drawn at one size.
    engine::Text* shadow = nullptr;
    if (const auto* mirror = holder->gameObject().GetComponent<UITextShadow>()) {
        shadow = mirror->shadow.Get();
    }
    const auto setSize = [label, shadow](float size) {
        label->SetFontSize(size);
        if (shadow != nullptr) {
            shadow->SetFontSize(size);
        }
    };
    const float room = engine::RectOf(area->gameObject()).rect().width() - 2 * kScreenMargin;
    m_FittedRoom = room;
    setSize(m_FontSize);
    float width = label->PreferredSize().x;
    // In a parent 1080 wide the room is 1020, which leaves 940 for text: a line of 1200 is set at
    // 940/1200, about 0.78 of its size. It is then measured again, as glyph widths need not scale
    // exactly.
    if (width + 2 * kPillPadding > room && width > 0) {
        setSize(m_FontSize * (room - 2 * kPillPadding) / width);
        width = label->PreferredSize().x;
    }
    engine::RectTransform& line = engine::RectOf(holder->gameObject());
    line.SetSizeDelta({width + kPillPadding, line.sizeDelta().y});
    engine::RectTransform& pill = engine::RectOf(gameObject());
    pill.SetSizeDelta({width + 2 * kPillPadding, pill.sizeDelta().y});
}

void DangerHint::LateUpdate() {
    // The screen may change its width under a shown line (a phone turned, a window resized).
    if (m_ShownKey.empty()) {
        return;
    }
    // An exact comparison works because FitPill stores the result of this same expression, so each
    // change of width causes one refit.
    if (const engine::Transform* area = transform().parent();
        area != nullptr && engine::RectOf(area->gameObject()).rect().width() - 2 * kScreenMargin != m_FittedRoom) {
        FitPill();
    }
}

const DangerHint::Hint* DangerHint::Pending(const std::vector<std::string>& dangers) const {
    const engine::SettingsStore& store = engine::SettingsStore::Get();
    for (const Hint& h : m_Hints) {
        // The order of m_Hints decides, not that of the map's dangers. A key never stored reads as
        // 0, meaning not shown yet.
        if (std::find(dangers.begin(), dangers.end(), h.danger) != dangers.end() && store.GetInt(h.key, 0) == 0) {
            return &h;
        }
    }
    return nullptr;
}

void DangerHint::Decide() {
    const InGameObjectsManager* level = InGameObjectsManager::Instance();
    const MapController* map = level != nullptr ? level->m_Map.Get() : nullptr;
    if (map == nullptr) {
        return;  // the map is not there yet: ask again next frame
    }
    // Set even when no hint is due, so the settings are not searched again every frame.
    m_Decided = true;
    const Hint* hint = Pending(map->m_Dangers);
    engine::Text* label = txt_Hint.Get();
    if (hint == nullptr || label == nullptr) {
        return;
    }
    label->SetText(hint->text);
    m_ShownKey = hint->key;
    // Comes after SetText because it measures the label's current text.
    FitPill();
    // Remembered as soon as it is up: a player who leaves at once has still been told.
    engine::SettingsStore::Get().SetInt(hint->key, 1);
    // Only the children are switched, so this object stays active and its Update can still take
    // the hint down.
    for (engine::Transform* child : transform().children()) {
        child->gameObject().SetActive(true);
    }
}

void DangerHint::Update() {
    if (!m_Decided) {
        Decide();
        return;
    }
    if (m_ShownKey.empty()) {
        return;
    }
    if (engine::Input::GetAxis(m_AxisX) != 0.0f || engine::Input::GetAxis(m_AxisY) != 0.0f) {
        for (engine::Transform* child : transform().children()) {
            child->gameObject().SetActive(false);
        }
        m_ShownKey.clear();
    }
}

}  // namespace game
