/*
 * Fills in the placement and animator references a template left unset, and finds the level object
 * behind a collider so that touches can be judged by kind.
 */
#include "game/level/InGameObject.h"

#include "engine/physics/Collider.h"
#include "game/level/PrefabManager.h"

namespace game {

void InGameObject::Awake() {
    if (!tf_Owner) {
        tf_Owner = &gameObject();
    }
    if (!anim_Owner) {
        anim_Owner = GetComponentInChildren<engine::Animator>(true);
    }
}

// Falls back to the own transform while tf_Owner yields nothing, as before Awake has run.
engine::Transform& InGameObject::Owner() const {
    if (engine::GameObject* o = tf_Owner.Get()) {
        return o->transform();
    }
    return transform();
}

void InGameObject::Despawn() {
    PrefabManager::DespawnPool(&gameObject());
}

InGameObject* InGameObject::Of(engine::Collider& collider) {
    return collider.gameObject().GetComponentInParent<InGameObject>();
}

bool InGameObject::IsChar(engine::Collider& collider) {
    InGameObject* o = Of(collider);
    return o != nullptr && o->m_ObjectType == ObjectType::CHAR;
}

}  // namespace game
