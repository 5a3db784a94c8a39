#pragma once
// A soft drop shadow under a label: a second, darker text drawn just below and behind it that follows the
// label's text and visibility. It sits on the parent of both, which stays active, so hiding the label's own
// object (as the layouts do) hides its shadow too.
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "engine/ui/Text.h"

namespace game {

class UITextShadow : public engine::Component {
  public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Text> shadow;

    void LateUpdate() override;
};

}  // namespace game
