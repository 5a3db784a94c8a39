#include "game/content/AdsContent.h"

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AppInfo.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "game/content/Layers.h"
#include "game/content/UIBlocks.h"
#include "game/core/Tuning.h"
#include "game/flow/GameManager.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HouseAdScreen.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PanelLoading.h"
#include "game/ui/hud/PanelInGame.h"
#include "game/ui/pictures/CharacterPortraits.h"
#include "game/ui/pictures/SpriteManager.h"
#include "game/ui/tutorial/PopupTutorial.h"

namespace game::content {

namespace {

// The order matters: AdUnitIdsData picks these by index to fill banner, interstitial and rewarded
// in turn.
constexpr const char* kKeys[] = {"bannerId", "interstitialId", "rewardedId"};

// A missing key and a value that is not a string both come back as an empty string, so callers
// cannot tell them apart.
std::string Text(const char* key) {
    const nlohmann::json& ads = Tuning::Section("ads");
    const auto it = ads.find(key);
    return it != ads.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The loading panel lives on the screen manager's canvas, which may come and go; look it up each time.
void ShowPart(engine::Ref<engine::GameObject> PanelLoadingAds::*part, bool shown) {
    if (GUIManager* gui = GUIManager::Instance()) {
        if (PanelLoadingAds* panel = gui->GetPanelLoadingAds()) {
            if (engine::GameObject* object = (panel->*part).Get()) {
                object->SetActive(shown);
            }
        }
    }
}

// The home screen's shop button while the home screen is up with nothing over it but the shop lesson
// (whose first step points at that very button).
engine::Button* HomeShopButton() {
    GameManager* flow = GameManager::Instance();
    PanelInGame* hud = flow != nullptr ? flow->GetPanelInGame() : nullptr;
    engine::Button* shop = hud != nullptr ? hud->btn_Outfit.Get() : nullptr;
    if (shop == nullptr || !shop->gameObject().activeInHierarchy() || !shop->interactable()) {
        return nullptr;
    }
    GUIManager* gui = GUIManager::Instance();
    UICanvas* top = gui != nullptr ? gui->GetCurrentPopup() : nullptr;
    const bool covered = top != nullptr && top->gameObject().activeInHierarchy() && dynamic_cast<PopupTutorial*>(top) == nullptr;
    return covered ? nullptr : shop;
}

}  // namespace

HouseAdScreen::Offer HouseAdOffer() {
    // The cheapest gold character the player does not own yet; else a video character still locked; else
    // the one in use.
    const CharacterDataConfig* pick = nullptr;
    const CharacterDataConfig* video = nullptr;
    for (const auto& [key, entry] : GameData::Instance()->GetCharacterDataConfig()) {
        if (ProfileManager::IsOwned(entry.m_Id)) {
            continue;
        }
        if (entry.CheckAds()) {
            video = video != nullptr ? video : &entry;
        } else if (pick == nullptr || pick->m_Price > entry.m_Price) {
            pick = &entry;
        }
    }
    HouseAdScreen::Offer offer;
    if (pick != nullptr) {
        offer.price = pick->m_Price.ToString();
        offer.priceIcon = ui::Sprite(GameSprite::Coin);
    } else if (video != nullptr) {
        pick = video;
        offer.price = std::to_string(video->m_AdsNumber) + (video->m_AdsNumber == 1 ? " VIDEO" : " VIDEOS");
        offer.priceIcon = ui::Sprite(GameSprite::Play);
    } else {
        pick = GameData::Instance()->GetCharacterDataConfig(ProfileManager::GetSelectedCharacter());
        offer.price = "OWNED";
    }
    if (pick != nullptr) {
        offer.id = pick->m_Id;
        offer.name = pick->m_Name;
    }
    return offer;
}

AdUnitIds AdUnitIdsData() {
    return {Text(kKeys[0]), Text(kKeys[1]), Text(kKeys[2])};
}

// Stops at the first id that fails, in the order of kKeys, so a second bad id is reported only
// once the first is put right.
std::string CheckAdUnitIds() {
    for (const char* key : kKeys) {
        const std::string id = Text(key);
        if (!engine::IsValidAdUnitId(id)) {
            return "tuning ads." + std::string(key) + " is \"" + id +
                   "\", not an ad unit id of the form pub-<digits>/<digits>";
        }
    }
    return {};
}

void ApplyAppSettings() {
    const nlohmann::json& app = Tuning::Section("app");
    auto text = [&app](const char* key) {
        const auto it = app.find(key);
        return it != app.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // A missing entry is still passed on, as an empty string.
    engine::AppInfo::SetIdentifier(text("applicationId"));
    engine::AppInfo::SetFeedbackAddress(text("feedbackAddress"));
}

void AddAdsManager() {
    AdsManager::ShowLoadingContent = [](bool shown) { ShowPart(&PanelLoadingAds::g_Content, shown); };
    AdsManager::ShowNetworkError = [](bool shown) { ShowPart(&PanelLoadingAds::g_NetworkError, shown); };
    HouseAdScreen::ChooseOffer = [] {
        // The shop's card pictures are what the ad shows: have them taken if the shop has not yet.
        CharacterPortraits::Ensure(Layers::Preview);
        return HouseAdOffer();
    };
    HouseAdScreen::Portrait = [](int id) { return SpriteManager::Instance()->CharCard(id); };
    HouseAdScreen::CanOpenShop = [] { return HomeShopButton() != nullptr; };
    HouseAdScreen::OpenShop = [] { GUIManager::PressAsTapped(HomeShopButton()); };
    const AdUnitIds ids = AdUnitIdsData();
    // Made as a template so that its ids are in place when it wakes and starts the network.
    engine::Instantiate(engine::Template{"AdsManager", [ids](engine::GameObject& object) {
                                             auto* ads = object.AddComponent<AdsManager>();
                                             ads->m_BannerId = ids.banner;
                                             ads->m_InterId = ids.interstitial;
                                             ads->m_RewardId = ids.rewarded;
                                         }});
}

}  // namespace game::content
