/*
 * Moves the camera rig between a close home view and the playing view, then keeps it on the hider.
 * ZoomOutChar lowers m_StartFollow, the end of ZoomInChar's glide raises it, and LateUpdate moves
 * the rig only while it is up. The glide and the following both aim at PlayViewPosition, so one
 * takes over from the other towards the same goal. Each glide first kills the one still running on
 * the rig.
 */
#include "game/player/CamController.h"

#include <algorithm>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/runtime/Input.h"
#include "game/level/InGameObjectsManager.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/MapController.h"
#include "game/player/Character.h"

namespace game {

engine::Vec3 CamController::Follow(const engine::Vec3& target, const engine::Vec3& owner,
                                   const engine::Vec3& offset, float smooth) {
    const float k = std::clamp(smooth, 0.0f, 1.0f);
    // From 0 towards a goal of 10 with smooth 0.12, the first call gives 1.2 and the next 2.256. A
    // value of 1 lands on the goal.
    return owner + (target + offset - owner) * k;
}

engine::Vec3 CamController::PlayViewPosition(const engine::Vec3& hider) const {
    const engine::Vec3 plain = hider + v3_Offset;
    const auto* camera = Rig().gameObject().GetComponent<engine::Camera>();
    if (camera == nullptr || !m_PlayArea || v3_Offset.y <= 0.0f) {
        return plain;
    }
    // Where the view through a screen point meets the hider's floor, relative to the rig (x, z). The rig's
    // rotation never changes, so these are fixed offsets for a rig standing v3_Offset.y over that floor.
    const auto ground = [&](float px, float py) -> std::optional<engine::Vec2> {
        const engine::Ray ray = camera->ScreenPointToRay({px, py});
        // A level or rising ray never meets the floor, and a nearly level one would give a huge
        // distance.
        if (ray.direction.y > -1e-4f) {
            return std::nullopt;
        }
        // At height 13, a ray with direction y −0.8 and z 0.6 travels 16.25 and lands 9.75 ahead
        // of the rig.
        const float t = v3_Offset.y / -ray.direction.y;
        return engine::Vec2(ray.direction.x * t, ray.direction.z * t);
    };
    const engine::Vec2 area = m_PlayArea();
    const float width = static_cast<float>(engine::Screen::width());
    const float middle = (area.x + area.y) * 0.5f;
    const auto centre = ground(width * 0.5f, middle);
    if (!centre) {
        return plain;
    }
    // Solves rig + centre = hider. For a hider at z 20 and a centre 9.75 ahead, the rig stands at
    // z 10.25. The y of these Vec2 values is the world z.
    engine::Vec2 at = engine::Vec2(hider.x, hider.z) - *centre;
    const InGameObjectsManager* level = InGameObjectsManager::Instance();
    const MapController* map = level != nullptr ? level->m_Map.Get() : nullptr;
    const auto bottom = ground(width * 0.5f, area.x), top = ground(width * 0.5f, area.y);
    const auto left = ground(0, middle), right = ground(width, middle);
    if (map != nullptr && map->m_BoundsMax.x > map->m_BoundsMin.x && bottom && top && left && right) {
        // Keep each edge of the map at or beyond its edge of the free rows; centre a map that cannot fill them.
        const auto fit = [](float value, float lo, float hi) {
            // std::clamp needs lo ≤ hi. For rows reaching 4 to 20 ahead, a map from z 0 to 40
            // limits the rig to −4…20. A map from 0 to 10 gives −4 and −10, so the rig takes −7
            // and sees −3…13, centred on the map.
            return lo <= hi ? std::clamp(value, lo, hi) : (lo + hi) * 0.5f;
        };
        at.y = fit(at.y, map->m_BoundsMin.y - bottom->y, map->m_BoundsMax.y - top->y);
        // The sides are measured on the middle row only.
        at.x = fit(at.x, map->m_BoundsMin.x - left->x, map->m_BoundsMax.x - right->x);
    }
    return {at.x, plain.y, at.y};
}

void CamController::Awake() {
    if (!tf_Owner) {
        tf_Owner = &gameObject();
    }
}

engine::Transform& CamController::Rig() const {
    if (engine::GameObject* rig = tf_Owner.Get()) {
        return rig->transform();
    }
    return transform();
}

void CamController::ZoomOutChar() {
    // Lowered before the hider is looked up, so following stops even when there is none.
    m_StartFollow = false;
    const Character* hider = m_Char.Get();
    if (hider == nullptr) {
        return;
    }
    // A glide still running (a hider replaced mid-glide) must not start the level when it ends.
    engine::Tweens::Kill(Rig());
    // Uses the plain offset, not the HUD-aware position: with the default offset the rig ends at
    // the hider plus (0, 5, −3).
    engine::Tweens::Move(Rig(), hider->transform().position() + v3_Offset + kHomeShift, kZoomSeconds);
}

void CamController::ZoomInChar(std::function<void()> arrived) {
    const Character* hider = m_Char.Get();
    if (hider == nullptr) {
        // Without a hider, nothing glides and arrived is not run.
        return;
    }
    engine::Tweens::Kill(Rig());
    // The goal is fixed when the glide starts; following makes up for any later movement. The
    // callback holds a Ref, because the controller may be gone by the time it runs.
    engine::Tweens::Move(Rig(), PlayViewPosition(hider->transform().position()), kZoomSeconds)
        .OnComplete([self = engine::Ref<CamController>(this), arrived = std::move(arrived)] {
            CamController* cam = self.Get();
            if (cam == nullptr) {
                return;
            }
            // Raised before arrived runs, so a ZoomOutChar called from there is not undone.
            cam->m_StartFollow = true;
            if (arrived) {
                arrived();
            }
        });
}

void CamController::LateUpdate() {
    const Character* hider = m_Char.Get();
    if (hider == nullptr || !m_StartFollow) {
        return;
    }
    engine::Transform& rig = Rig();
    // Follow adds v3_Offset back, so it is subtracted here to make PlayViewPosition itself the
    // goal.
    rig.SetPosition(Follow(PlayViewPosition(hider->transform().position()) - v3_Offset, rig.position(), v3_Offset,
                           m_SmoothSpd));
}

}  // namespace game
