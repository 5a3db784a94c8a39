/*
 * Draws one character's card in the shop and reports clicks on it. ConfigureCell stores the
 * character's data and fills in the texts and picture, then SetCellStatus derives the look from
 * the profile and the catalogue. A click tells the shop which character to view, and the events
 * that follow a click, a purchase or an equip bring the cards' outlines and marks up to date. The
 * card of the tutorial's character also drives the buy-by-gold lesson, from being lifted to
 * passing the hand on to the buy button.
 */
#include "game/ui/shop/UICharacterCard.h"

#include <string>

#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/pictures/SpriteManager.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/shop/PopupOutfit.h"
#include "game/ui/tutorial/PopupTutorial.h"
#include "game/ui/tutorial/TutorialManager.h"

namespace game {

namespace {

constexpr int kTutorialCharacter = TutorialManager::kBuyByGoldCharacter;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(shown);
    }
}

void Write(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) {
        t->SetText(text);
    }
}

// Watched + "/" + needed, "0/" + needed when there is no record yet.
std::string AdsProgress(int id, int needed) {
    const CharacterProfileData* record = ProfileManager::GetCharacterProfileData(id);
    return std::to_string(record != nullptr ? record->m_AdsNumber : 0) + "/" + std::to_string(needed);
}

// Gives 0 when there is no shop; the card list looks characters up from 1, so no card is outlined
// then.
int ViewedInShop() {
    const auto* shop = dynamic_cast<PopupOutfit*>(PopupCaller::GetOutfitPopup());
    return shop != nullptr ? shop->m_SelectedCharacter : 0;
}

}  // namespace

void UICharacterCard::Awake() {
    // Registered once per cell, though the cell changes characters: OnCardClicked reads the id at
    // the moment of the click, so nothing needs rebinding in ConfigureCell.
    GUIManager::AddClickEvent(btn_LoadChar.Get(), [this] { OnCardClicked(); });
}

void UICharacterCard::OnEnable() {
    StartListenToEvent();
}

void UICharacterCard::OnDisable() {
    StopListenToEvent();
}

void UICharacterCard::OnDestroy() {
    StopListenToEvent();
}

// A disabled card misses these events and OnEnable redraws nothing, so a cell that comes back
// relies on ConfigureCell to be current.
void UICharacterCard::StartListenToEvent() {
    EventManagerWithParam<int>::AddListener(GameEvent::EQUIP_CHAR, ListenerWith<int>::Of<&UICharacterCard::SetEquippedChar>(this));
    EventManagerWithParam<int>::AddListener(GameEvent::CLAIM_CHAR, ListenerWith<int>::Of<&UICharacterCard::OnUpdateAdsNumber>(this));
    EventManager::AddListener(GameEvent::UI_CARD_SET_SELECT_CHAR, Listener::Of<&UICharacterCard::OnSetSelectedCharacter>(this));
}

void UICharacterCard::StopListenToEvent() {
    EventManagerWithParam<int>::RemoveListener(GameEvent::EQUIP_CHAR, ListenerWith<int>::Of<&UICharacterCard::SetEquippedChar>(this));
    EventManagerWithParam<int>::RemoveListener(GameEvent::CLAIM_CHAR, ListenerWith<int>::Of<&UICharacterCard::OnUpdateAdsNumber>(this));
    EventManager::RemoveListener(GameEvent::UI_CARD_SET_SELECT_CHAR, Listener::Of<&UICharacterCard::OnSetSelectedCharacter>(this));
}

void UICharacterCard::ConfigureCell(const UICharacterCardInfo& info, int cellIndex) {
    _cellIndex = cellIndex;
    // Stored before SetCellStatus, which takes the id from here. Since the cell may have shown
    // another character, each text, the outline and the marks are set again, not just those that
    // differ.
    m_UICharacterCardInfo = info;
    Write(txt_AdsClaim, AdsProgress(info.m_Id, info.m_AdsNumber));
    Write(m_Name, info.m_Name);
    Write(txt_Price, info.m_Price);
    if (engine::Image* picture = img_Char.Get()) {
        picture->SetSprite(SpriteManager::Instance()->CharCard(info.m_Id));
    }
    Show(g_SelectedOutline, info.m_Id == ViewedInShop());
    SetCellStatus();
}

