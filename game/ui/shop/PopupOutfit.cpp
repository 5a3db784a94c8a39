/*
 * Runs the character shop: it shows the viewed character, sells it for gold or videos, and pays
 * gold for a watched video. A card click arrives as LOAD_OUTFIT_CHARACTER and ends in SetChar,
 * which stores the id in m_SelectedCharacter; the button handlers and the video reward then act on
 * that id. SetOwned turns the profile's state into the buttons on show, so the profile has to be
 * changed before it is called. Purchases are announced through CLAIM_CHAR and EQUIP_CHAR, which
 * the cards listen to. Video rewards come back as events too, heard only between OnEnable and
 * OnDisable.
 */
#include "game/ui/shop/PopupOutfit.h"

#include <string>

#include "engine/runtime/Contract.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/core/Yielders.h"
#include "game/level/EffectKeys.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/PrefabManager.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/services/AdsManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/ScreenLinks.h"
#include "game/ui/effects/Flyer.h"
#include "game/ui/pictures/CharacterPortraits.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/tutorial/PopupTutorial.h"
#include "game/ui/tutorial/TutorialManager.h"

namespace game {

namespace {

// An empty reference is skipped, here and in Write, so callers need no check of their own.
void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) {
        b->gameObject().SetActive(shown);
    }
}

void Write(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) {
        t->SetText(text);
    }
}

}  // namespace

PopupOutfit::PopupOutfit() {
    IsOpenPrevious = true;
}

void PopupOutfit::Awake() {
    // The shop lesson's last step lifts the buy-by-gold button of the shop that is open then.
    ScreenLinks::ShopBuyByGoldButton = []() -> engine::RectTransform* {
        // The function captures nothing and looks the shop up at each call, so it holds no pointer
        // to a popup that may be gone. With no shop, or no button in it, the answer is null, which
        // PopupTutorial::Lift ignores.
        const auto* shop = dynamic_cast<PopupOutfit*>(PopupCaller::GetOutfitPopup());
        engine::Button* buy = shop != nullptr ? shop->btn_BuyByGold.Get() : nullptr;
        return buy != nullptr ? &engine::RectOf(buy->gameObject()) : nullptr;
    };
    m_ID = UIID::POPUP_OUTFIT;
    Init(false);
    GUIManager::AddClickEvent(btn_Equip.Get(), [this] { OnEquip(); });
    GUIManager::AddClickEvent(btn_BuyByGold.Get(), [this] { OnBuyByGold(); });
    GUIManager::AddClickEvent(btn_BuyByAds.Get(), [this] { OnBuyByAds(); });
    GUIManager::AddClickEvent(btn_AdsGold.Get(), [this] { OnAdsGold(); });
    SetChar(ProfileManager::GetSelectedCharacter());
}

void PopupOutfit::OnEnable() {
    if (engine::GameObject* warning = g_Warning.Get()) {
        warning->SetActive(false);
    }
    Write(txt_TotalGold, ProfileManager::GetGold());
    // Ownership, the equipped character or the video count may have changed while the shop was
    // closed, so the name and buttons are worked out again for the character last viewed.
    SetChar(m_SelectedCharacter);
    MiniCharacterStudio* studio = MiniCharacterStudio::Instance();
    // The popup passes itself as the preview's owner; OnClose hands the same pointer to
    // ReleaseChar.
    studio->SpawnMiniCharacterIdle(m_SelectedCharacter, this);
    studio->ShowOn(img_Preview.Get());
    CharacterPortraits::Ensure(studio->m_Layer);
    StartListenToEvent();
}

void PopupOutfit::OnDisable() {
    StopListenToEvent();
}

void PopupOutfit::OnDestroy() {
    // Destroying the shop also ends the lesson: if it is still due, it is marked passed here
    // without a purchase.
    if (CheckTutorial()) {
        TutorialManager::PassTutorial(TutorialType::SHOP_BUYBYGOLD);
    }
    StopListenToEvent();
}

