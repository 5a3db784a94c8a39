#pragma once
// The argument buses: one independent GameEvent bus per argument type T (the game uses int, bool and
// BigNumber). Each event travels on the bus of its payload type only (BusEvent checks it when the call is
// compiled), so a raise on one bus never reaches another, nor the plain bus. Unlike the plain bus, a listener
// is held at most once per event.
#include "game/core/BusEvent.h"
#include "game/core/Listener.h"
#include "game/core/ListenerTable.h"

namespace game {

template <class T>
class EventManagerWithParam {
  public:
    using Listener = ListenerWith<T>;
    using Table = detail::ListenerTable<Listener>;

    // This argument type's process-wide table, created empty on first use and never destroyed.
    static Table& EventDictionaryWithParam() {
        static Table* table = new Table();
        return *table;
    }

    // Appends the listener unless an equal one is already in the event's list.
    static void AddListener(BusEvent<T> event, Listener listener) {
        EventDictionaryWithParam().Add(event.event(), listener, /*unique=*/true);
    }
    // Removes the first equal listener; nothing happens when there is none.
    static void RemoveListener(BusEvent<T> event, Listener listener) {
        EventDictionaryWithParam().Remove(event.event(), listener);
    }
    // Runs the event's listeners in order, passing each the same value.
    static void CallEvent(BusEvent<T> event, T value) {
        EventDictionaryWithParam().Dispatch(event.event(), value);
    }
};

}  // namespace game
