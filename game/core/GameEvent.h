#pragma once
// The game's vocabulary of moments. The numbers are fixed: tools and logs refer to events by number.
#include <cstddef>
#include <cstdint>

namespace game {

enum class GameEvent : std::int32_t {
    CHAR_SPOTTED = 0,             // plain: the hider was caught or touched deadly ground
    CHAR_WIN = 1,                 // plain: the hider reached the door
    LEVEL_START = 2,              // plain: play begins (camera arrived, or a retry reloaded the scene)
    LEVEL_END = 3,                // plain: back to the home layout after a reload
    CHAR_CLAIM_KEYKEY = 4,        // int: keys collected so far in this level
    LEVEL_PAUSE = 5,              // bool: paused
    LOAD_OUTFIT_CHARACTER = 6,    // int: character identifier shown in the shop
    UI_CARD_SET_SELECT_CHAR = 7,  // plain: a shop card was chosen
    EQUIP_CHAR = 8,               // int: character identifier equipped
    CLAIM_CHAR = 9,               // int: character identifier unlocked
    CLAIM_GOLD_IN_GAME = 10,      // BigNumber: gold picked up
    SOUND_CHANGE = 11,            // plain
    MUSIC_CHANGE = 12,            // plain
    UPDATE_GOLD_TEXT = 13,        // plain
    ADS_CHARACTER_LOGIC = 14,  // plain: rewarded video paid out, per reward kind (…_LOGIC) or closed (…_ANIM)
    ADS_CHARACTER_2_LOGIC = 15,
    ADS_CHARACTER_2_ANIM = 16,
    ADS_GOLD_1_LOGIC = 17,
    ADS_GOLD_1_ANIM = 18,
    ADS_GOLD_2_LOGIC = 19,
    ADS_GOLD_2_ANIM = 20,
    NOTI_DAILY_TIMEOUT = 21,  // unused on the event buses: the daily timer talks on the text-keyed bus
    NOTI_DAILY_RUNNING = 22,
};

// Number of GameEvent values (0 … kGameEventCount − 1).
inline constexpr std::size_t kGameEventCount = 23;

}  // namespace game
