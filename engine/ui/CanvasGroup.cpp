/*
 * Walks from an object up through its parents and folds the enabled groups it meets into one
 * state.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) {
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

GroupState GroupStateOf(const GameObject& object) {
    GroupState s;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (g == nullptr || !g->enabled()) {
            continue;
        }
        s.alpha *= g->alpha();
        s.interactable = s.interactable && g->interactable();
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
        // Tested after this group is folded in: alpha 0.5 under a parent's 0.5 stays 0.5, not
        // 0.25.
        if (g->ignoreParentGroups()) {
            break;
        }
    }
    return s;
}

}  // namespace engine
