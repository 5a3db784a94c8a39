#pragma once
// A perspective camera placed by its object's transform (the game's camera rig moves that transform). The
// renderer draws the screen through the active camera: the enabled one without a target texture with the
// highest `depth`, the first enabled on a tie. A camera with a target texture draws into it instead, every
// frame it is enabled. The view is left-handed: looking down the camera's +z, its +x is to the right of the
// screen.
#include <cstdint>
#include <memory>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class RenderTexture;

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
};

class Camera final : public Component {
  public:
    // Vertical opening, degrees (1…179).
    float fieldOfView = 60.0f;
    // Width over height below which the view keeps its width instead of its height (0: never). On a screen
    // narrower than this the vertical opening widens until the horizontal one is what it is at this aspect,
    // so a portrait game framed for one phone keeps the sides of its board on a taller one and shows more
    // above and below instead. Up to 179 degrees.
    float keepWidthBelowAspect = 0.0f;
    // Nearest and farthest distances drawn, world units (0 < near < far).
    float nearClipPlane = 0.3f;
    float farClipPlane = 200.0f;
    // Among enabled cameras the highest depth draws.
    int depth = 0;
    // Layers drawn, bit n for layer n: a stage kept apart from the world is seen only by its own camera.
    std::uint32_t cullingMask = ~0u;
    // Drawn into this picture instead of the screen, when set.
    std::shared_ptr<RenderTexture> targetTexture;
    // What a target texture is cleared to before the camera draws (transparent: the interface shows
    // through around the stage). The screen shows the background gradient instead, unless this colour is
    // opaque: then the screen is cleared to it and no gradient is drawn.
    Color backgroundColor{0, 0, 0, 0};

    // The active camera, or nullptr.
    static Camera* main();

    // Width over height of the screen (Screen::width / Screen::height).
    static float ScreenAspect();
    Mat4 viewMatrix() const;
    // The vertical opening used for a picture of this width over height, degrees.
    float VerticalFieldOfView(float aspect) const;
    Mat4 projectionMatrix(float aspect) const;
    Mat4 projectionMatrix() const { return projectionMatrix(ScreenAspect()); }

    // World point to screen pixels (origin bottom-left); z is the distance in front of the camera, world
    // units (negative: behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // Ray from the camera through a screen point (pixels, origin bottom-left).
    Ray ScreenPointToRay(const Vec2& screen) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    int registryIndex_ = -1;
    int enableOrder_ = 0;
};

}  // namespace engine
