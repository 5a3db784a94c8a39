#pragma once
// Gives its own rectangle the width and height of another's (a cell sized like its grid slot).
#include "engine/runtime/Component.h"

namespace engine {
class RectTransform;
}

namespace game {

class LayoutFixCellSize : public engine::Component {
  public:
    void Setup(const engine::RectTransform& target);
};

}  // namespace game