// Exactly one of the in-use, owned, price and video marks is shown. A video character not owned
// yet gets the video count, the lock and the locked background; once owned and equipped it keeps
// only the in-use mark on the normal background.
void UICharacterCard::SetCellStatus() {
    const int id = m_UICharacterCardInfo.m_Id;
    txt_SelectChar = id;
    const bool owned = ProfileManager::IsOwned(id);
    const bool inUse = owned && ProfileManager::GetSelectedCharacter() == id;
    const CharacterDataConfig* entry = GameData::Instance()->GetCharacterDataConfig(id);
    const bool video = entry != nullptr && entry->CheckAds();
    Show(g_Equipped, inUse);
    Show(g_Owned, owned && !inUse);
    Show(g_Price, !owned && !video);
    Show(g_AdsClaim, !owned && video);
    Show(g_Lock, !owned);
    if (engine::Image* background = img_BG.Get()) {
        background->SetSprite(
            SpriteManager::Instance()->Misc(owned ? MiscSpriteKeys::UI_CARD_BG : MiscSpriteKeys::UI_CARD_BG_LOCK));
    }
    // Any redraw of this card while the lesson is due comes through here. Lift returns at once if
    // the card is already the lifted widget, so repeated redraws do not disturb it.
    if (id == kTutorialCharacter && CheckTutorial()) {
        PopupCaller::OpenTutorialPopup(false);
        if (PopupTutorial* tutorial = PopupCaller::GetTutorialPopup()) {
            tutorial->SetupTutShopByBuyGold_ClickCharUI(&engine::RectOf(gameObject()));
        }
    }
}

void UICharacterCard::OnCardClicked() {
    const int id = m_UICharacterCardInfo.m_Id;
    // The order matters: the first event makes the shop store the id, and the second makes the
    // cards compare themselves with it. Swapped, a click on 5 while viewing 2 would leave the
    // outline on 2.
    EventManagerWithParam<int>::CallEvent(GameEvent::LOAD_OUTFIT_CHARACTER, id);
    EventManager::CallEvent(GameEvent::UI_CARD_SET_SELECT_CHAR);
    // Comes after the events because it puts the card back and lifts the shop's buy-by-gold
    // button, whose visibility SetChar has just settled for this character.
    if (id == kTutorialCharacter && CheckTutorial()) {
        if (PopupTutorial* tutorial = PopupCaller::GetTutorialPopup()) {
            tutorial->SetupTutShopByBuyGold_UnClickCharUI(&engine::RectOf(gameObject()));
        }
    }
}

void UICharacterCard::OnSetSelectedCharacter() {
    Show(g_SelectedOutline, m_UICharacterCardInfo.m_Id == ViewedInShop());
}

// Cards redraw whatever the id, since the character going out of use has to lose its mark just as
// the new one gains it.
void UICharacterCard::SetEquippedChar(int) {
    Show(g_SelectedOutline, m_UICharacterCardInfo.m_Id == ProfileManager::GetSelectedCharacter());
    SetCellStatus();
}

void UICharacterCard::OnUpdateAdsNumber(int id) {
    if (id != m_UICharacterCardInfo.m_Id) {
        return;
    }
    SetCellStatus();
    SetEquippedChar(id);
    const CharacterDataConfig* entry = GameData::Instance()->GetCharacterDataConfig(id);
    // SetCellStatus only shows or hides the count, so the text is written here: 1 video watched of
    // 3 gives "1/3".
    Write(txt_AdsClaim, AdsProgress(id, entry != nullptr ? entry->m_AdsNumber : 0));
}

bool UICharacterCard::CheckTutorial() {
    return TutorialManager::CheckTutorial(TutorialType::SHOP_BUYBYGOLD);
}

}  // namespace game
