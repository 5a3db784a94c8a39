/*
 * Points an arrow at the current goal while that goal is out of view. Each LateUpdate asks Target
 * for the goal, projects it onto the screen and either hides the arrow or sets it near the edge of
 * an inset box, in the goal's direction from the middle. The hiding cases return early, so m_Where
 * and m_Angle keep the values of the last time it was shown.
 */
#include "game/ui/hud/OffScreenPointer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/MapController.h"

namespace game {

namespace {
constexpr float kRadToDeg = 57.29577951f;
// The arrow nudges towards its goal and back, once a second or so, by this share of its inset.
constexpr float kNudge = 0.12f;
constexpr float kNudgeSpeed = 6.0f;
}  // namespace

engine::Transform* OffScreenPointer::Target() {
    const InGameObjectsManager* level = InGameObjectsManager::Instance();
    MapController* map = level != nullptr ? level->m_Map.Get() : nullptr;
    if (map == nullptr) {
        return nullptr;
    }
    // The first active key in the map's order is the goal, not the nearest; the door's turn comes
    // when no key is active.
    for (const engine::Ref<KeyKey>& key : map->m_Keys) {
        if (KeyKey* k = key.Get(); k != nullptr && k->gameObject().activeInHierarchy()) {
            return &k->transform();
        }
    }
    Door* door = map->m_Door.Get();
    return door != nullptr && door->gameObject().activeInHierarchy() ? &door->transform() : nullptr;
}

bool OffScreenPointer::Shown() const {
    const engine::RectTransform* arrow = tf_Arrow.Get();
    return arrow != nullptr && arrow->gameObject().activeSelf();
}

void OffScreenPointer::Show(bool shown) {
    if (engine::RectTransform* arrow = tf_Arrow.Get(); arrow != nullptr && arrow->gameObject().activeSelf() != shown) {
        arrow->gameObject().SetActive(shown);
    }
}

void OffScreenPointer::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Transform* target = Target();
    engine::RectTransform* arrow = tf_Arrow.Get();
    // (Paused, the time stands still under the pause popup, or an ad.)
    if (!FlowLinks::LevelRunning() || FlowLinks::LevelPaused() || engine::Time::timeScale() == 0 || camera == nullptr || target == nullptr ||
        arrow == nullptr || !m_PlayArea) {
        Show(false);
        return;
    }
    const engine::Canvas* canvas = arrow->GetComponentInParent<engine::Canvas>();
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    // x is the lower and y the upper edge of the play area, in screen pixels.
    const engine::Vec2 area = m_PlayArea();
    const float width = static_cast<float>(engine::Screen::width());
    const float inset = m_Inset * scale;
    // The box the arrow's middle keeps to; a goal inside it is in view.
    const engine::Vec2 lo(inset, area.x + inset), hi(width - inset, area.y - inset);
    // Insets that leave no box hide the arrow, so the half sizes below are positive.
    if (hi.x <= lo.x || hi.y <= lo.y) {
        Show(false);
        return;
    }
    const engine::Vec3 seen = camera->WorldToScreenPoint(target->position());
    engine::Vec2 at(seen.x, seen.y);
    const engine::Vec2 middle = (lo + hi) * 0.5f;
    // A goal behind the camera skips the in-view test, even if its projection falls inside the
    // box.
    if (seen.z <= 0) {
        // Behind the camera the projection comes out mirrored through the middle of the screen.
        at = middle - (at - middle);
    } else if (at.x >= lo.x && at.x <= hi.x && at.y >= lo.y && at.y <= hi.y) {
        Show(false);
        return;
    }
    engine::Vec2 dir = at - middle;
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // A goal on the middle gives no direction, and dividing by its length would break the result.
    if (length < 1e-3f) {
        Show(false);
        return;
    }
    dir /= length;
    // Out from the middle along the goal's direction, to the box's edge.
    const engine::Vec2 half = (hi - lo) * 0.5f;
    // Distances to the side and to the top or bottom edge; the smaller is met first. With half
    // sizes 500 and 800 and direction (0.6, 0.8) they are 833 and 1000, so the arrow goes 500
    // across and 667 up.
    const float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : std::numeric_limits<float>::max();
    const float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : std::numeric_limits<float>::max();
    // Swings between 0 and 0.12 of the inset. With that share taken off below, an inset of 100
    // moves the arrow from 12 pixels inside the edge to the edge itself.
    const float nudge = inset * kNudge * (0.5f + 0.5f * std::sin(engine::Time::unscaledTime() * kNudgeSpeed));
    m_Where = middle + dir * (std::min(tx, ty) - inset * kNudge + nudge);
    // Angle 0 stands for straight up: a goal above gives 90 - 90 = 0, one to the right gives -90.
    m_Angle = std::atan2(dir.y, dir.x) * kRadToDeg - 90.0f;
    Show(true);
    arrow->transform().SetPosition({m_Where.x, m_Where.y, 0});
    arrow->transform().SetLocalEulerAngles({0, 0, m_Angle});
    if (engine::Image* picture = img_Arrow.Get()) {
        const bool door = target->gameObject().GetComponent<Door>() != nullptr;
        picture->SetColor(door ? m_DoorColor : m_KeyColor);
    }
}

}  // namespace game
