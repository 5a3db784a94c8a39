#pragma once
// A soft dark disc on the ground under its object: cheap contact shadows that tell where a character
// stands. The disc lies flat at the object's position (its origin is taken to be at its feet) plus
// `groundOffset`, and scales with the object's horizontal scale.
#include "engine/runtime/Component.h"

namespace engine {

class BlobShadow final : public Component {
  public:
    BlobShadow() = default;
    explicit BlobShadow(float radius, float opacity = 0.45f) : radius(radius), opacity(opacity) {}

    // Radius of the disc, world units (before the object's scale). A little wider than the body, so it
    // shows around the feet.
    float radius = 0.6f;
    // Darkness at the centre, 0…1; it fades to nothing at the rim.
    float opacity = 0.45f;
    // Height of the ground relative to the object's origin, world units (negative when the origin is
    // above the feet).
    float groundOffset = 0.0f;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    int registryIndex_ = -1;
};

}  // namespace engine
