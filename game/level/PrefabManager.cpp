/*
 * Takes templates from the resource registry, files them by object name and makes the named pools
 * of SimplePool from them. EnsureInit runs the set-up once in a fixed order: arrays from the
 * registry, tables from the arrays, pools from the tables, each step reading what the one before
 * filled. Enemies, gold and effects are spawned by name through SpawnFromTable, which makes a
 * missing pool on demand. Characters bypass the pools and are instantiated by array position.
 */
#include "game/level/PrefabManager.h"

#include "engine/runtime/Log.h"
#include "game/level/EffectKeys.h"
#include "game/level/EnemyKeys.h"
#include "game/level/GoldInGameKeys.h"
#include "game/level/SimplePool.h"

namespace game {
namespace {

const engine::Quat kNoRotation{1, 0, 0, 0};

// The pointer leads into the map's own node, so it stays good while other names are added and ends
// only if that entry is erased.
const engine::Template* Lookup(const PrefabManager::PrefabDict& table, std::string_view name) {
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

// Tables are keyed by the template's own name, not by the path it was loaded from. An empty
// template is left out, and of two with the same name the first in the array wins.
void File(const std::vector<engine::Template>& prefabs, PrefabManager::PrefabDict& table) {
    for (const engine::Template& t : prefabs) {
        if (t && table.find(t.name) == table.end()) {
            table.emplace(t.name, t);
        }
    }
}

// The template behind a path, or an empty one.
engine::Template FromRegistry(std::string_view path) {
    const engine::Template* t = engine::Resources::Load(std::string(path));
    return t != nullptr ? *t : engine::Template{};
}

}  // namespace

std::string PrefabManager::CharPrefabPath(int id) {
    return "Characters/Character" + std::to_string(id);
}
std::string PrefabManager::MiniCharPrefabPath(int id) {
    return "Characters/Mini" + std::to_string(id);
}
std::string PrefabManager::EnemyPrefabPath(int n) {
    return "Enemies/Enemy" + std::to_string(n);
}

void PrefabManager::Awake() {
    EnsureInit();
}

void PrefabManager::EnsureInit() {
    if (m_Initialized) {
        return;
    }
    // Set before the work starts: a spawn asked of the manager while the pools are being filled
    // then returns at the check above instead of starting the set-up again.
    m_Initialized = true;
    LoadPrefabArrays();
    InitPrefab();
    InitIngamePrefab();
}

void PrefabManager::LoadPrefabArrays() {
    m_CharPrefabs.clear();
    m_MiniCharPrefabs.clear();
    m_EnemyPrefabs.clear();
    m_GoldInGamePrefabs.clear();
    m_EffectPrefabs.clear();
    for (int id = 1; id <= kCharacterCount; ++id) {
        // Pushed even when empty, so that a position stays identifier − 1: with nothing registered
        // for 3, identifier 4 is still at position 3.
        m_CharPrefabs.push_back(FromRegistry(CharPrefabPath(id)));
        m_MiniCharPrefabs.push_back(FromRegistry(MiniCharPrefabPath(id)));
    }
    for (int n = 1; n <= kEnemyPrefabCount; ++n) {
        // Only registered templates are kept, so positions close up: with Enemy2 absent, Enemy3
        // lands at position 1. The tables find these by name, so the shift does no harm.
        if (engine::Template t = FromRegistry(EnemyPrefabPath(n))) {
            m_EnemyPrefabs.push_back(std::move(t));
        }
    }
    for (std::string_view path : kGoldInGamePrefabPaths) {
        if (engine::Template t = FromRegistry(path)) {
            m_GoldInGamePrefabs.push_back(std::move(t));
        }
    }
    for (std::string_view path : kEffectPrefabPaths) {
        if (engine::Template t = FromRegistry(path)) {
            m_EffectPrefabs.push_back(std::move(t));
        }
    }
}

void PrefabManager::InitPrefab() {
    File(m_EnemyPrefabs, m_EnemyPrefabDict);
    File(m_GoldInGamePrefabs, m_GoldInGamePrefabDict);
    File(m_EffectPrefabs, m_EffectPrefabDict);
}

void PrefabManager::InitIngamePrefab() {
    // Stops at Enemy5 although six enemy paths are loaded; a template beyond it is filed all the
    // same and gets its pool on its first SpawnEnemyPool.
    for (int i = 0; i <= static_cast<int>(EnemyKeys::Enemy5); ++i) {
        std::string_view name = ToString(static_cast<EnemyKeys>(i));
        if (const engine::Template* t = GetEnemyPrefabByName(name)) {
            CreatePool(name, *t, 2);
        }
    }
    for (int i = 0; i < kGoldInGameKeysCount; ++i) {
        std::string_view name = ToString(static_cast<GoldInGameKeys>(i));
        if (const engine::Template* t = GetGoldInGamePrefabByName(name)) {
            CreatePool(name, *t, 5);
        }
    }
    std::string_view effect = ToString(EffectKeys::GoldEffect1);
    if (const engine::Template* t = GetEffectPrefabByName(effect)) {
        CreatePool(effect, *t, 20);
    }
}

void PrefabManager::CreatePool(std::string_view name, const engine::Template& prefab, int amount) {
    SimplePool::Preload(prefab, amount, name);
}

const engine::Template* PrefabManager::GetEnemyPrefabByName(std::string_view name) const {
    return Lookup(m_EnemyPrefabDict, name);
}
const engine::Template* PrefabManager::GetGoldInGamePrefabByName(std::string_view name) const {
    return Lookup(m_GoldInGamePrefabDict, name);
}
const engine::Template* PrefabManager::GetEffectPrefabByName(std::string_view name) const {
    return Lookup(m_EffectPrefabDict, name);
}

engine::GameObject* PrefabManager::SpawnFromTable(const PrefabDict& table, std::string_view name,
                                                  const engine::Vec3& position) {
    // `table` refers to a member map, so entries filed by this call are there for the lookup
    // below.
    EnsureInit();
    // An existing pool is used without consulting the table. Enemies, gold and effects share one
    // set of pool names, so a name must be unique across the three.
    if (SimplePool::IsHasPool(name)) {
        return SpawnPool(name, position);
    }
    const engine::Template* t = Lookup(table, name);
    if (t == nullptr) {
        return nullptr;
    }
    // The pool's first copy is made where it is wanted. Pre-loaded, it would come to life at the origin
    // first, and a seeker's navigation agent would look for the mesh there, inside the corner of walls on
    // some maps, before the spawn moved it.
    CreatePool(name, *t, 0);
    return SpawnPool(name, position);
}

engine::GameObject* PrefabManager::SpawnEnemyPool(std::string_view name, const engine::Vec3& position) {
    return SpawnFromTable(m_EnemyPrefabDict, name, position);
}
engine::GameObject* PrefabManager::SpawnGoldInGamePool(std::string_view name, const engine::Vec3& position) {
    return SpawnFromTable(m_GoldInGamePrefabDict, name, position);
}
engine::GameObject* PrefabManager::SpawnEffectPrefabPool(std::string_view name,
                                                         const engine::Vec3& position) {
    return SpawnFromTable(m_EffectPrefabDict, name, position);
}

engine::GameObject* PrefabManager::SpawnPool(std::string_view name, const engine::Vec3& position) {
    if (!SimplePool::IsHasPool(name)) {
        return nullptr;
    }
    return SimplePool::Spawn(name, position, kNoRotation);
}

engine::GameObject* PrefabManager::SpawnUnpooled(const std::vector<engine::Template>& prefabs, int index,
                                                 const engine::Vec3& position) {
    if (index < 0 || index >= static_cast<int>(prefabs.size()) || !prefabs[static_cast<std::size_t>(index)]) {
        engine::LogWarning("PrefabManager: no character template at position " + std::to_string(index));
        return nullptr;
    }
    return engine::Instantiate(prefabs[static_cast<std::size_t>(index)], position, kNoRotation);
}

engine::GameObject* PrefabManager::SpawnCharacter(const engine::Vec3& position, int index) {
    EnsureInit();
    return SpawnUnpooled(m_CharPrefabs, index, position);
}

engine::GameObject* PrefabManager::SpawnMiniCharacterStudio(const engine::Vec3& position, int index) {
    EnsureInit();
    // An identifier of 0 becomes −1 here and is turned away with a warning by the range check in
    // SpawnUnpooled.
    return SpawnUnpooled(m_MiniCharPrefabs, index - 1, position);
}

void PrefabManager::DespawnPool(engine::GameObject* object) {
    SimplePool::Despawn(object);
}

}  // namespace game
