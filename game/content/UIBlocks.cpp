/*
 * Builds small trees of game objects for the screens, and hands back the part a caller goes on to
 * change. The simple blocks make a placed or stretched object and put an image or text on it; the
 * label, button and counter blocks are composed from those. A root canvas is made first, since the
 * other objects are placed relative to a parent's rectangle. Sizes inside a block are mostly
 * fractions of its height, so it keeps its proportions when scaled.
 */
#include "game/content/UIBlocks.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/widgets/UIPillFit.h"
#include "game/ui/widgets/UITextShadow.h"

namespace game::content::ui {

using engine::Color;
using engine::GameObject;
using engine::Vec2;


const engine::Sprite& Sprite(engine::BuiltinSprite id) {
    return engine::SpriteAtlas::Shared().Get(id);
}
const engine::Sprite& Sprite(GameSprite id) {
    return GameSprites::Get(id);
}

// An element pinned to a point of its parent (fractions of the parent's rectangle), its middle `offset`
// canvas units from that point.
GameObject* UIObject(const char* name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size) {
    // Without a parent the object becomes a root.
    GameObject* o = GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
    engine::RectTransform& rect = engine::RectOf(*o);
    // Both anchors sit on the same point, so the size delta is the element's size itself and does
    // not follow the parent's.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
    return o;
}

GameObject* Stretched(const char* name, GameObject* parent) {
    // Unlike UIObject(), this needs a parent: the pointer is dereferenced unchecked.
    GameObject* o = GameObject::Create(name, &parent->transform());
    engine::RectOf(*o).Stretch();
    return o;
}

engine::Image* AddImage(GameObject* o, const engine::Sprite& sprite, Color color, bool sliced) {
    auto* image = o->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    if (sliced) {
        image->SetType(engine::ImageType::Sliced);
        image->SetPixelsPerUnit(1.0f);
    }
    return image;
}

engine::Text* AddText(GameObject* o, std::string_view text, float size, Color color, bool bold,
                      engine::TextAnchor align) {
    auto* label = o->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetBold(bold);
    label->SetColor(color);
    label->SetAlignment(align);
    return label;
}

// A label with a soft shadow under it; returns the label (its object is the one the layouts switch).
engine::Text* ShadowedText(const char* name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size,
                           std::string_view text, float fontSize, Color color) {
    GameObject* holder = UIObject(name, parent, anchor, offset, size);
    // Made before the label's object, so it is the earlier child of the holder and lies behind the
    // label.
    GameObject* under = Stretched("Shadow", holder);
    engine::RectOf(*under).Stretch({0, -7}, {0, -7});
    engine::Text* shadow = AddText(under, text, fontSize, Color(0.09f, 0.12f, 0.3f, 0.45f));
    GameObject* face = Stretched("Label", holder);
    engine::Text* label = AddText(face, text, fontSize, color);
    // The caller gets just the label, so this component is given both texts to keep the shadow in
    // step with it.
    auto* mirror = holder->AddComponent<UITextShadow>();
    mirror->label = label;
    mirror->shadow = shadow;
    return label;
}

// A rounded button with an icon, and a caption to the icon's right when given.
engine::Button* IconButton(const char* name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size,
                           Color color, const engine::Sprite& icon, engine::Image** iconImage,
                           std::string_view caption, float captionSize) {
    GameObject* o = UIObject(name, parent, anchor, offset, size);
    AddImage(o, Sprite(engine::BuiltinSprite::ButtonBackground), color, true);
    auto* button = o->AddComponent<engine::Button>();
    const bool captioned = !caption.empty();
    // A 400 × 160 button with a caption gets an icon of 80; a bare 160 × 160 one gets 89.6,
    // centred.
    const float iconSize = captioned ? size.y * 0.5f : std::min(size.x, size.y) * 0.56f;
    GameObject* glyph = captioned ? UIObject("Icon", o, {0, 0.5f}, {size.y * 0.5f, 4}, {iconSize, iconSize})
                                  : UIObject("Icon", o, {0.5f, 0.5f}, {0, 4}, {iconSize, iconSize});
    engine::Image* image = AddImage(glyph, icon, kWhite);
    image->SetPreserveAspect(true);
    // Presses on the icon have to reach the button's own background image.
    image->SetRaycastTarget(false);
    if (iconImage != nullptr) {
        *iconImage = image;
    }
    if (captioned) {
        // The caption starts at 0.8 of the height and ends 0.15 of it before the right edge: at
        // 400 × 160 it is 248 wide and runs from 128 to 376. The button must be wider than 0.95 of
        // its height, or this turns negative.
        const float width = size.x - size.y * 0.95f;
        GameObject* text =
            UIObject("Caption", o, {0, 0.5f}, {size.y * 0.8f + width * 0.5f, 4}, {width, size.y});
        AddText(text, caption, captionSize, kWhite);
    }
    return button;
}

// A dark pill with an icon on its left and a value label beside it; the pill widens for a long value, away
// from the side of the screen it is pinned to.
engine::Text* Counter(const char* name, GameObject* parent, Vec2 anchor, Vec2 offset, Vec2 size,
                      const engine::Sprite& icon, std::string_view value, GameObject** holder) {
    // `holder` is written without a check, so it must not be null, unlike IconButton()'s
    // `iconImage`.
    GameObject* pill = UIObject(name, parent, anchor, offset, size);
    engine::RectTransform& rect = engine::RectOf(*pill);
    // Moves the pivot from the middle to the anchored side, so a change of width leaves that side
    // where it is. The position is shifted to match, keeping the rectangle in place: anchored
    // right (1) with offset -170 and width 300, the pivot lands at -170 + 150 = -20, which is the
    // right edge.
    rect.SetPivot({anchor.x, 0.5f});
    rect.SetAnchoredPosition({offset.x + (anchor.x - 0.5f) * size.x, offset.y});
    AddImage(pill, Sprite(engine::BuiltinSprite::Panel), kPill, true);
    const float iconSize = size.y * 0.86f;
    GameObject* glyph = UIObject("Icon", pill, {0, 0.5f}, {size.y * 0.5f, 0}, {iconSize, iconSize});
    engine::Image* image = AddImage(glyph, icon, kWhite);
    image->SetPreserveAspect(true);
    // At 300 × 100 the icon spans 7 to 93, and the value is 170 wide, from 105 to 275.
    const float width = size.x - size.y * 1.1f - 20;
    GameObject* text =
        UIObject("Value", pill, {0, 0.5f}, {size.y * 1.05f + width * 0.5f, 2}, {width, size.y});
    engine::Text* label = AddText(text, value, size.y * 0.56f, kWhite);
    auto* fit = pill->AddComponent<UIPillFit>();
    fit->label = label;
    // The fit gets the same measures as the layout above, so the two must change together: at 300
    // × 100 the text starts at 105, with 300 - 105 - 170 = 25 left after it. The designed width is
    // the least the pill may have.
    fit->textStart = size.y * 1.05f;
    fit->endPadding = size.x - fit->textStart - width;
    fit->minWidth = size.x;
    *holder = pill;
    return label;
}

GameObject* RootCanvas(const char* name, int order) {
    // Takes no parent: the returned object is the root under which a screen's other blocks are
    // built.
    GameObject* o = GameObject::Create(name);
    o->SetLayer(5);
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(order);
    o->AddComponent<engine::CanvasScaler>();
    return o;
}

}  // namespace game::content::ui
