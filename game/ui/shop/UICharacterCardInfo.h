#pragma once
// One shop card's data, built from the catalogue entry of a character.
#include <cstdint>
#include <string>

namespace game {

struct UICharacterCardInfo {
    std::int32_t m_Id = 0;
    std::string m_Name;
    // The price as the gold text shows it ("500", "1.5K").
    std::string m_Price;
    // Videos needed to unlock a video character.
    std::int32_t m_AdsNumber = 0;
};

}  // namespace game
