#pragma once
// The class-level registry of named pools. Idle copies wait deactivated under one scene object,
// "PoolingRoot", which goes with its scene.
//
//   SimplePool::Preload(goldTemplate, 5, "GoldInGame5");
//   GameObject* g = SimplePool::Spawn("GoldInGame5", position, rotation);
//   SimplePool::Despawn(g);
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Resources.h"
#include "game/level/Pool.h"

namespace game {

class SimplePool {
  public:
    using PoolMap = std::map<std::string, std::shared_ptr<Pool>, std::less<>>;

    // Quantity of a pool created without one.
    static constexpr int DEFAULT_POOL_SIZE = 3;

    // Creates the pool `name` for `prefab` unless it exists (its template is then kept), then makes sure at
    // least `qty` idle copies wait in it (copies already idle count).
    static void Preload(const engine::Template& prefab, int qty = 1, std::string_view name = "default");
    // A copy from the pool `name`. The pool must exist (ask IsHasPool first); otherwise logs and returns
    // nullptr.
    static engine::GameObject* Spawn(std::string_view name, const engine::Vec3& position,
                                     const engine::Quat& rotation);
    // A copy from the pool named after the template, pre-loaded with one copy when it does not exist yet.
    static engine::GameObject* Spawn(const engine::Template& prefab, const engine::Vec3& position,
                                     const engine::Quat& rotation);
    static bool IsHasPool(std::string_view name);
    // Returns an object to its pool: deactivated, on top of the idle stack, under the pool root (world
    // placement kept). An object that came from no pool is destroyed; a missing object, or one already idle,
    // is ignored.
    static void Despawn(engine::GameObject* object);
    // Destroys the idle copies of every pool and forgets all pools. Copies still out keep their (now
    // orphaned) pool: returning them later parks them there, and nothing spawns from it again.
    static void Release();
    // The same for one pool; nothing when there is none.
    static void Release(std::string_view name);
    // Idle copies in the pool `name`, 0 when there is no such pool.
    static int GetPoolingObjectCount(std::string_view name);
    // Destroys idle copies of `name` (top first) until at most `amount` remain.
    static void ClampPools(std::string_view name, int amount);

    // The parent of idle copies, created in the active scene when missing.
    static engine::GameObject& Root();
    // The registered pools (for tests and tools).
    static const PoolMap& Pools() { return pools(); }

  private:
    static void Init(const engine::Template& prefab, int qty, std::string_view name);
    static Pool* Find(std::string_view name);
    static void Empty(Pool& pool);
    static PoolMap& pools();
    static inline engine::Ref<engine::GameObject> m_sRoot;
};

}  // namespace game
