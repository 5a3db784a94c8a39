#include "game/core/EventManager.h"

namespace game {

EventManager::Table& EventManager::EventDictionary() {
    static Table* table = new Table();
    return *table;
}

Listener EventManager::AddListener(GameEvent event, Listener listener) {
    EventDictionary().Add(event, listener, /*unique=*/false);
    return listener;
}

void EventManager::RemoveListener(GameEvent event, Listener listener) {
    EventDictionary().Remove(event, listener);
}

void EventManager::CallEvent(GameEvent event) {
    EventDictionary().Dispatch(event);
}

}  // namespace game
