#pragma once
// One catalogue entry: what a character is called, how fast it runs and what it costs.
#include <cstdint>
#include <string>

#include "game/core/BigNumber.h"

namespace game {

class CharacterDataConfig {
  public:
    // Character id (a CharacterType value).
    std::int32_t m_Id = 0;
    // Display name.
    std::string m_Name;
    // Run speed in world units per second; copied into the profile's records, read by nothing else.
    float m_RunSpeed = 0;
    // Price in gold, in normal form.
    BigNumber m_Price;
    // 1: unlocked by rewarded videos; any other value: bought with gold.
    std::int32_t m_AdsCheck = 0;
    // Rewarded videos needed to unlock a video character.
    std::int32_t m_AdsNumber = 0;

    void Init(std::int32_t id, std::string name, float runSpeed, BigNumber price, std::int32_t adsCheck,
              std::int32_t adsNumber);

    // A video character (m_AdsCheck = 1).
    bool CheckAds() const { return m_AdsCheck == 1; }
};

}  // namespace game
