#pragma once
// The game's vocabulary of moments. The numbers are fixed: tools and logs refer to events by number. Beside
// each, what its value means; the value's type is in kEventPayloads below.
#include <cstddef>
#include <cstdint>

namespace game {

enum class GameEvent : std::int32_t {
    CHAR_SPOTTED = 0,             // the hider was caught or touched deadly ground
    CHAR_WIN = 1,                 // the hider reached the door
    LEVEL_START = 2,              // play begins (camera arrived, or a retry reloaded the scene)
    LEVEL_END = 3,                // back to the home layout after a reload
    CHAR_CLAIM_KEYKEY = 4,        // keys collected so far in this level
    LEVEL_PAUSE = 5,              // paused
    LOAD_OUTFIT_CHARACTER = 6,    // character identifier shown in the shop
    UI_CARD_SET_SELECT_CHAR = 7,  // a shop card was chosen
    EQUIP_CHAR = 8,               // character identifier equipped
    CLAIM_CHAR = 9,               // character identifier unlocked
    CLAIM_GOLD_IN_GAME = 10,      // gold picked up
    SOUND_CHANGE = 11,
    MUSIC_CHANGE = 12,
    UPDATE_GOLD_TEXT = 13,
    ADS_CHARACTER_LOGIC = 14,  // rewarded video paid out, per reward kind (…_LOGIC) or closed (…_ANIM)
    ADS_CHARACTER_2_LOGIC = 15,
    ADS_CHARACTER_2_ANIM = 16,
    ADS_GOLD_1_LOGIC = 17,
    ADS_GOLD_1_ANIM = 18,
    ADS_GOLD_2_LOGIC = 19,
    ADS_GOLD_2_ANIM = 20,
    NOTI_DAILY_TIMEOUT = 21,  // on no event bus: the daily timer talks on the text-keyed bus
    NOTI_DAILY_RUNNING = 22,
};

// Number of GameEvent values (0 … kGameEventCount − 1).
inline constexpr std::size_t kGameEventCount = 23;

// What an event carries, and so the one bus it travels on: the plain bus (Plain) or the argument bus of
// int, bool or BigNumber (Gold). NoBus events are raised on none.
enum class EventPayload : std::uint8_t { Plain, Int, Bool, Gold, NoBus };

struct EventPayloadEntry {
    GameEvent event;
    EventPayload payload;
};

// Every event's payload, once. The buses check it when they are compiled (BusEvent).
inline constexpr EventPayloadEntry kEventPayloads[] = {
    {GameEvent::CHAR_SPOTTED, EventPayload::Plain},
    {GameEvent::CHAR_WIN, EventPayload::Plain},
    {GameEvent::LEVEL_START, EventPayload::Plain},
    {GameEvent::LEVEL_END, EventPayload::Plain},
    {GameEvent::CHAR_CLAIM_KEYKEY, EventPayload::Int},
    {GameEvent::LEVEL_PAUSE, EventPayload::Bool},
    {GameEvent::LOAD_OUTFIT_CHARACTER, EventPayload::Int},
    {GameEvent::UI_CARD_SET_SELECT_CHAR, EventPayload::Plain},
    {GameEvent::EQUIP_CHAR, EventPayload::Int},
    {GameEvent::CLAIM_CHAR, EventPayload::Int},
    {GameEvent::CLAIM_GOLD_IN_GAME, EventPayload::Gold},
    {GameEvent::SOUND_CHANGE, EventPayload::Plain},
    {GameEvent::MUSIC_CHANGE, EventPayload::Plain},
    {GameEvent::UPDATE_GOLD_TEXT, EventPayload::Plain},
    {GameEvent::ADS_CHARACTER_LOGIC, EventPayload::Plain},
    {GameEvent::ADS_CHARACTER_2_LOGIC, EventPayload::Plain},
    {GameEvent::ADS_CHARACTER_2_ANIM, EventPayload::Plain},
    {GameEvent::ADS_GOLD_1_LOGIC, EventPayload::Plain},
    {GameEvent::ADS_GOLD_1_ANIM, EventPayload::Plain},
    {GameEvent::ADS_GOLD_2_LOGIC, EventPayload::Plain},
    {GameEvent::ADS_GOLD_2_ANIM, EventPayload::Plain},
    {GameEvent::NOTI_DAILY_TIMEOUT, EventPayload::NoBus},
    {GameEvent::NOTI_DAILY_RUNNING, EventPayload::NoBus},
};

// The payload of an event; NoBus for a value outside the enumeration.
constexpr EventPayload PayloadOf(GameEvent event) {
    for (const EventPayloadEntry& entry : kEventPayloads) {
        if (entry.event == event) {
            return entry.payload;
        }
    }
    return EventPayload::NoBus;
}

namespace detail {
// Each event in the table once, in number order: a new event cannot be left out.
constexpr bool PayloadTableIsComplete() {
    std::size_t n = 0;
    for (const EventPayloadEntry& entry : kEventPayloads) {
        if (static_cast<std::size_t>(entry.event) != n++) {
            return false;
        }
    }
    return n == kGameEventCount;
}
static_assert(PayloadTableIsComplete(), "kEventPayloads must list every GameEvent once, in number order");
}  // namespace detail

}  // namespace game
