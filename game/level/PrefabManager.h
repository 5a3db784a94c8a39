#pragma once
// The game's object templates, filed by name, and the pools made from them. At creation it takes the
// templates registered under the resource paths below, then pre-fills the level's pools (the start-up
// budget): Enemy1…Enemy5 two copies each, the three gold kinds five each, GoldEffect1 twenty.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Resources.h"
#include "game/core/Singleton.h"

namespace game {

class PrefabManager : public Singleton<PrefabManager> {
  public:
    using PrefabDict = std::map<std::string, engine::Template, std::less<>>;

    // Resource paths the arrays are filled from. Character arrays keep one slot per character identifier
    // (position = identifier − 1), empty where nothing is registered; the others list what exists.
    static std::string CharPrefabPath(int id);      // "Characters/Character<id>", id 1…13
    static std::string MiniCharPrefabPath(int id);  // "Characters/Mini<id>"
    static std::string EnemyPrefabPath(int n);      // "Enemies/Enemy<n>", n 1…6
    static constexpr int kCharacterCount = 13;
    static constexpr int kEnemyPrefabCount = 6;
    static constexpr std::string_view kGoldInGamePrefabPaths[] = {
        "Pickups/GoldInGame1", "Pickups/GoldInGame5", "Pickups/GoldInGame10"};
    static constexpr std::string_view kEffectPrefabPaths[] = {"Effects/GoldEffect1"};

    void Awake() override;
    // Fills the tables and pools now if that has not happened yet (a manager created while a template or
    // scene is being built wakes only once the build is over; spawns asked of it before then still work).
    void EnsureInit();

    // Copies the templates from the resource registry into the arrays (what Awake does first).
    void LoadPrefabArrays();
    // Files the arrays' templates by object name; a second template of a name already filed is skipped.
    void InitPrefab();
    // Pre-fills the pools in the fixed order; names without a template make no pool.
    void InitIngamePrefab();

    void CreatePool(std::string_view name, const engine::Template& prefab, int amount);

    // The template of that name from its table, or nullptr.
    const engine::Template* GetEnemyPrefabByName(std::string_view name) const;
    const engine::Template* GetGoldInGamePrefabByName(std::string_view name) const;
    const engine::Template* GetEffectPrefabByName(std::string_view name) const;

    // A copy from the pool `name` at `position`, no rotation. Without such a pool, the template is looked up
    // in the matching table and a pool of one copy is made; nullptr when there is no template either.
    engine::GameObject* SpawnEnemyPool(std::string_view name, const engine::Vec3& position);
    engine::GameObject* SpawnGoldInGamePool(std::string_view name, const engine::Vec3& position);
    engine::GameObject* SpawnEffectPrefabPool(std::string_view name, const engine::Vec3& position);
    // A copy from an existing pool, or nullptr when there is no pool `name`.
    engine::GameObject* SpawnPool(std::string_view name, const engine::Vec3& position);

    // A new, unpooled hider from m_CharPrefabs[index] (callers pass the character identifier − 1).
    engine::GameObject* SpawnCharacter(const engine::Vec3& position, int index);
    // A new, unpooled shop preview from m_MiniCharPrefabs[index − 1] (callers pass the identifier itself).
    engine::GameObject* SpawnMiniCharacterStudio(const engine::Vec3& position, int index);

    // Returns an object to its pool (SimplePool::Despawn); needs no manager instance.
    static void DespawnPool(engine::GameObject* object);

    std::vector<engine::Template> m_CharPrefabs;
    std::vector<engine::Template> m_MiniCharPrefabs;
    std::vector<engine::Template> m_EnemyPrefabs;
    std::vector<engine::Template> m_GoldInGamePrefabs;
    std::vector<engine::Template> m_EffectPrefabs;
    PrefabDict m_EnemyPrefabDict;
    PrefabDict m_GoldInGamePrefabDict;
    PrefabDict m_EffectPrefabDict;

  private:
    engine::GameObject* SpawnFromTable(const PrefabDict& table, std::string_view name,
                                       const engine::Vec3& position);
    bool m_Initialized = false;
    static engine::GameObject* SpawnUnpooled(const std::vector<engine::Template>& prefabs, int index,
                                             const engine::Vec3& position);
};

}  // namespace game
