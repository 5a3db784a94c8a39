#include "game/ui/hud/DangerHint.h"

#include <algorithm>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/GameObject.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/MapController.h"

namespace game {

void DangerHint::Awake() {
    m_AxisX = engine::Input::Axis("Mouse X");
    m_AxisY = engine::Input::Axis("Mouse Y");
}

const DangerHint::Hint* DangerHint::Pending(const std::vector<std::string>& dangers) const {
    const engine::SettingsStore& store = engine::SettingsStore::Get();
    for (const Hint& h : m_Hints) {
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
    m_Decided = true;
    const Hint* hint = Pending(map->m_Dangers);
    engine::Text* label = txt_Hint.Get();
    if (hint == nullptr || label == nullptr) {
        return;
    }
    label->SetText(hint->text);
    m_ShownKey = hint->key;
    // Remembered as soon as it is up: a player who leaves at once has still been told.
    engine::SettingsStore::Get().SetInt(hint->key, 1);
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
