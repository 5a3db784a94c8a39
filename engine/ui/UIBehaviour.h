#pragma once
// Base of every UI component. The layout pass looks at each component of each object under a canvas every
// frame; one cast to this base plus a kind mask is much cheaper than trying every UI type in turn.
#include <cstdint>

#include "engine/runtime/Component.h"

namespace engine {

enum UIKind : std::uint32_t {
    kUIRect = 1u << 0,
    kUICanvas = 1u << 1,
    kUIGroup = 1u << 2,
    kUIGraphic = 1u << 3,
    kUIPointer = 1u << 4,
    kUIScaler = 1u << 5,
    kUIMask = 1u << 6,
};

class UIBehaviour : public Component {
  public:
    std::uint32_t uiKind() const { return kind_; }

  protected:
    explicit UIBehaviour(std::uint32_t kind) : kind_(kind) {}

  private:
    std::uint32_t kind_;
};

}  // namespace engine
