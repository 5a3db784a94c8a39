#include "game/player/CamController.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/runtime/Input.h"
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

namespace {

// Where the view through a screen point meets a floor `height` below the camera, relative to the camera (x, z).
// The rig's rotation never changes, so this depends only on the point and the height.
std::optional<engine::Vec2> Ground(const engine::Camera& camera, engine::Vec2 screen, float height) {
    const engine::Ray ray = camera.ScreenPointToRay(screen);
    if (ray.direction.y > -1e-4f) {
        return std::nullopt;
    }
    const float t = height / -ray.direction.y;
    return engine::Vec2(ray.direction.x * t, ray.direction.z * t);
}

}  // namespace

engine::Vec2 CamController::FramingRows(const engine::Camera& camera) const {
    const engine::Vec2 area = m_PlayArea();
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    const float keep = camera.keepWidthBelowAspect;
    if (!(keep > 0) || height <= 0 || width / height >= keep) {
        return area;
    }
    // A screen taller than the camera keeps its width for sees what that shape sees in a band across its
    // middle, and more above and below. Framed in that band, with the HUD's rows as they lie on that shape
    // (the strip and the top row keep their size: the HUD scales with the width), the rig stands where it
    // does on that shape, so the taller screen shows all it shows and the extra rows are a bonus; the rows
    // a notch or a home indicator take are kept free all the same.
    const engine::Screen::Insets insets = engine::Screen::safeInsets();
    const float band = width / keep;
    const float bandBottom = (height - band) * 0.5f, bandTop = bandBottom + band;
    return {std::max(area.x, bandBottom + (area.x - insets.bottom)),
            std::min(area.y, bandTop - (height - area.y - insets.top))};
}

CamController::Framing CamController::Frame() const {
    const auto* camera = Rig().gameObject().GetComponent<engine::Camera>();
    if (camera == nullptr || !m_PlayArea || v3_Offset.y <= 0.0f) {
        return {};
    }
    const InGameObjectsManager* level = InGameObjectsManager::Instance();
    const MapController* map = level != nullptr ? level->m_Map.Get() : nullptr;
    const bool hasMap = map != nullptr && map->m_BoundsMax.x > map->m_BoundsMin.x;
    const engine::Vec2 area = FramingRows(*camera);
    const float width = static_cast<float>(engine::Screen::width());
    const engine::Vec2 lo = hasMap ? map->m_BoundsMin : engine::Vec2(0), hi = hasMap ? map->m_BoundsMax : engine::Vec2(0);
    const std::array<float, 16> key{width,
                                    static_cast<float>(engine::Screen::height()),
                                    area.x,
                                    area.y,
                                    lo.x,
                                    lo.y,
                                    hi.x,
                                    hi.y,
                                    v3_Offset.x,
                                    v3_Offset.y,
                                    v3_Offset.z,
                                    camera->fieldOfView,
                                    camera->keepWidthBelowAspect,
                                    m_MaxZoomOut,
                                    m_WidthMargin,
                                    hasMap ? 1.0f : 0.0f};
    if (m_FramingKey == key) {
        return m_Framing;
    }
    m_FramingKey = key;
    m_Framing = {};
    Framing f;
    f.middle = (area.x + area.y) * 0.5f;
    const float h = v3_Offset.y;
    const auto centre = Ground(*camera, {width * 0.5f, f.middle}, h);
    const auto bottom = Ground(*camera, {width * 0.5f, area.x}, h), top = Ground(*camera, {width * 0.5f, area.y}, h);
    const auto left = Ground(*camera, {0, f.middle}, h), right = Ground(*camera, {width, f.middle}, h);
    if (!centre || !bottom || !top || !left || !right) {
        return m_Framing;
    }
    f.valid = true;
    f.centre = *centre;
    f.bottom = *bottom;
    f.top = *top;
    f.left = *left;
    f.right = *right;
    f.framesMap = hasMap;
    if (!hasMap) {
        m_Framing = f;
        return f;
    }
    // The rig's z at which a map that fits the free rows at zoom k fills them as much above their middle as
    // below (its far half is drawn smaller, so its middle is not the middle of its rows). Seen from the rig
    // where it stands: a floor point's row depends only on where it lies relative to the rig.
    const engine::Vec3 rig = camera->transform().position();
    const auto row = [&](float k, float z) {
        return camera->WorldToScreenPoint(rig + engine::Vec3(0, -h * k, z)).y;
    };
    const auto centred = [&](float k) {
        float a = hi.y - k * f.top.y, b = lo.y - k * f.bottom.y;  // far edge on the top row, near on the bottom
        for (int i = 0; i < 24; ++i) {
            const float z = (a + b) * 0.5f;
            // Further forward, both edges sink on the screen.
            if (row(k, lo.y - z) + row(k, hi.y - z) > 2 * f.middle) {
                a = z;
            } else {
                b = z;
            }
        }
        return (a + b) * 0.5f;
    };
    const auto fits = [&](float k) { return lo.y - k * f.bottom.y > hi.y - k * f.top.y; };
    // The nearest row of the map on the screen shows its whole width, or as much of it as the closest
    // permitted view does: a screen wider than the camera keeps its width for shows the same, plus the sides.
    const float aspect = engine::Camera::ScreenAspect();
    const float keep = camera->keepWidthBelowAspect;
    const float narrow = keep > 0 && aspect > keep ? keep / aspect : 1.0f;
    const float needed = hi.x - lo.x + m_WidthMargin;
    const auto wide = [&](float k) {
        float nearRow = area.x;
        if (fits(k)) {
            nearRow = std::max(area.x, row(k, lo.y - centred(k)));
        }
        const auto l = Ground(*camera, {0, nearRow}, h), r = Ground(*camera, {width, nearRow}, h);
        return l && r && k * (r->x - l->x) * narrow >= needed;
    };
    const float most = std::max(1.0f, m_MaxZoomOut);
    float k = 1.0f;
    if (!wide(1.0f)) {
        if (!wide(most)) {
            k = most;
        } else {
            float a = 1.0f, b = most;
            for (int i = 0; i < 14; ++i) {
                const float m = (a + b) * 0.5f;
                (wide(m) ? b : a) = m;
            }
            k = b;
        }
    }
    f.zoom = k;
    f.fitsRows = fits(k);
    if (f.fitsRows) {
        f.centredZ = centred(k);
    }
    m_Framing = f;
    return f;
}

