#pragma once
// Decoration data of the exit door placed in a map: its body and which way it faces. No behaviour.
#include <cstdint>

#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"

namespace game {

enum class DoorInMapDir : std::int32_t { Forward = 0, BackWard = 1, Right = 2, Left = 3 };

class DoorInMap : public engine::Component {
  public:
    engine::Ref<engine::Rigidbody> rb_Owner;  // the door's physics body
    DoorInMapDir m_DoorDir = DoorInMapDir::Forward;
};

}  // namespace game
