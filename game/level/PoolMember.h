#pragma once
// Marks a copy made by a pool, so that returning the object finds its pool again.
#include <memory>

#include "engine/runtime/Component.h"

namespace game {

class Pool;

class PoolMember : public engine::Component {
  public:
    // Shared so that a copy still out when its pool is released keeps a (now orphaned) pool to return to.
    std::shared_ptr<Pool> myPool;
    // On the idle stack right now. A second return of an idle copy is ignored: pushing it twice would hand
    // the same object to two spawns.
    bool m_InPool = false;
};

}  // namespace game
