#pragma once
// One named pool: the idle copies of one template, most recently returned on top.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Resources.h"

namespace game {

class Pool : public std::enable_shared_from_this<Pool> {
  public:
    // Pools live in shared ownership (the registry and the copies out of it). `initialQty` only sizes the
    // idle stack up front; no copy is made here.
    Pool(engine::Template prefab, int initialQty);

    // An idle copy placed at the world position and rotation and activated, or a new copy named
    // "<template> (<n>)" when none is idle. Copies destroyed while idle (with their scene) are skipped.
    engine::GameObject* Spawn(const engine::Vec3& position, const engine::Quat& rotation);
    // Puts one of this pool's own copies, deactivated, on top of the idle stack: the one way onto it.
    // Anything else (a copy of another pool, an object no pool made, a copy already idle) would be handed
    // out by a later spawn as this pool's copy, or twice: a broken contract.
    void TakeBack(engine::GameObject& copy);

    // Number given to the next copy made (the first is 1).
    int nextId = 1;
    // Idle copies; the back is the top of the stack. Spawn takes from it, TakeBack puts on it.
    std::vector<engine::Ref<engine::GameObject>> inactive;
    engine::Template prefab;
};

}  // namespace game
