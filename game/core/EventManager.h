#pragma once
// The plain game-wide bus: GameEvent → listeners that take no argument. It takes only the events that carry
// nothing (PlainEvent). Process-wide and never cleared by the
// game; a subscription ends only when its owner removes it (StopListenToEvent).
#include "game/core/BusEvent.h"
#include "game/core/Listener.h"
#include "game/core/ListenerTable.h"

namespace game {

class EventManager {
  public:
    using Table = detail::ListenerTable<Listener>;

    // The process-wide table, created empty on first use and never destroyed (so a component removing its
    // listeners while the process shuts down still finds it).
    static Table& EventDictionary();

    // Appends the listener, even when an equal one is already there (it then runs twice per raise); returns
    // it.
    static Listener AddListener(PlainEvent event, Listener listener);
    // Removes the first equal listener; nothing happens when there is none.
    static void RemoveListener(PlainEvent event, Listener listener);
    // Runs the event's listeners in the order they were added (see ListenerTable::Dispatch for re-entrancy).
    static void CallEvent(PlainEvent event);
};

}  // namespace game
