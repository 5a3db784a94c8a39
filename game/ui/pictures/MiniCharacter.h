#pragma once
// On every preview template: the animation parameters the studio sets the pose trigger on.
#include "engine/runtime/Animator.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"

namespace game {

class MiniCharacter : public engine::Component {
  public:
    engine::Ref<engine::Animator> m_Anim;
};

}  // namespace game
