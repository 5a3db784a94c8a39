#pragma once
// The look of the scene: one directional light, a sky-and-ground ambient, the background gradient, the
// rim and outline tone, blob shadows and a light haze in the distance. The defaults give the game's soft,
// bright daylight; a level may change them.
#include "engine/runtime/Math.h"

namespace engine {

struct RenderSettings {
    // Direction the light travels (need not be unit length): from high behind the camera's left
    // shoulder, so fronts facing the player are lit.
    Vec3 lightDirection{0.45f, -1.0f, 0.55f};
    Color lightColor = Color::Hex(0xFFF4E0);
    // Ambient from above and from below, blended by how much a surface faces up.
    Color ambientSky = Color::Hex(0xB4CCE8);
    Color ambientGround = Color::Hex(0x8A7F78);
    // Scales the light against the ambient: lit = colour × (ambient × ambientIntensity + light × wrap).
    float lightIntensity = 0.62f;
    float ambientIntensity = 0.6f;

    // Background gradient, top of the screen to bottom.
    Color skyTop = Color::Hex(0x8FD3FF);
    Color skyBottom = Color::Hex(0xE8F6FF);

    // Colour added at the silhouette of lit surfaces (times the material's rim).
    Color rimColor = Color::Hex(0xFFFFFF);
    // Outline colour = surface colour × this (a darker tone of itself rather than black).
    float outlineDarkness = 0.32f;

    // Blob shadow colour (alpha comes from each BlobShadow's opacity).
    Color shadowColor = Color::Hex(0x1E2440);

    // Distance haze towards skyBottom: none before fogStart, `fogAmount` at fogEnd and beyond (world units).
    float fogStart = 25.0f;
    float fogEnd = 70.0f;
    float fogAmount = 0.55f;
};

}  // namespace engine
