/*
 * Switches one full-screen object on and off around popups; a layer or canvas reference that
 * resolves to null is skipped without an error.
 */
#include "game/ui/BlockPanel.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"

namespace game {

void BlockPanel::SetupBlock(int order) {
    if (engine::GameObject* layer = g_BlackPanel.Get()) {
        layer->SetActive(true);
    }
    if (engine::Canvas* canvas = m_Canvas.Get()) {
        canvas->SetSortingOrder(order);
    }
}

void BlockPanel::Close() {
    if (engine::GameObject* layer = g_BlackPanel.Get()) {
        layer->SetActive(false);
    }
}

}  // namespace game
