#pragma once
// The building blocks of the game's screens (the HUD, the loading screens, the popups): elements pinned to
// their parent, images, labels with a shadow, rounded icon buttons, counters, root canvases. Sizes and
// offsets are canvas units of the 1080 × 1920 reference layout.
#include <string_view>

#include "engine/runtime/Math.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "game/ui/pictures/GameSprites.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace game::content::ui {

inline constexpr engine::Color kPill = engine::Color(0.08f, 0.1f, 0.22f, 0.55f);
inline constexpr engine::Color kWhite = engine::Color::White();
inline constexpr engine::Color kPlayGreen = engine::Color::Hex(0x43C35E);
inline constexpr engine::Color kShopOrange = engine::Color::Hex(0xFF9F1C);
inline constexpr engine::Color kDailyPurple = engine::Color::Hex(0x8E5CF0);
inline constexpr engine::Color kRoundBlue = engine::Color::Hex(0x4C7DF0);
inline constexpr engine::Color kHintYellow = engine::Color::Hex(0xFFE066);

// The engine's plain shapes and the game's pictures, as the blocks below take them.
const engine::Sprite& Sprite(engine::BuiltinSprite id);
const engine::Sprite& Sprite(GameSprite id);
// An element pinned to a point of its parent (fractions of the parent's rectangle), its middle `offset`
// canvas units from that point.
engine::GameObject* UIObject(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 offset,
                             engine::Vec2 size);
// An element stretched over its parent.
engine::GameObject* Stretched(const char* name, engine::GameObject* parent);
engine::Image* AddImage(engine::GameObject* o, const engine::Sprite& sprite, engine::Color color,
                        bool sliced = false);
engine::Text* AddText(engine::GameObject* o, std::string_view text, float size, engine::Color color, bool bold = true,
                      engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A label with a soft shadow under it; returns the label (its object is the one the layouts switch).
engine::Text* ShadowedText(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 offset,
                           engine::Vec2 size, std::string_view text, float fontSize, engine::Color color);
// A rounded button with an icon, and a caption to the icon's right when given.
engine::Button* IconButton(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 offset,
                           engine::Vec2 size, engine::Color color, const engine::Sprite& icon,
                           engine::Image** iconImage = nullptr, std::string_view caption = {},
                           float captionSize = 60);
// A dark pill with an icon on its left and a value label beside it.
engine::Text* Counter(const char* name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 offset,
                      engine::Vec2 size, const engine::Sprite& icon, std::string_view value,
                      engine::GameObject** holder);
// A canvas over the whole screen at sorting order `order`, scaled from the reference layout.
engine::GameObject* RootCanvas(const char* name, int order);

}  // namespace game::content::ui
