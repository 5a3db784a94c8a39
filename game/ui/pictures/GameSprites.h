#pragma once
// The game's own pictures — coin, key, star, lock, calendar, tick, the HUD's and popups' icons — drawn in code into the
// engine's sprite atlas the first time one is asked for. The icons are white (tint them with the Image
// colour) except the coin, key and star, which carry their gold, and the hand, which carries its own skin and outline.
#include "engine/ui/SpritePainter.h"
#include "engine/ui/UITexture.h"

namespace game {

enum class GameSprite {
    Coin,
    Key,
    Gear,
    Pause,
    Play,
    Speaker,
    SpeakerOff,
    Note,
    NoteOff,
    Star,
    Lock,
    Close,
    Home,
    Retry,
    // A pointing hand, the forefinger's tip at the top middle of the picture.
    Hand,
    // A phone buzzing (the vibration toggle), and crossed out.
    Vibrate,
    VibrateOff,
    // An arrow pointing up, white with a dark rim (the pointer to what lies off the screen).
    Arrow,
    // A page of a wall calendar on two rings, its top band and a grid of days (the day's level).
    Calendar,
    // A tick (the day's level won today).
    Tick,
    Count
};

class GameSprites {
  public:
    static const engine::Sprite& Get(GameSprite id);
    // Paints the picture into a painter's square at the painter's own size (the page's icons are drawn
    // with it at every size a browser asks for).
    static void Paint(GameSprite id, const engine::SpritePainter& painter);
};

}  // namespace game
