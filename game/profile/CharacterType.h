#pragma once
// The character identifiers. The catalogue's "ID" values are these numbers, and every per-character list
// (shop cards, preview models, hider templates) is indexed by identifier − 1.
#include <cstdint>

namespace game {

enum class CharacterType : std::int32_t {
    BLUEBOY = 1,  // every new profile starts with this one
    STREETBOY = 2,
    GREENBOY = 3,
    BUSINESSMAN = 4,
    FIREMAN = 5,
    ASTRONAUS = 6,
    CLOWN = 7,
    WIZARD = 8,
    SUPERBOY = 9,
    BATBOY = 10,
    VIKING = 11,
    MOHAWKBOY = 12,
    COWBOY = 13,
};

// Number of CharacterType values; the game is built for a catalogue of exactly this many entries.
inline constexpr int kCharacterTypeCount = 13;

}  // namespace game
