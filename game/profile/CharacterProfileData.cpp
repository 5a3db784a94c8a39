/*
 * Fills a character's record and counts its videos; m_Cid must be set before Load, which looks up
 * the catalogue entry by it.
 */
#include "game/profile/CharacterProfileData.h"

#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"

namespace game {

void CharacterProfileData::Init(CharacterType id) {
    m_Cid = id;
    m_AdsNumber = 0;
}

void CharacterProfileData::Load() {
    GameData* data = GameData::Instance();
    const CharacterDataConfig* entry = data != nullptr ? data->GetCharacterDataConfig(m_Cid) : nullptr;
    if (entry == nullptr) {
        return;
    }
    m_Name = entry->m_Name;
    m_RunSpeed = entry->m_RunSpeed;
}

void CharacterProfileData::ClaimByAds(std::int32_t n) {
    m_AdsNumber += n;
    // Without a profile manager the new count stays in memory only.
    if (ProfileManager* manager = ProfileManager::Instance()) {
        manager->SaveData();
    }
}

}  // namespace game
