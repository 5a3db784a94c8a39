/*
 * Turns a level number, or the day's level, into a map in the scene and later takes it and its
 * spawned objects away again. A normal load creates the map, tests it with IsPlayable, stores it
 * in m_Map and only then lets Present set it up and announce it. Spawned objects sit in lists of
 * references that may have gone empty, so each use goes through Get() and a null test. Between
 * enabling and disabling, two events drive SpawnKey and SpawnChar on the stored map.
 */
#include "game/level/InGameObjectsManager.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/runtime/Resources.h"
#include "game/core/EventManagerWithParam.h"
#include "game/level/LevelLinks.h"
#include "game/level/MapKeys.h"
#include "game/level/PoolMember.h"

namespace game {

MapController* InGameObjectsManager::CreateMap(const std::string& key) {
    const engine::Template* t = engine::Resources::Load(key);
    if (t == nullptr) {
        engine::LogError("LoadMap: there is no map at " + key);
        return nullptr;
    }
    engine::GameObject* root = engine::Instantiate(*t, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    MapController* map = root != nullptr ? root->GetComponent<MapController>() : nullptr;
    if (map == nullptr) {
        engine::LogError("LoadMap: " + key + " has no MapController");
    }
    return map;
}

void InGameObjectsManager::LoadMap() {
    if (LevelLinks::DailyRules() > 0) {
        if (LoadDailyMap()) {
            return;
        }
        engine::LogError("LoadMap: the day's level cannot be played; the profile's level instead");
        // Ended before the fallback loads, so that the profile's rules, not the day's, apply while
        // its map is set up.
        LevelLinks::EndDaily();
    }
    LoadMap(LevelLinks::Level());
}

// A map that was missing or could not be read is built as an empty controller: without a spawn point for
// the hider and a door there is nothing to play.
bool InGameObjectsManager::IsPlayable(const MapController* map) {
    // The order of the tests matters: front() on an empty vector is undefined, so emptiness is
    // ruled out first. A first spawn point whose reference is empty fails as well.
    return map != nullptr && !map->m_SpawnPoints.empty() && map->m_SpawnPoints.front() && map->m_Door;
}

void InGameObjectsManager::DropMap(MapController* map) {
    if (map != nullptr) {
        // Gold spawn points act as soon as a map is created, so even a rejected map may have
        // listed pick-ups. They return to their pool before the map is destroyed. The whole list
        // is emptied, not just this map's share.
        RemoveGoldInGames();
        engine::DestroyImmediate(&map->gameObject());
    }
}

// With 7 requested and maps 7 and 6 unplayable, the loop drops both and returns map 5 with `shown`
// at 5. A request below 1 tries nothing and ends with nullptr.
MapController* InGameObjectsManager::CreatePlayableMap(int requested, int& shown) {
    // The level asked for, else the ones before it down to level 1: the player stays at a home screen that
    // can be played instead of an empty level that cannot be finished.
    for (shown = requested; shown >= 1; --shown) {
        MapController* map = CreateMap(MapResourcePath(shown));
        if (IsPlayable(map)) {
            return map;
        }
        DropMap(map);
        engine::LogError("LoadMap: level " + std::to_string(shown) +
                         " cannot be played: its map is missing or broken");
    }
    // Needed for a negative request, which would otherwise leave `shown` negative; callers test it
    // against 0.
    shown = 0;
    return nullptr;
}

void InGameObjectsManager::LoadMap(int n) {
    int shown = 0;
    MapController* map = CreatePlayableMap(n, shown);
    m_Map = map;
    // Requested 7 and shown 5 gives 5; when nothing could be played, the requested 7 is kept.
    // These fields are set before OnMapLoaded runs, so a handler that asks for LoadedCaption gets
    // the new state.
    m_LoadedLevel = shown > 0 ? shown : n;
    m_LoadedDaily = false;
    if (LevelLinks::OnMapLoaded) {
        LevelLinks::OnMapLoaded(n, shown);
    }
    if (map == nullptr) {
        engine::LogError("LoadMap: no level up to " + std::to_string(n) + " can be played");
        return;
    }
    if (shown != n) {
        engine::LogWarning("LoadMap: showing level " + std::to_string(shown) + " instead of level " +
                           std::to_string(n));
    }
    Present(*map, Caption(map->m_MapType, shown));
}

// On failure the loaded-map fields keep their values, leaving the fallback in LoadMap to set them.
// OnMapLoaded is not called on this path.
bool InGameObjectsManager::LoadDailyMap() {
    MapController* map = CreateMap(DailyMapResourcePath());
    if (!IsPlayable(map)) {
        DropMap(map);
        return false;
    }
    m_Map = map;
    m_LoadedLevel = 0;
    m_LoadedDaily = true;
    Present(*map, std::string(kDailyCaption));
    return true;
}

void InGameObjectsManager::Present(MapController& map, const std::string& caption) {
    // Set-up comes first because the caption link promises a finished map, and the log line below
    // reads the map's keys and gold.
    map.SetupMap();
    if (LevelLinks::OnMapCaption) {
        LevelLinks::OnMapCaption(caption, map.m_MapType);
    }
    engine::Log("LoadMap: " + caption + ", " + std::to_string(map.m_Keys.size()) + " keys, " +
                std::to_string(m_GoldInGames.size()) + " gold pick-ups, level gold " +
                map.m_LevelGold.ToString());
}

// Unlike LoadMap, this neither tests IsPlayable nor falls back to a lower level: with no map at
// `_level`, m_Map ends up empty while the level is still stored.
void InGameObjectsManager::LoadMapCheat(int _level) {
    RemoveEnemies();
    RemoveGoldInGames();
    if (MapController* map = m_Map.Get()) {
        if (InGameObject* hider = m_Char.Get()) {
            engine::Destroy(&hider->gameObject());
        }
        // The old navigation surface is switched off by hand, so it is already inactive when the
        // new map bakes its own further down.
        if (engine::NavMeshSurface* surface = map->nav_Surface.Get()) {
            surface->gameObject().SetActive(false);
        }
        engine::Destroy(&map->gameObject());
    }
    // The jump lands on a level of the profile, wherever the player was.
    LevelLinks::EndDaily();
    LevelLinks::StoreLevel(_level);
    m_LoadedLevel = _level;
    m_LoadedDaily = false;
    m_Map = CreateMap(MapResourcePath(_level));
    if (MapController* map = m_Map.Get()) {
        map->BakeNavMesh();
        map->SetupMap();
    }
}

void InGameObjectsManager::SpawnChar(int /*_id*/) {
    if (InGameObject* hider = m_Char.Get()) {
        engine::Destroy(&hider->gameObject());
    }
    // Emptied here so that no reference to the old hider remains, even when there is no map to
    // spawn another.
    m_Char.Reset();
    if (MapController* map = m_Map.Get()) {
        map->SpawnChar();
    }
}

void InGameObjectsManager::SpawnKey(int _value) {
    if (MapController* map = m_Map.Get()) {
        map->SpawnKey(_value);
    }
}

// Pooled objects go back first: gold hangs under its spawn points inside the map and must leave
// before the map is destroyed.
void InGameObjectsManager::DestroyAllInGameObjects() {
    RemoveGoldInGames();
    RemoveEnemies();
    RemoveEffectFlyer();
    DestroyMap();
    DestroyChar();
}

void InGameObjectsManager::RemoveGoldInGames() {
    // Despawning may run code that edits the list; walk a copy.
    std::vector<engine::Ref<GoldInGame>> golds;
    golds.swap(m_GoldInGames);
    for (const auto& g : golds) {
        if (GoldInGame* gold = g.Get()) {
            gold->Despawn();
        }
    }
    // Drops whatever a despawn may have added to the member list while the copy was walked.
    m_GoldInGames.clear();
}

void InGameObjectsManager::RemoveEnemies() {
    std::vector<engine::Ref<InGameObject>> enemies;
    enemies.swap(m_Enemies);
    for (const auto& e : enemies) {
        if (InGameObject* enemy = e.Get()) {
            enemy->Despawn();
        }
    }
    m_Enemies.clear();
}

void InGameObjectsManager::RemoveEffectFlyer() {
    std::vector<engine::Ref<engine::Component>> flyers;
    flyers.swap(m_IEffectFlyer);
    for (const auto& f : flyers) {
        engine::Component* c = f.Get();
        if (c == nullptr) {
            continue;
        }
        // A flyer whose flight ended has returned itself already.
        if (auto* member = c->GetComponent<PoolMember>(); member != nullptr && member->m_InPool) {
            continue;
        }
        // The list holds plain components, so the interface is looked up at run time; one that
        // does not implement it is simply dropped from the list.
        if (auto* flyer = dynamic_cast<IEffectFlyer*>(c)) {
            flyer->Despawn();
        }
    }
    m_IEffectFlyer.clear();
}

void InGameObjectsManager::DestroyMap() {
    if (MapController* map = m_Map.Get()) {
        engine::Destroy(map);
    }
}

void InGameObjectsManager::DestroyChar() {
    if (InGameObject* hider = m_Char.Get()) {
        engine::Destroy(hider);
    }
}

void InGameObjectsManager::AddEffectFlyer(engine::Component& flyer) {
    m_IEffectFlyer.emplace_back(&flyer);
}

void InGameObjectsManager::ForgetEffectFlyer(const engine::Component& flyer) {
    std::erase_if(m_IEffectFlyer, [&flyer](const engine::Ref<engine::Component>& f) { return f.Get() == &flyer; });
}

// Does nothing when the pick-up is not listed, for instance after RemoveGoldInGames has swapped
// the list out. It only edits the list; returning the coin to its pool is the caller's step.
void InGameObjectsManager::RemoveGoldInGame(const GoldInGame* gold) {
    auto it = std::find_if(m_GoldInGames.begin(), m_GoldInGames.end(),
                           [gold](const engine::Ref<GoldInGame>& g) { return g.Get() == gold; });
    if (it != m_GoldInGames.end()) {
        m_GoldInGames.erase(it);
    }
}

MapType InGameObjectsManager::LoadedMapType() const {
    const MapController* map = m_Map.Get();
    return map != nullptr ? map->m_MapType : MapType::KEY;
}

std::string InGameObjectsManager::Caption(MapType type, int level) {
    return type == MapType::BONUS ? std::string("BONUS") : "LEVEL" + std::to_string(level);
}

std::string InGameObjectsManager::LoadedCaption() const {
    // After a load that found no playable map, the kind falls back to KEY, so a request for level
    // 7 still reads "LEVEL7".
    return m_LoadedDaily ? std::string(kDailyCaption) : Caption(LoadedMapType(), m_LoadedLevel);
}

void InGameObjectsManager::OnEnable() {
    StartListenToEvent();
}
void InGameObjectsManager::OnDisable() {
    StopListenToEvent();
}
void InGameObjectsManager::OnDestroy() {
    StopListenToEvent();
}

void InGameObjectsManager::StartListenToEvent() {
    EventManagerWithParam<int>::AddListener(GameEvent::CHAR_CLAIM_KEYKEY,
                                            ListenerWith<int>::Of<&InGameObjectsManager::SpawnKey>(this));
    EventManagerWithParam<int>::AddListener(GameEvent::EQUIP_CHAR,
                                            ListenerWith<int>::Of<&InGameObjectsManager::SpawnChar>(this));
}

// Listeners are matched by method and object, so each one added in StartListenToEvent needs its
// counterpart here; one left behind would keep pointing at this object after it is destroyed.
void InGameObjectsManager::StopListenToEvent() {
    EventManagerWithParam<int>::RemoveListener(GameEvent::CHAR_CLAIM_KEYKEY,
                                               ListenerWith<int>::Of<&InGameObjectsManager::SpawnKey>(this));
    EventManagerWithParam<int>::RemoveListener(GameEvent::EQUIP_CHAR,
                                               ListenerWith<int>::Of<&InGameObjectsManager::SpawnChar>(this));
}

}  // namespace game
