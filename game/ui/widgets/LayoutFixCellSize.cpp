/*
 * Setup copies the target's size once, so a later resize needs another call.
 */
#include "game/ui/widgets/LayoutFixCellSize.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void LayoutFixCellSize::Setup(const engine::RectTransform& target) {
    engine::RectOf(gameObject()).SetSize(target.size());
}

}  // namespace game
