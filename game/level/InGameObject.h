#pragma once
// Base of everything that touches in a level (hider, seekers, keys, door, gold): its kind, compared when
// bodies meet, its placement and its animation parameters.
#include "engine/runtime/Animator.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Object.h"
#include "game/level/ObjectType.h"

namespace engine {
class Collider;
}

namespace game {

class InGameObject : public engine::Component {
  public:
    ObjectType m_ObjectType = ObjectType::CHAR;
    // The object whose transform is this one's placement (its own object unless a template says otherwise).
    engine::Ref<engine::GameObject> tf_Owner;
    engine::Ref<engine::Animator> anim_Owner;

    void Awake() override;

    // The placement: tf_Owner's transform, or the own one.
    engine::Transform& Owner() const;
    // Returns the object to its pool (seekers and gold override nothing more; the hider is never pooled).
    virtual void Despawn();

    // The InGameObject of whatever a collider belongs to (the collider's object or the nearest above it).
    static InGameObject* Of(engine::Collider& collider);
    // True when the collider belongs to the hider.
    static bool IsChar(engine::Collider& collider);
};

}  // namespace game
