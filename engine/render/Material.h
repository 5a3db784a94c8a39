#pragma once
// How a surface looks. A plain value: every MeshRenderer owns its own instance unless it is given a shared
// one (MeshRenderer.h), so tinting one seeker's cone leaves the others alone.
#include "engine/runtime/Math.h"

namespace engine {

struct Material {
    // Main colour, multiplied by the vertex colours. Alpha below 1 draws in the transparent pass.
    Color color = Color::White();
    // Added after lighting (rgb; alpha unused). A glow that ignores the light.
    Color emission = Color::Black();
    // Shows `color` as it is, without light (vision cones, effects).
    bool unlit = false;
    // Draws in the transparent pass even at alpha 1 (a fade that starts opaque stays sorted the same way).
    bool transparent = false;
    // Draws both faces (run-time fans whose winding depends on the direction they were built in).
    bool doubleSided = false;
    // Strength of the bright edge where the surface turns away from the camera, 0…1.
    float rim = 0.3f;
    // Width of the dark outline around the shape, world units; 0 draws none. Opaque materials only.
    float outlineWidth = 0.0f;
    // Opacity, 0…1, of a flat silhouette drawn where other opaque surfaces hide this one (a pick-up behind a
    // wall); 0 draws none. Opaque materials only. Surfaces that have it do not hide each other's silhouettes.
    float seeThrough = 0.0f;

    bool IsTransparent() const { return transparent || color.a < 0.999f; }
    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace engine
