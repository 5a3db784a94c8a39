#pragma once
// An event as a bus takes it: made from a GameEvent at compile time, and only when the event's payload in
// kEventPayloads is the bus's argument type T (void for the plain bus). A wrong pairing — gold raised with a
// bool, a pause raised with an int, a payload event on the plain bus — stops the build at the call.
#include "game/core/GameEvent.h"

namespace game {

class BigNumber;

namespace detail {
template <class T>
inline constexpr EventPayload kPayloadOfType = EventPayload::NoBus;
template <>
inline constexpr EventPayload kPayloadOfType<void> = EventPayload::Plain;
template <>
inline constexpr EventPayload kPayloadOfType<int> = EventPayload::Int;
template <>
inline constexpr EventPayload kPayloadOfType<bool> = EventPayload::Bool;
template <>
inline constexpr EventPayload kPayloadOfType<BigNumber> = EventPayload::Gold;

// Not constexpr on purpose: reaching it while the compiler builds a BusEvent is the error, and its name is
// what the message shows.
inline void ThisEventCarriesAnotherPayload() {}
}  // namespace detail

template <class T>
class BusEvent {
    static_assert(detail::kPayloadOfType<T> != EventPayload::NoBus, "no GameEvent carries this type");

  public:
    // Implicit, so that callers write the GameEvent itself.
    consteval BusEvent(GameEvent event) : event_(event) {  // NOLINT(google-explicit-constructor)
        if (PayloadOf(event) != detail::kPayloadOfType<T>) {
            detail::ThisEventCarriesAnotherPayload();
        }
    }
    constexpr GameEvent event() const { return event_; }
    constexpr operator GameEvent() const { return event_; }  // NOLINT(google-explicit-constructor)

  private:
    GameEvent event_;
};

// The events of the plain bus.
using PlainEvent = BusEvent<void>;

}  // namespace game
