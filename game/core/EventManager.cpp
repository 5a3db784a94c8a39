/*
 * Forwards to one table held by a static pointer, so no destructor runs at exit; because
 * duplicates are accepted, each AddListener needs its own RemoveListener to end it.
 */
#include "game/core/EventManager.h"

namespace game {

EventManager::Table& EventManager::EventDictionary() {
    static Table* table = new Table();
    return *table;
}

Listener EventManager::AddListener(PlainEvent event, Listener listener) {
    EventDictionary().Add(event.event(), listener, /*unique=*/false);
    return listener;
}

void EventManager::RemoveListener(PlainEvent event, Listener listener) {
    EventDictionary().Remove(event.event(), listener);
}

void EventManager::CallEvent(PlainEvent event) {
    EventDictionary().Dispatch(event.event());
}

}  // namespace game
