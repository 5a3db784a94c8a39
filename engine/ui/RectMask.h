#pragma once
// Clips everything below it to its own rectangle, for drawing and for taps (a scroll list's viewport). The
// clip is the rectangle's box on the screen, so keep masks unrotated.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask final : public UIBehaviour {
  public:
    RectMask() : UIBehaviour(kUIMask) {}
};

}  // namespace engine