void PopupOutfit::StartListenToEvent() {
    EventManagerWithParam<int>::AddListener(GameEvent::LOAD_OUTFIT_CHARACTER,
                                            ListenerWith<int>::Of<&PopupOutfit::SetChar>(this));
    EventManager::AddListener(GameEvent::ADS_CHARACTER_LOGIC, Listener::Of<&PopupOutfit::OnByBuyAdsLogic>(this));
    EventManager::AddListener(GameEvent::ADS_GOLD_1_LOGIC, Listener::Of<&PopupOutfit::OnAdsGoldLogic>(this));
    EventManager::AddListener(GameEvent::ADS_GOLD_1_ANIM, Listener::Of<&PopupOutfit::OnAdsGoldAnim>(this));
}

// Mirrors StartListenToEvent line for line: a listener added there and not removed here would
// still point at this popup after its destruction. It runs from both OnDisable and OnDestroy, so
// it can be called with nothing left to remove.
void PopupOutfit::StopListenToEvent() {
    EventManagerWithParam<int>::RemoveListener(GameEvent::LOAD_OUTFIT_CHARACTER,
                                               ListenerWith<int>::Of<&PopupOutfit::SetChar>(this));
    EventManager::RemoveListener(GameEvent::ADS_CHARACTER_LOGIC, Listener::Of<&PopupOutfit::OnByBuyAdsLogic>(this));
    EventManager::RemoveListener(GameEvent::ADS_GOLD_1_LOGIC, Listener::Of<&PopupOutfit::OnAdsGoldLogic>(this));
    EventManager::RemoveListener(GameEvent::ADS_GOLD_1_ANIM, Listener::Of<&PopupOutfit::OnAdsGoldAnim>(this));
}

// ---- Viewing

void PopupOutfit::SetChar(int id) {
    // The notice is about the price of the character viewed before, so it goes as soon as another
    // is shown.
    if (engine::GameObject* warning = g_Warning.Get()) {
        warning->SetActive(false);
    }
    if (const CharacterDataConfig* entry = GameData::Instance()->GetCharacterDataConfig(id)) {
        Write(txt_CharName, entry->m_Name);
    }
    // Stored before SetOwned, which reads this field and not its argument. An id missing from the
    // catalogue is stored as well; only the name label then keeps its old text.
    m_SelectedCharacter = id;
    SetOwned(id);
}

// Shows exactly one of the four buttons for m_SelectedCharacter; the argument is ignored. In use
// comes first, then owned, then video or gold by the catalogue entry. A character neither owned
// nor in the catalogue counts as a gold one, with the price label left as it was.
void PopupOutfit::SetOwned(int) {
    const int id = m_SelectedCharacter;
    const CharacterDataConfig* entry = GameData::Instance()->GetCharacterDataConfig(id);
    const bool inUse = ProfileManager::GetSelectedCharacter() == id;
    const bool owned = ProfileManager::IsOwned(id);
    const bool video = entry != nullptr && entry->CheckAds();
    Show(btn_Equipped, inUse);
    Show(btn_Equip, !inUse && owned);
    Show(btn_BuyByAds, !inUse && !owned && video);
    Show(btn_BuyByGold, !inUse && !owned && !video);
    if (inUse || owned || entry == nullptr) {
        return;
    }
    if (video) {
        // There is no record before the first video, so the count starts from zero: an entry
        // needing 3 videos reads "0/3", and "2/3" once the record holds 2.
        const CharacterProfileData* record = ProfileManager::GetCharacterProfileData(id);
        Write(txt_AdsNumber,
              std::to_string(record != nullptr ? record->m_AdsNumber : 0) + "/" + std::to_string(entry->m_AdsNumber));
    } else {
        Write(txt_BuyByGold, entry->m_Price.ToString());
    }
}

// ---- Buttons

