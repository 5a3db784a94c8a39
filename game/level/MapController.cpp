/*
 * Sets a map up and paces what appears in it. Set-up resets the keys, spawns the hider and bakes
 * the navigation mesh; seekers wait for LEVEL_START, which is heard while the component is
 * enabled.
 */
#include "game/level/MapController.h"

#include "engine/runtime/Log.h"
#include "game/core/EventManager.h"

namespace game {

void MapController::SetupMap() {
    SetupKeysAndDoor();
    SpawnChar();
    BakeNavMesh();
}

void MapController::SetupKeysAndDoor() {
    for (const auto& key : m_Keys) {
        if (KeyKey* k = key.Get()) {
            k->SetActive(false);
        }
    }
    if (Door* door = m_Door.Get()) {
        door->SetActive(false);
    }
    // The count is static and outlives a map, so without this the first key touched would announce
    // a number left from the level before.
    KeyKey::m_KeyNo = 0;
    SpawnKey(0);
}

void MapController::SpawnKey(int _value) {
    // A map without keys shows its door at once, as 0 >= 0; with three keys the door comes at 3.
    if (_value >= static_cast<int>(m_Keys.size())) {
        if (Door* door = m_Door.Get()) {
            door->SetActive(true);
        }
        return;
    }
    if (_value < 0) {
        return;
    }
    if (KeyKey* k = m_Keys[static_cast<std::size_t>(_value)].Get()) {
        k->SetActive(true);
    }
}

void MapController::SpawnChar() {
    if (m_SpawnPoints.empty() || !m_SpawnPoints[0]) {
        engine::LogError("MapController: " + gameObject().name() + " has no hider spawn point");
        return;
    }
    m_SpawnPoints[0]->Spawn();
}

void MapController::SpawnEnemies() {
    for (std::size_t i = 1; i < m_SpawnPoints.size(); ++i) {
        if (SpawnPoint* p = m_SpawnPoints[i].Get()) {
            p->Spawn();
        }
    }
}

void MapController::BakeNavMesh() {
    if (engine::NavMeshSurface* surface = nav_Surface.Get()) {
        surface->BuildNavMesh();
    }
}

void MapController::OnEnable() {
    StartListenToEvent();
}
void MapController::OnDisable() {
    StopListenToEvent();
}
// The listener is bound to this object, so it has to be off the list before the object goes.
void MapController::OnDestroy() {
    StopListenToEvent();
}

void MapController::StartListenToEvent() {
    EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&MapController::SpawnEnemies>(this));
}

void MapController::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::LEVEL_START, Listener::Of<&MapController::SpawnEnemies>(this));
}

}  // namespace game
