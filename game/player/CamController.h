#pragma once
// The camera rig. On the home screen it rests on a close view of the hider; when play is pressed it glides
// to the playing view over a second and, once there, starts the level and follows the hider every frame at
// a fixed offset with a smoothing factor. Its rotation is set on the rig and never changed here.
#include <functional>

#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
}

namespace game {

class Character;

class CamController : public Singleton<CamController> {
  public:
    // Seconds of each glide.
    static constexpr float kZoomSeconds = 1.0f;
    // The home view, relative to the playing view: lower and further forward, close on the hider.
    static constexpr engine::Vec3 kHomeShift{0, -8, 5};

    // The rig that is moved (this object unless set).
    engine::Ref<engine::GameObject> tf_Owner;
    // The hider followed.
    engine::Ref<Character> m_Char;
    // Fraction of the remaining distance covered each frame while following, clamped to 0…1.
    float m_SmoothSpd = 0.12f;
    // The rig's position relative to the hider in the playing view.
    engine::Vec3 v3_Offset{0, 13, -8};
    bool m_StartFollow = false;
    // The rows of the screen the HUD leaves free for the map in play (pixels from the bottom: x the lowest,
    // y the highest); set by the scene that holds both. Without it the playing view is hider + v3_Offset.
    std::function<engine::Vec2()> m_PlayArea;

    // Stops following and glides to the home view of the hider.
    void ZoomOutChar();
    // Glides to the playing view; on arrival follows, then runs `arrived` (the HUD frees its pause button
    // and starts the level).
    void ZoomInChar(std::function<void()> arrived = nullptr);

    // Where the rig stands in the playing view of a hider at `hider`: its offset, moved over the floor so that
    // the hider sits in the middle of the rows the HUD leaves free (between its top row and the joystick),
    // but no further than keeps the map's edges out of those rows; a map smaller than them sits in their
    // middle. Without m_PlayArea, a camera or a map it is hider + v3_Offset.
    engine::Vec3 PlayViewPosition(const engine::Vec3& hider) const;

    // owner + (target + offset − owner) × clamp(smooth, 0, 1).
    static engine::Vec3 Follow(const engine::Vec3& target, const engine::Vec3& owner,
                               const engine::Vec3& offset, float smooth = 1);

    void Awake() override;
    void LateUpdate() override;

  private:
    engine::Transform& Rig() const;
};

}  // namespace game
