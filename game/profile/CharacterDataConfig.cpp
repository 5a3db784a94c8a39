/*
 * Fills a whole catalogue entry in one call, storing the values as given, with no range check on
 * ids, prices or counts.
 */
#include "game/profile/CharacterDataConfig.h"

#include <utility>

namespace game {

void CharacterDataConfig::Init(std::int32_t id, std::string name, float runSpeed, BigNumber price,
                               std::int32_t adsCheck, std::int32_t adsNumber) {
    m_Id = id;
    m_Name = std::move(name);
    m_RunSpeed = runSpeed;
    m_Price = price;
    m_AdsCheck = adsCheck;
    m_AdsNumber = adsNumber;
}

}  // namespace game
