#pragma once
// The component on a map's root: its kind, keys, door, reward and spawn points, and its set-up (keys and
// door, the hider, the navigation mesh). Seekers appear when the level starts.
#include <string>
#include <vector>

#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "game/core/BigNumber.h"
#include "game/level/Door.h"
#include "game/level/KeyKey.h"
#include "game/level/MapType.h"
#include "game/level/SpawnPoint.h"

namespace game {

class MapController : public engine::Component {
  public:
    MapType m_MapType = MapType::KEY;
    // In the order the player collects them.
    std::vector<engine::Ref<KeyKey>> m_Keys;
    engine::Ref<Door> m_Door;
    // Fixed reward of the level, credited on a win.
    BigNumber m_LevelGold;
    // Position 0: the hider's spawn point; 1 and up: the seekers'.
    std::vector<engine::Ref<SpawnPoint>> m_SpawnPoints;
    // The map's rectangle on the ground, world x and z (walls at its rim included); empty when unknown.
    engine::Vec2 m_BoundsMin{0, 0};
    engine::Vec2 m_BoundsMax{0, 0};
    // The dangers of this map by name ("Enemy1", "water", "ball"…), read from its content when it is built.
    std::vector<std::string> m_Dangers;
    // The walkable surface baked at set-up.
    engine::Ref<engine::NavMeshSurface> nav_Surface;

    // Keys and door, then the hider, then the navigation mesh.
    void SetupMap();
    // Hides every key and the door, restarts the key count and shows key 0 (or the door).
    void SetupKeysAndDoor();
    // Shows key `_value`, or the door once `_value` reaches the number of keys.
    void SpawnKey(int _value);
    void SpawnChar();
    // LEVEL_START: a seeker from every spawn point after the first, in order.
    void SpawnEnemies();
    // Bakes nav_Surface (when there is one).
    void BakeNavMesh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void StartListenToEvent();
    void StopListenToEvent();
};

}  // namespace game
