#pragma once
// A place in the map where something appears. The base places nothing.
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Object.h"

namespace game {

class SpawnPoint : public engine::Component {
  public:
    // The object whose position is used (its own object unless the map says otherwise).
    engine::Ref<engine::GameObject> tf_Owner;

    void Awake() override {
        if (!tf_Owner) {
            tf_Owner = &gameObject();
        }
    }
    virtual void Spawn() {}

    engine::Transform& Owner() const { return tf_Owner ? tf_Owner->transform() : transform(); }
};

}  // namespace game
