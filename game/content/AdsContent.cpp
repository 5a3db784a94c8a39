/*
 * Reads the advertising and app settings out of the tuning file and hands them to the ads
 * controller and the platform layer. The ids are read afresh on each request, so the check and the
 * controller both work from what the tuning holds at that moment. The controller reaches the
 * loading panel through two static hooks, which are set before it is created.
 */
#include "game/content/AdsContent.h"

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AppInfo.h"
#include "engine/runtime/GameObject.h"
#include "game/core/Tuning.h"
#include "game/services/AdsManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PanelLoading.h"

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

}  // namespace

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
