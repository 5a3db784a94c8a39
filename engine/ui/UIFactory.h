#pragma once
// Builders for UI trees made in code (the HUD and popup templates). Each returns the new component; its
// object has a RectTransform, centred in the parent at 100 x 100 unless said otherwise.
#include <string>
#include <string_view>

#include "engine/runtime/Math.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class Joystick;
class RectTransform;
class ScrollList;
class Text;
class Transform;

// A sprite of the built-in atlas.
const Sprite& GetBuiltinSprite(BuiltinSprite id);

// A canvas. At the root (no canvas above) it covers the screen and scales to the 1080 x 1920 reference with a
// CanvasScaler; under another canvas it is stretched over its parent and only sets its own sorting order.
Canvas* CreateCanvas(std::string name, int sortingOrder, Transform* parent = nullptr);
GameObject* CreateUIObject(std::string name, Transform* parent);
Image* CreateImage(std::string name, Transform* parent, const Sprite& sprite, Color color = {1, 1, 1, 1});
Image* CreateImage(std::string name, Transform* parent, BuiltinSprite sprite, Color color = {1, 1, 1, 1});
// A plain-colour image.
Image* CreatePanel(std::string name, Transform* parent, Color color);
Text* CreateText(std::string name, Transform* parent, std::string_view text, float fontSize,
                 Color color = {1, 1, 1, 1});
// A button on a sliced rounded background of the given colour (its target graphic).
Button* CreateButton(std::string name, Transform* parent, Vec2 size, Color color = {1, 1, 1, 1});
// A joystick whose zone is stretched over the parent, with a translucent ring and a knob. radius in canvas
// units.
Joystick* CreateJoystick(std::string name, Transform* parent, float radius = 160);
// A scroll list stretched over the parent.
ScrollList* CreateScrollList(std::string name, Transform* parent);

}  // namespace engine
