#pragma once
// The game's physics layers (0–31 on every scene object) and the masks built from them. Seekers' sight,
// the camera and the pick-ups all agree on these numbers, so they live in one place.
#include <initializer_list>

namespace game::content {

struct Layers {
    static constexpr int Default = 0;
    static constexpr int Ground = 8;      // floors, raised floors, ramps
    static constexpr int Wall = 9;        // solid walls: block movement, sight and rays
    static constexpr int Character = 10;  // the hider
    static constexpr int Enemy = 11;      // seekers
    static constexpr int Pickup = 12;     // keys, gold, the door's trigger
    static constexpr int Obstacle = 13;   // pushable boxes and balls
    static constexpr int Deadly = 14;     // "DeadCollider" triggers: water, lava, holes
    static constexpr int Preview = 15;    // the character preview's stage: drawn by its own camera only

    // The bit of one layer.
    static constexpr int Mask(int layer) { return 1 << layer; }
    // The bits of several layers.
    static constexpr int Mask(std::initializer_list<int> layers) {
        int m = 0;
        for (int l : layers) {
            m |= 1 << l;
        }
        return m;
    }
    // Every layer.
    static constexpr int All = ~0;
    // What blocks a seeker's line of sight.
    static constexpr int SightBlockers = 1 << Wall;
    // What a walking body stands on or bumps into.
    static constexpr int Solid = (1 << Default) | (1 << Ground) | (1 << Wall) | (1 << Obstacle);
};

// Name of a layer as shown in logs and tools ("Wall"), or nullptr for a layer the game does not use.
constexpr const char* LayerName(int layer) {
    switch (layer) {
        case Layers::Default:
            return "Default";
        case Layers::Ground:
            return "Ground";
        case Layers::Wall:
            return "Wall";
        case Layers::Character:
            return "Character";
        case Layers::Enemy:
            return "Enemy";
        case Layers::Pickup:
            return "Pickup";
        case Layers::Obstacle:
            return "Obstacle";
        case Layers::Deadly:
            return "Deadly";
        case Layers::Preview:
            return "Preview";
        default:
            return nullptr;
    }
}

}  // namespace game::content
