#pragma once
// The camera rig. On the home screen it rests on a close view of the hider; when play is pressed it glides
// to the playing view over a second and, once there, starts the level and follows the hider every frame at
// a fixed offset with a smoothing factor. Its rotation is set on the rig and never changed here.
#include <array>
#include <functional>

#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "game/core/Singleton.h"

namespace engine {
class Camera;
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
    // How far the playing view may draw back from v3_Offset (a factor, 1 or more) so that a level's whole
    // width shows on its nearest row, and the room it leaves beside the map for that (world units).
    float m_MaxZoomOut = 1.35f;
    float m_WidthMargin = 0.5f;

    // Stops following and glides to the home view of the hider.
    void ZoomOutChar();
    // Glides to the playing view; on arrival follows, then runs `arrived` (the HUD frees its pause button
    // and starts the level).
    void ZoomInChar(std::function<void()> arrived = nullptr);

    // Where the rig stands in the playing view of a hider at `hider`: its offset, drawn back by PlayZoom, moved
    // over the floor so that the hider sits in the middle of the rows the HUD leaves free (between its top
    // row and the bottom strip), but no further than keeps the map's edges out of those rows; a map smaller
    // than them sits in their middle, as much of it above the middle row as below. Without m_PlayArea, a
    // camera or a map it is hider + v3_Offset.
    engine::Vec3 PlayViewPosition(const engine::Vec3& hider) const;
    // The factor the playing view draws v3_Offset back by for the level and the screen: the least, from 1 to
    // m_MaxZoomOut, that shows the map's width and margin on the nearest row of it the view shows (all of
    // the map's rows when it fits them, else the lowest free row).
    float PlayZoom() const;

    // owner + (target + offset − owner) × clamp(smooth, 0, 1).
    static engine::Vec3 Follow(const engine::Vec3& target, const engine::Vec3& owner,
                               const engine::Vec3& offset, float smooth = 1);

    void Awake() override;
    void LateUpdate() override;

  private:
    // The playing view for the screen, its free rows and the map, worked out when one of them changes.
    struct Framing {
        bool valid = false;
        bool framesMap = false;
        bool fitsRows = false;    // the whole map's depth fits the free rows
        float zoom = 1;
        float middle = 0;         // the free rows' middle, pixels
        float centredZ = 0;       // the rig's z that centres a map fitting the rows
        // Where the views through the middle of the free rows, their lowest and highest row, and their left and
        // right end meet the floor, relative to a rig v3_Offset.y over it (x, z).
        engine::Vec2 centre{0}, bottom{0}, top{0}, left{0}, right{0};
    };
    Framing Frame() const;
    // The rows the playing view is framed for (pixels from the bottom, x the lowest): the HUD's free rows, on a
    // screen taller than the camera keeps its width for, as they would lie on that shape across its middle.
    engine::Vec2 FramingRows(const engine::Camera& camera) const;
    engine::Transform& Rig() const;

    mutable std::array<float, 16> m_FramingKey{};
    mutable Framing m_Framing;
};

}  // namespace game
