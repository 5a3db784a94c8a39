#pragma once
// The exit door: hidden until the last key is collected; the hider touching it wins (the hider checks).
#include "game/level/InGameObject.h"

namespace game {

class Door : public InGameObject {
  public:
    Door() { m_ObjectType = ObjectType::DOOR; }

    // Shows or hides the door.
    void SetActive(bool active) { gameObject().SetActive(active); }
};

}  // namespace game
