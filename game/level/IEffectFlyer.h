#pragma once
// What the level world knows of a flying-icon effect: it can be sent back to its pool early.
namespace game {

class IEffectFlyer {
  public:
    virtual ~IEffectFlyer() = default;
    virtual void Despawn() = 0;
};

}  // namespace game
