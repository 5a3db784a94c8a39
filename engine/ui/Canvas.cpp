/*
 * Registers each canvas with UIService while it is enabled and fits root canvases to the screen.
 * The scale factor comes from the topmost canvas, so nested canvases share its units. Enabling
 * registers the canvas first, then places it if it is a root.
 */
#include "engine/ui/Canvas.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIService.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p != nullptr; p = p->parent()) {
        if (p->gameObject().GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform().parent(); p != nullptr; p = p->parent()) {
        if (auto* c = p->gameObject().GetComponent<Canvas>()) {
            // No early exit: a later match replaces a nearer one, so the topmost canvas wins.
            root = c;
        }
    }
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (const auto* scaler = root->GetComponent<CanvasScaler>()) {
        // The reference layout fits the safe area: a notch or a home indicator takes room from the screen.
        return scaler->ScaleFor(Screen::safeSize());
    }
    return 1.0f;
}

Vec2 Canvas::canvasSize() const {
    // Divides the full screen, not the safe area: 1000 by 2000 pixels at factor 2 gives 500 by
    // 1000 units.
    return Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

void Canvas::PlaceOnScreen() {
    const float s = scaleFactor();
    Vec2 pivot{0.5f, 0.5f};
    if (auto* r = GetComponent<RectTransform>()) {
        pivot = r->pivot();
    }
    Transform& t = transform();
    // A centre pivot on a 1000 by 2000 screen lands at (500, 1000).
    t.SetLocalPosition(
        {pivot.x * static_cast<float>(Screen::width()), pivot.y * static_cast<float>(Screen::height()), 0});
    t.SetLocalRotation(Quat(1, 0, 0, 0));
    t.SetLocalScale({s, s, s});
}

void Canvas::Awake() {
    RectOf(gameObject());
}

void Canvas::OnEnable() {
    Engine::GetService<UIService>().AddCanvas(*this);
    if (isRootCanvas()) {
        PlaceOnScreen();
    }
}

void Canvas::OnDisable() {
    // The lookup can yield null, and then there is nothing to unregister from.
    if (auto* ui = Engine::FindService<UIService>()) {
        ui->RemoveCanvas(*this);
    }
}

}  // namespace engine
