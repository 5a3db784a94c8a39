#include "game/player/CamController.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/player/Character.h"

namespace game {

engine::Vec3 CamController::Follow(const engine::Vec3& target, const engine::Vec3& owner,
                                   const engine::Vec3& offset, float smooth) {
    const float k = std::clamp(smooth, 0.0f, 1.0f);
    return owner + (target + offset - owner) * k;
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
    m_StartFollow = false;
    const Character* hider = m_Char.Get();
    if (hider == nullptr) {
        return;
    }
    // A glide still running (a hider replaced mid-glide) must not start the level when it ends.
    engine::Tweens::Kill(Rig());
    engine::Tweens::Move(Rig(), hider->transform().position() + v3_Offset + kHomeShift, kZoomSeconds);
}

void CamController::ZoomInChar(std::function<void()> arrived) {
    const Character* hider = m_Char.Get();
    if (hider == nullptr) {
        return;
    }
    engine::Tweens::Kill(Rig());
    engine::Tweens::Move(Rig(), hider->transform().position() + v3_Offset, kZoomSeconds)
        .OnComplete([self = engine::Ref<CamController>(this), arrived = std::move(arrived)] {
            CamController* cam = self.Get();
            if (cam == nullptr) {
                return;
            }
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
    rig.SetPosition(Follow(hider->transform().position(), rig.position(), v3_Offset, m_SmoothSpd));
}

}  // namespace game
