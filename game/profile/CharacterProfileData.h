#pragma once
// The profile's record of one character that is owned, or being unlocked by rewarded videos. A gold
// character is owned as soon as its record exists; a video character once m_AdsNumber has reached the
// catalogue's count (PlayerProfile::IsOwned).
#include <cstdint>
#include <optional>
#include <string>

#include "game/profile/CharacterType.h"

namespace game {

class CharacterProfileData {
  public:
    CharacterType m_Cid{};
    // Copy of the catalogue name, refreshed at every load; unset (stored as null) until the first Load.
    std::optional<std::string> m_Name;
    // Copy of the catalogue run speed, refreshed at every load; nothing reads it.
    float m_RunSpeed = 0;
    // Rewarded videos watched toward this character.
    std::int32_t m_AdsNumber = 0;

    void Init(CharacterType id);
    // Copies the name and run speed of the catalogue entry of m_Cid (left as they are when there is none).
    void Load();
    // Counts n more videos watched and saves the profile at once.
    void ClaimByAds(std::int32_t n);
};

}  // namespace game
