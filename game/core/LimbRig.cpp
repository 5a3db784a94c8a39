/*
 * Records each limb's local rotation as its rest, then poses by composing a turn with that rest,
 * so repeated swings replace one another instead of adding up. Run FindRig before posing: a later
 * call takes the current pose as the new rest.
 */
#include "game/core/LimbRig.h"

#include <algorithm>

#include "engine/runtime/Animator.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"

namespace game {

void FindRig(const engine::Component& owner, engine::Ref<engine::Animator>& anim,
             engine::Ref<engine::GameObject>& model, engine::Vec3& restPosition,
             std::initializer_list<LimbName> limbs) {
    if (!anim) {
        anim = owner.GetComponent<engine::Animator>();
    }
    if (!model) {
        if (engine::Transform* m = owner.transform().Find("Model")) {
            model = &m->gameObject();
        }
    }
    const engine::GameObject* m = model.Get();
    if (m == nullptr) {
        return;
    }
    restPosition = m->transform().localPosition();
    for (const LimbName& l : limbs) {
        if (engine::Transform* t = m->transform().Find(l.name)) {
            l.limb.object = &t->gameObject();
            l.limb.rest = t->localRotation();
        }
    }
}

void Swing(Limb& limb, const engine::Vec3& degrees) {
    if (engine::GameObject* o = limb.object.Get()) {
        o->transform().SetLocalRotation(limb.rest * engine::FromEuler(degrees));
    }
}

// The slope is zero at both ends, so motion starts and stops gently: 0.25 gives 0.0625 × 2.5 =
// 0.15625, and 0.5 stays 0.5.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace game
