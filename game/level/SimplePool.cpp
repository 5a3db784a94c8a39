/*
 * Keeps game objects for reuse: one static map leads from a name to a pool, which holds a stack of
 * idle copies and the template for new ones. A copy carries a PoolMember with a shared pointer to
 * its pool, so Despawn needs only the object, and a pool taken out of the map lives on while
 * copies of it are out. The member's m_InPool flag must stay in step with the stack: TakeBack sets
 * it as the copy goes on, Pool::Spawn clears it as the copy is handed out.
 */
#include "game/level/SimplePool.h"

#include <utility>
#include <vector>

#include "engine/runtime/Contract.h"
#include "engine/runtime/Log.h"
#include "game/level/PoolMember.h"

namespace game {

Pool::Pool(engine::Template prefab_, int initialQty) : prefab(std::move(prefab_)) {
    // A negative quantity would turn into a huge unsigned size, so it is taken as 0.
    inactive.reserve(static_cast<std::size_t>(initialQty > 0 ? initialQty : 0));
}

engine::GameObject* Pool::Spawn(const engine::Vec3& position, const engine::Quat& rotation) {
    engine::GameObject* object = nullptr;
    while (object == nullptr && !inactive.empty()) {
        object = inactive.back().Get();
        inactive.pop_back();
        if (object != nullptr && object->destroyRequested()) {
            object = nullptr;  // goes at the end of this frame with its scene: as good as gone
        }
    }
    if (object == nullptr) {
        object = engine::Instantiate(prefab, position, rotation);
        if (object == nullptr) {
            return nullptr;
        }
        object->SetName(prefab.name + " (" + std::to_string(nextId) + ")");
        ++nextId;
        auto* member = object->AddComponent<PoolMember>();
        // Needs the pool to be held by a shared_ptr already, which Init sees to with make_shared.
        member->myPool = shared_from_this();
    }
    if (auto* member = object->GetComponent<PoolMember>()) {
        member->m_InPool = false;
    }
    // Placed before it is activated, so whatever runs on activation finds the copy at its new
    // place. The parent is left alone: a reused copy stays where Despawn hung it, under the pool
    // root.
    object->transform().SetPosition(position);
    object->transform().SetRotation(rotation);
    object->SetActive(true);
    return object;
}

void Pool::TakeBack(engine::GameObject& copy) {
    auto* member = copy.GetComponent<PoolMember>();
    LURK_EXPECT(member != nullptr && member->myPool.get() == this, "a pool given back an object it does not own");
    LURK_EXPECT(!member->m_InPool, "a pool given back a copy that is idle in it already");
    member->m_InPool = true;
    copy.SetActive(false);
    inactive.emplace_back(&copy);
}

SimplePool::PoolMap& SimplePool::pools() {
    static PoolMap map;
    return map;
}

Pool* SimplePool::Find(std::string_view name) {
    auto& map = pools();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.get();
}

engine::GameObject& SimplePool::Root() {
    // A root about to be destroyed counts as gone, since copies hung under it would go with it.
    if (engine::GameObject* root = m_sRoot.Get(); root != nullptr && !root->destroyRequested()) {
        return *root;
    }
    engine::GameObject* root = engine::GameObject::Create("PoolingRoot");
    m_sRoot = root;
    return *root;
}

void SimplePool::Init(const engine::Template& prefab, int qty, std::string_view name) {
    if (!prefab) {
        return;
    }
    auto& map = pools();
    if (map.find(name) != map.end()) {
        return;
    }
    map.emplace(std::string(name), std::make_shared<Pool>(prefab, qty));
}

void SimplePool::Preload(const engine::Template& prefab, int qty, std::string_view name) {
    Init(prefab, qty, name);
    Pool* pool = Find(name);
    if (pool == nullptr || qty <= 0) {
        return;
    }
    std::vector<engine::Ref<engine::GameObject>> taken;
    taken.reserve(static_cast<std::size_t>(qty));
    // All copies are taken out before any is returned; returned one by one, the same copy would
    // come back from each Spawn. With `qty` 5 and 2 live copies idle, the first two calls pop
    // those and the other three make new ones.
    for (int i = 0; i < qty; ++i) {
        engine::GameObject* copy = pool->Spawn(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        if (copy == nullptr) {
            break;
        }
        copy->transform().SetParent(&Root().transform(), true);
        taken.emplace_back(copy);
    }
    for (const auto& copy : taken) {
        Despawn(copy.Get());
    }
}

engine::GameObject* SimplePool::Spawn(std::string_view name, const engine::Vec3& position,
                                      const engine::Quat& rotation) {
    Pool* pool = Find(name);
    if (pool == nullptr) {
        engine::LogWarning("SimplePool: no pool named " + std::string(name));
        return nullptr;
    }
    return pool->Spawn(position, rotation);
}

engine::GameObject* SimplePool::Spawn(const engine::Template& prefab, const engine::Vec3& position,
                                      const engine::Quat& rotation) {
    if (!prefab) {
        return nullptr;
    }
    if (!IsHasPool(prefab.name)) {
        Preload(prefab, 1, prefab.name);
    }
    return Spawn(prefab.name, position, rotation);
}

bool SimplePool::IsHasPool(std::string_view name) {
    return Find(name) != nullptr;
}

void SimplePool::Despawn(engine::GameObject* object) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    auto* member = object->GetComponent<PoolMember>();
    if (member == nullptr) {
        engine::Destroy(object);
        return;
    }
    // Checked here because TakeBack treats an idle copy as a broken contract, while a second
    // return through Despawn is only logged.
    if (member->m_InPool) {
        engine::LogWarning("SimplePool: " + object->name() + " is already in its pool");
        return;
    }
    if (member->myPool) {
        member->myPool->TakeBack(*object);
    }
    object->transform().SetParent(&Root().transform(), true);
}

void SimplePool::Empty(Pool& pool) {
    for (const auto& idle : pool.inactive) {
        if (engine::GameObject* copy = idle.Get()) {
            engine::Destroy(copy);
        }
    }
    pool.inactive.clear();
}

void SimplePool::Release() {
    auto& map = pools();
    for (auto& [name, pool] : map) {
        Empty(*pool);
    }
    map.clear();
}

void SimplePool::Release(std::string_view name) {
    auto& map = pools();
    auto it = map.find(name);
    if (it == map.end()) {
        return;
    }
    Empty(*it->second);
    map.erase(it);
}

int SimplePool::GetPoolingObjectCount(std::string_view name) {
    Pool* pool = Find(name);
    // Counts stack entries, so copies destroyed while idle are included until Spawn or ClampPools
    // pops them.
    return pool == nullptr ? 0 : static_cast<int>(pool->inactive.size());
}

void SimplePool::ClampPools(std::string_view name, int amount) {
    Pool* pool = Find(name);
    if (pool == nullptr) {
        return;
    }
    // The emptiness test ends the loop when `amount` is negative. With 5 entries and `amount` 2
    // the top three go; an entry whose copy is already gone is just popped.
    while (static_cast<int>(pool->inactive.size()) > amount && !pool->inactive.empty()) {
        if (engine::GameObject* copy = pool->inactive.back().Get()) {
            engine::Destroy(copy);
        }
        pool->inactive.pop_back();
    }
}

}  // namespace game
