/*
 * Awake keeps the first root through one static reference; any other root destroys itself at once.
 */
#include "game/core/Managers.h"

#include "engine/runtime/GameObject.h"

namespace game {

void Managers::Awake() {
    if (m_Instance) {
        engine::DestroyImmediate(&gameObject());
        return;
    }
    m_Instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

}  // namespace game
