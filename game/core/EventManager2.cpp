/*
 * Keeps a vector of names, searched linearly, each with a shared immutable list of listeners.
 * Subscribing and unsubscribing copy that list, change the copy and swap it in. Subscribing and
 * raising may search the scenes for the bus, while unsubscribing relies on the reference they
 * cached.
 */
#include "game/core/EventManager2.h"

#include <algorithm>

#include "engine/runtime/Find.h"
#include "engine/runtime/Log.h"

namespace game {

EventManager2* EventManager2::instance() {
    if (EventManager2* bus = eventManager.Get()) {
        return bus;
    }
    eventManager = engine::FindObjectOfType<EventManager2>();
    EventManager2* bus = eventManager.Get();
    if (bus != nullptr) {
        bus->Init();
    }
    return bus;
}

// The flag makes repeated calls harmless: a table that already holds subscriptions is not emptied
// again.
void EventManager2::Init() {
    if (!initialized_) {
        eventDictionary.clear();
        initialized_ = true;
    }
}

EventManager2::Entry* EventManager2::Find(std::string_view name) {
    for (Entry& e : eventDictionary) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

void EventManager2::StartListening(std::string_view name, Listener listener) {
    EventManager2* bus = instance();
    if (bus == nullptr) {
        engine::LogWarning("EventManager2 missing: cannot listen to " + std::string(name));
        return;
    }
    if (Entry* entry = bus->Find(name)) {
        auto grown = std::make_shared<std::vector<Listener>>(*entry->callback);
        grown->push_back(listener);
        entry->callback = std::move(grown);
        return;
    }
    bus->eventDictionary.push_back(
        Entry{std::string(name), std::make_shared<const std::vector<Listener>>(1, listener)});
}

void EventManager2::StopListening(std::string_view name, Listener listener) {
    EventManager2* bus = eventManager.Get();
    if (bus == nullptr) {
        return;
    }
    Entry* entry = bus->Find(name);
    if (entry == nullptr) {
        return;
    }
    const std::vector<Listener>& current = *entry->callback;
    const auto last = std::find(current.rbegin(), current.rend(), listener);
    if (last == current.rend()) {
        return;
    }
    auto shrunk = std::make_shared<std::vector<Listener>>(current);
    // The distance to rend is the match's index plus one. Removing A from A, B, A matches index 2:
    // the distance is 3, less 1 gives 2, so the first A stays. A list left empty keeps its entry.
    shrunk->erase(shrunk->begin() + (std::distance(last, current.rend()) - 1));
    entry->callback = std::move(shrunk);
}

void EventManager2::TriggerEvent(std::string_view name) {
    EventManager2* bus = instance();
    if (bus == nullptr) {
        return;
    }
    // This pointer must not be used once listeners run: one that subscribes to a new name can
    // reallocate the vector it points into.
    const Entry* entry = bus->Find(name);
    if (entry == nullptr) {
        return;
    }
    // Holding the list keeps it alive even if a listener changes the subscriptions or destroys the bus.
    const Callback callback = entry->callback;
    for (const Listener& listener : *callback) {
        listener();
    }
}

}  // namespace game
