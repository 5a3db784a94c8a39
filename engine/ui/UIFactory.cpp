/*
 * Builds UI objects in code: an object is created under its parent, given a RectTransform, fitted
 * with its component and configured, and the component is handed back for further setup. Larger
 * widgets are stacked on the simpler builders: a button starts out as an image, and a joystick is
 * a stretched zone with three images below it. The canvas builder alone looks up through the
 * parents, since a nested canvas is set up differently from a root one.
 */
#include "engine/ui/UIFactory.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Walks from the parent itself up to the root, so a canvas on the parent counts. A null parent
// gives false, which makes the new canvas a root.
bool UnderCanvas(const Transform* parent) {
    for (const Transform* t = parent; t != nullptr; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>() != nullptr) {
            return true;
        }
    }
    return false;
}
}  // namespace

const Sprite& GetBuiltinSprite(BuiltinSprite id) {
    return SpriteAtlas::Shared().Get(id);
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    RectOf(*o);
    return o;
}

Canvas* CreateCanvas(std::string name, int sortingOrder, Transform* parent) {
    const bool nested = UnderCanvas(parent);
    GameObject* o = GameObject::Create(std::move(name), parent);
    RectTransform& r = RectOf(*o);
    // A nested canvas gets no scaler of its own: its scale comes down from the root during layout.
    if (nested) {
        r.Stretch();
    } else {
        o->AddComponent<CanvasScaler>();
    }
    auto* c = o->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    return c;
}

Image* CreateImage(std::string name, Transform* parent, const Sprite& sprite, Color color) {
    GameObject* o = CreateUIObject(std::move(name), parent);
    auto* img = o->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(color);
    return img;
}

Image* CreateImage(std::string name, Transform* parent, BuiltinSprite sprite, Color color) {
    return CreateImage(std::move(name), parent, GetBuiltinSprite(sprite), color);
}

Image* CreatePanel(std::string name, Transform* parent, Color color) {
    GameObject* o = CreateUIObject(std::move(name), parent);
    auto* img = o->AddComponent<Image>();
    img->SetColor(color);
    return img;
}

Text* CreateText(std::string name, Transform* parent, std::string_view text, float fontSize, Color color) {
    GameObject* o = CreateUIObject(std::move(name), parent);
    auto* t = o->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetColor(color);
    return t;
}

Button* CreateButton(std::string name, Transform* parent, Vec2 size, Color color) {
    Image* bg = CreateImage(std::move(name), parent, BuiltinSprite::ButtonBackground, color);
    bg->SetType(ImageType::Sliced);
    RectOf(bg->gameObject()).SetSizeDelta(size);
    // The button sits on the image's own object, and its tint recolours that image when the draw
    // list is built.
    auto* b = bg->gameObject().AddComponent<Button>();
    b->SetTargetGraphic(bg);
    return b;
}

Joystick* CreateJoystick(std::string name, Transform* parent, float radius) {
    GameObject* zone = CreateUIObject(std::move(name), parent);
    RectOf(*zone).Stretch();
    // With the default radius of 160 the base is 320 x 320 and the knob 160 * 0.9 = 144 across.
    const float d = radius * 2;
    Image* base = CreateImage("Background", &zone->transform(), BuiltinSprite::Circle, {0, 0, 0, 0.25f});
    base->SetRaycastTarget(false);
    RectOf(base->gameObject()).SetSizeDelta({d, d});
    // Ring and knob are children of the base, so they move along with it.
    Image* ring = CreateImage("Ring", &base->transform(), BuiltinSprite::Ring, {1, 1, 1, 0.8f});
    ring->SetRaycastTarget(false);
    RectOf(ring->gameObject()).Stretch();
    Image* knob = CreateImage("Knob", &base->transform(), BuiltinSprite::Circle, {1, 1, 1, 0.9f});
    knob->SetRaycastTarget(false);
    RectOf(knob->gameObject()).SetSizeDelta({radius * 0.9f, radius * 0.9f});
    auto* j = zone->AddComponent<Joystick>();
    j->radius = radius;
    j->SetGraphics(&RectOf(base->gameObject()), &RectOf(knob->gameObject()));
    return j;
}

ScrollList* CreateScrollList(std::string name, Transform* parent) {
    GameObject* o = CreateUIObject(std::move(name), parent);
    RectOf(*o).Stretch();
    return o->AddComponent<ScrollList>();
}

}  // namespace engine
