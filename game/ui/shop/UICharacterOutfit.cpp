/*
 * Turns the character catalogue into card data and feeds it to the scrolling grid. Awake builds
 * the list before the grid can ask for it; after that the grid pulls cells through GetItemCount
 * and SetCell.
 */
#include "game/ui/shop/UICharacterOutfit.h"

#include "engine/runtime/GameObject.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/pictures/CharacterPortraits.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/shop/PopupOutfit.h"
#include "game/ui/shop/UICharacterCard.h"

namespace game {

void UICharacterOutfit::Awake() {
    LoadCharacterCards();
    // The shop popup is named as owner, so its OnClose releases this preview.
    MiniCharacterStudio::Instance()->SpawnMiniCharacterIdle(ProfileManager::GetSelectedCharacter(),
                                                            GetComponentInParent<PopupOutfit>());
    if (engine::ScrollList* list = m_ScrollList.Get()) {
        list->SetDataSource(this);
    }
}

void UICharacterOutfit::LoadCharacterCards() {
    _contactList.clear();
    const auto& catalogue = GameData::Instance()->GetCharacterDataConfig();
    const int count = static_cast<int>(catalogue.size());
    // Looks up keys 1 to the catalogue's size, which fixes the card order; keys must run from 1
    // without gaps for each entry to get a card.
    for (int k = 1; k <= count; ++k) {
        const auto it = catalogue.find(k);
        if (it == catalogue.end()) {
            continue;
        }
        const CharacterDataConfig& entry = it->second;
        _contactList.push_back({entry.m_Id, entry.m_Name, entry.m_Price.ToString(), entry.m_AdsNumber});
    }
}

void UICharacterOutfit::Update() {
    if (m_ShowsPortraits || !CharacterPortraits::Ready()) {
        return;
    }
    // Set first, so the grid reloads once and not on each later frame.
    m_ShowsPortraits = true;
    if (engine::ScrollList* list = m_ScrollList.Get()) {
        list->ReloadData();
    }
}

int UICharacterOutfit::GetItemCount() {
    return static_cast<int>(_contactList.size());
}

void UICharacterOutfit::SetCell(engine::GameObject& cell, int index) {
    if (auto* card = cell.GetComponent<UICharacterCard>(); card != nullptr && index >= 0 && index < GetItemCount()) {
        card->ConfigureCell(_contactList[static_cast<std::size_t>(index)], index);
    }
}

}  // namespace game