void PopupOutfit::OnEquip() {
    // Unlike a purchase, this does not write the profile itself. SetOwned then asks the profile
    // which character is in use, so the button turns to "equipped" only if a listener of
    // EQUIP_CHAR has stored the choice by then.
    EventManagerWithParam<int>::CallEvent(GameEvent::EQUIP_CHAR, m_SelectedCharacter);
    SetOwned(m_SelectedCharacter);
}

void PopupOutfit::OnBuyByGold() {
    const CharacterDataConfig* entry = GameData::Instance()->GetCharacterDataConfig(m_SelectedCharacter);
    if (entry == nullptr) {
        return;
    }
    // The buy-by-gold button shows only for a gold character not owned yet: selling another would take its
    // price for nothing, or unlock a video character for gold.
    LURK_EXPECT(!ProfileManager::IsOwned(m_SelectedCharacter) && !entry->CheckAds(),
                "the shop asked to sell for gold a character owned already or one unlocked by videos");
    // Being short of gold returns before the lesson is touched, so the lesson stays due and its
    // hand stays on the button.
    if (!ProfileManager::IsEnoughGold(entry->m_Price)) {
        ShowWarning();
        return;
    }
    // The lesson is passed before CLAIM_CHAR goes out: that event makes the bought card run
    // SetCellStatus, which opens the tutorial again for its character while the lesson is due. The
    // tutorial popup also gives the lifted button back to the shop here, before SetOwned hides it.
    if (CheckTutorial()) {
        TutorialManager::PassTutorial(TutorialType::SHOP_BUYBYGOLD);
        if (PopupTutorial* tutorial = PopupCaller::GetTutorialPopup()) {
            tutorial->SetupTutShopByBuyGold_UnClickBuyByGoldUI(rectTransform());
        }
    }
    const int id = m_SelectedCharacter;
    ProfileManager::ConsumeGold(entry->m_Price);
    ProfileManager::UnlockNewCharacter(id);
    ProfileManager::SetSelectedCharacter(id);
    SetOwned(id);
    // Raised only after the profile holds the payment, the unlock and the new choice, because the
    // listening cards read the profile and not the event's id to draw themselves.
    EventManagerWithParam<int>::CallEvent(GameEvent::CLAIM_CHAR, id);
    EventManagerWithParam<int>::CallEvent(GameEvent::EQUIP_CHAR, id);
    RefreshGold();
    SoundManager::Instance()->PlaySoundBuySuccess();
}

void PopupOutfit::OnBuyByAds() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->WatchRewardVideo(RewardType::CHARACTER);
    }
}

void PopupOutfit::OnAdsGold() {
    if (InGameObjectsManager* level = InGameObjectsManager::Instance()) {
        level->RemoveEffectFlyer();
    }
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->WatchRewardVideo(RewardType::GOLD_1);
    }
}

// ---- Rewards

void PopupOutfit::OnByBuyAdsLogic() {
    const int id = m_SelectedCharacter;
    // A first video finds no record to count on, so one is asked for through UnlockNewCharacter
    // and looked up again before the video is added.
    if (ProfileManager::GetCharacterProfileData(id) == nullptr) {
        ProfileManager::UnlockNewCharacter(id);
    }
    if (CharacterProfileData* record = ProfileManager::GetCharacterProfileData(id)) {
        record->ClaimByAds(1);
    }
    // Only the video that completes the count equips the character and plays the sound; earlier
    // ones just move the counter.
    if (ProfileManager::IsOwned(id)) {
        ProfileManager::SetSelectedCharacter(id);
        EventManagerWithParam<int>::CallEvent(GameEvent::EQUIP_CHAR, id);
        SoundManager::Instance()->PlaySoundBuySuccess();
    }
    SetOwned(id);
    // Raised after each video, complete or not, since the card rewrites its "watched/needed" text
    // on this event.
    EventManagerWithParam<int>::CallEvent(GameEvent::CLAIM_CHAR, id);
}

