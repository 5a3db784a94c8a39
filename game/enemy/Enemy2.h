#pragma once
// A seeker kind of its own class that behaves exactly as Enemy: its look is its template's.
#include "game/enemy/Enemy.h"

namespace game {

class Enemy2 : public Enemy {};

}  // namespace game