float CamController::PlayZoom() const {
    const Framing f = Frame();
    return f.valid ? f.zoom : 1.0f;
}

engine::Vec3 CamController::PlayViewPosition(const engine::Vec3& hider) const {
    const Framing f = Frame();
    if (!f.valid) {
        return hider + v3_Offset;
    }
    const float k = f.zoom;
    engine::Vec2 at = engine::Vec2(hider.x, hider.z) - f.centre * k;
    if (f.framesMap) {
        const MapController& map = *InGameObjectsManager::Instance()->m_Map;
        // Keep each edge of the map at or beyond its edge of the free rows; centre a map that cannot fill them.
        const auto fit = [](float value, float lo, float hi) {
            return lo <= hi ? std::clamp(value, lo, hi) : (lo + hi) * 0.5f;
        };
        at.y = f.fitsRows ? f.centredZ
                          : std::clamp(at.y, map.m_BoundsMin.y - k * f.bottom.y, map.m_BoundsMax.y - k * f.top.y);
        // Sideways, on the hider's own row: a row lower on the screen is nearer and shows less, so the edges
        // of the map are kept at the screen's sides where the hider is, and it never runs along the edge.
        engine::Vec2 left = f.left * k, right = f.right * k;
        if (const auto* camera = Rig().gameObject().GetComponent<engine::Camera>()) {
            const engine::Vec3 eye = camera->transform().position();
            const engine::Vec3 seen =
                camera->WorldToScreenPoint(eye + hider - engine::Vec3(at.x, hider.y + v3_Offset.y * k, at.y));
            const float width = static_cast<float>(engine::Screen::width());
            const auto l = Ground(*camera, {0, seen.y}, v3_Offset.y * k);
            const auto r = Ground(*camera, {width, seen.y}, v3_Offset.y * k);
            if (seen.z > 0 && l && r) {
                left = *l;
                right = *r;
            }
        }
        at.x = fit(at.x, map.m_BoundsMin.x - left.x, map.m_BoundsMax.x - right.x);
    }
    return {at.x, hider.y + v3_Offset.y * k, at.y};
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
