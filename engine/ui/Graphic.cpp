/*
 * Calls RectOf on waking for its effect, dropping the result.
 */
#include "engine/ui/Graphic.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    RectOf(gameObject());
}

}  // namespace engine