void PopupOutfit::OnAdsGoldLogic() {
    ProfileManager::AddGold(BigNumber(kAdsGold));
}

// Only shows the gold; OnAdsGoldLogic adds it. The label therefore reads the new total only when
// ADS_GOLD_1_LOGIC has been handled before this event.
void PopupOutfit::OnAdsGoldAnim() {
    EventManager::CallEvent(GameEvent::UPDATE_GOLD_TEXT);
    SpawnGoldEffect();
    Write(txt_TotalGold, ProfileManager::GetGold());
}

void PopupOutfit::SpawnGoldEffect() {
    engine::Button* from = btn_AdsGold.Get();
    engine::Text* to = txt_TotalGold.Get();
    PrefabManager* prefabs = PrefabManager::Instance();
    InGameObjectsManager* level = InGameObjectsManager::Instance();
    // The coins are decoration and the gold is already credited elsewhere, so a missing piece just
    // means no burst.
    if (from == nullptr || to == nullptr || prefabs == nullptr || level == nullptr) {
        return;
    }
    const engine::Vec3 start = from->transform().position();
    const engine::Vec3 target = to->transform().position();
    for (int i = 0; i < kCoins; ++i) {
        engine::GameObject* coin = prefabs->SpawnEffectPrefabPool(ToString(EffectKeys::GoldEffect1), start);
        Flyer* flyer = coin != nullptr ? coin->GetComponent<Flyer>() : nullptr;
        if (flyer == nullptr) {
            continue;
        }
        // Reparenting without keeping the world position leaves the coin's local values under a
        // new parent, which moves it on the screen. The scale and the world position are therefore
        // set again afterwards, before the flight starts.
        coin->transform().SetParent(&transform(), /*worldPositionStays=*/false);
        coin->transform().SetLocalScale({1, 1, 1});
        coin->transform().SetPosition(start);
        level->AddEffectFlyer(*flyer);
        flyer->FlyToTargetOneSide(target, {}, true, -1, 0.3f);
    }
}

void PopupOutfit::OnClose() {
    UICanvas::OnClose();
    MiniCharacterStudio::Instance()->ReleaseChar(this);
    // Coins still in flight are children of this popup and aim at its gold label, so they are
    // cleared when it closes.
    if (InGameObjectsManager* level = InGameObjectsManager::Instance()) {
        level->RemoveEffectFlyer();
    }
}

// ---- Warning and tutorial

void PopupOutfit::ShowWarning() {
    // A running countdown is stopped so that the notice lasts its full time from the latest click.
    // With clicks at 0 s and 1.5 s it hides at 3.5 s; the first countdown, left running, would
    // hide it at 2 s.
    if (m_Warning) {
        StopCoroutine(m_Warning);
    }
    m_Warning = StartCoroutine(IEWarning());
}

engine::Routine PopupOutfit::IEWarning() {
    if (engine::GameObject* warning = g_Warning.Get()) {
        warning->SetActive(true);
    }
    co_await Yielders::Get(kWarningSeconds);
    // The reference is read again because the object may have been destroyed during the wait.
    if (engine::GameObject* warning = g_Warning.Get()) {
        warning->SetActive(false);
    }
}

// This popup does not listen to UPDATE_GOLD_TEXT, so it writes its own label and raises the event
// for the other gold texts.
void PopupOutfit::RefreshGold() {
    const std::string gold = ProfileManager::GetGold();
    Write(txt_TotalGold, gold);
    EventManager::CallEvent(GameEvent::UPDATE_GOLD_TEXT);
}

bool PopupOutfit::CheckTutorial() const {
    return TutorialManager::CheckTutorial(TutorialType::SHOP_BUYBYGOLD);
}

void PopupOutfit::OpenTut() {
    PopupCaller::OpenTutorialPopup(false);
}

}  // namespace game
