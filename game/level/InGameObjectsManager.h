#pragma once
// The level world of the loaded play scene: loads the current level's map and keeps track of everything the
// level spawned (hider, seekers, gold, coin flights) so that all of it can be removed before the next scene
// change.
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "game/core/Singleton.h"
#include "game/level/GoldInGame.h"
#include "game/level/IEffectFlyer.h"
#include "game/level/InGameObject.h"
#include "game/level/MapController.h"
#include "game/level/MapType.h"

namespace game {

class InGameObjectsManager : public Singleton<InGameObjectsManager> {
  public:
    // The hider of the current map (its Character).
    engine::Ref<InGameObject> m_Char;
    // Seekers spawned in this level (their Enemy components).
    std::vector<engine::Ref<InGameObject>> m_Enemies;
    // Gold pick-ups still lying in the level.
    std::vector<engine::Ref<GoldInGame>> m_GoldInGames;
    // Coin flights of the win and shop popups: components that implement IEffectFlyer.
    std::vector<engine::Ref<engine::Component>> m_IEffectFlyer;
    engine::Ref<MapController> m_Map;
    // The level whose map was loaded last (0 before any, and for the day's level): the one being played,
    // whatever the profile has moved on to since.
    int m_LoadedLevel = 0;
    // The map loaded last is the day's level.
    bool m_LoadedDaily = false;

    // The caption of the day's level.
    static constexpr std::string_view kDailyCaption = "DAILY";

    // Loads and sets up the profile's current level: the map at the origin, keys and door, the hider, the
    // navigation mesh, then the caption ("LEVEL" and the number, or "BONUS") and the map kind. A map that is
    // missing or broken is logged and the level before it is set up instead (down to level 1), so the home
    // screen can still be played; the profile's level stays as it was. LevelLinks::OnMapLoaded tells which.
    // While the day's level is played (LevelLinks::DailyRules), its map instead, captioned "DAILY"; should
    // it not be playable, the day's level ends and the profile's level is loaded.
    void LoadMap();
    // The map under DailyMapResourcePath(), set up the same way; false (nothing loaded) when it cannot be
    // played.
    bool LoadDailyMap();
    // The same for a given level, whatever the profile says (the map preview and the level tools).
    void LoadMap(int level);
    // The map has a spawn point for the hider and a door.
    static bool IsPlayable(const MapController* map);
    // The cheat panel's level jump: removes seekers, gold, hider and map, stores the level, loads its map.
    // Leaves the flyers, the caption and the map kind alone.
    void LoadMapCheat(int _level);
    // EQUIP_CHAR: the hider again at spawn point 0, of the character the profile now selects.
    void SpawnChar(int _id);
    // CHAR_CLAIM_KEYKEY: the next key, or the door.
    void SpawnKey(int _value);
    void DestroyAllInGameObjects();
    void RemoveGoldInGames();
    void RemoveEnemies();
    void RemoveEffectFlyer();
    void DestroyMap();
    void DestroyChar();

    // A flyer to remove with the level's objects (the popups add theirs).
    void AddEffectFlyer(engine::Component& flyer);
    // A flyer back in its pool leaves the list (every listing of it).
    void ForgetEffectFlyer(const engine::Component& flyer);
    // A pick-up has finished rising: off the list.
    void RemoveGoldInGame(const GoldInGame* gold);
    // The kind of the loaded map (KEY when there is none).
    MapType LoadedMapType() const;
    // "LEVEL7", or "BONUS" for a bonus map whatever its number.
    static std::string Caption(MapType type, int level);
    // The caption of the map loaded last: "DAILY" for the day's level, else Caption of its kind and level.
    std::string LoadedCaption() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void StartListenToEvent();
    void StopListenToEvent();

  private:
    // The map of `requested`, or of the nearest level below it that can be played (`shown`; 0 and nullptr
    // when none can).
    MapController* CreatePlayableMap(int requested, int& shown);
    // The map under a resource key created at the origin, or nullptr (logged) when there is none.
    MapController* CreateMap(const std::string& key);
    // A map that cannot be played goes again, with whatever pick-ups its gold spawn points placed.
    void DropMap(MapController* map);
    // Sets up the loaded map and tells the HUD its caption.
    void Present(MapController& map, const std::string& caption);
};

}  // namespace game
