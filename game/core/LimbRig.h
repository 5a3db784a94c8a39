#pragma once
// Hiders and seekers pose their models the same way: parts found by name below the "Model" child and turned
// from the rotation they had at rest. Keeping that here lets both posers agree on how a limb moves.
#include <initializer_list>
#include <string_view>

#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"

namespace engine {
class Animator;
class Component;
class GameObject;
}  // namespace engine

namespace game {

// One movable part of a model and the local rotation it had when it was found.
struct Limb {
    engine::Ref<engine::GameObject> object;
    engine::Quat rest{1, 0, 0, 0};
};

// A part to look for below the model, by name, and where to keep it.
struct LimbName {
    std::string_view name;
    Limb& limb;
};

// Fills whichever is still empty of `anim` (the owner's Animator) and `model` (its "Model" child); then, when
// there is a model, keeps its local position in `restPosition` and finds each named limb below it. A missing
// limb is left as it was.
void FindRig(const engine::Component& owner, engine::Ref<engine::Animator>& anim,
             engine::Ref<engine::GameObject>& model, engine::Vec3& restPosition,
             std::initializer_list<LimbName> limbs);

// Turns `limb` by `degrees` (Euler) away from its rest rotation; an empty limb is left alone.
void Swing(Limb& limb, const engine::Vec3& degrees);

// Eases 0…1 in and out (t is clamped first).
float Smooth(float t);

}  // namespace game
