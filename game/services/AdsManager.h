#pragma once
// The game's one contact with the ad network: initialises it, keeps a banner, an interstitial and a
// rewarded video loaded, shows the between-levels ad, and runs the rewarded-video flow. It never pays a
// reward itself: one frame after the network says the reward was earned it raises the event of the
// requested RewardType, and the popup that asked pays in its handler; one frame after the video closes it
// raises the kind's closing event, if the kind has one.
//
// It talks to engine::AdNetwork::Current() only, so the same controller runs over the desktop's house ads,
// a test's scripted network, or the network that never fills.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/AdNetwork.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Routine.h"
#include "game/services/RewardType.h"

namespace game {

class AdsManager : public engine::Component {
  public:
    // The live controller, or nullptr.
    static AdsManager* Instance() { return s_Instance.Get(); }

    // The loading panel's two parts (PanelLoadingAds.g_Content and g_NetworkError), shown and hidden by the
    // watch routine. The screens fill these in; until they do nothing shows.
    static inline std::function<void(bool shown)> ShowLoadingContent;
    static inline std::function<void(bool shown)> ShowNetworkError;

    std::shared_ptr<engine::BannerView> m_BannerView;
    std::string m_BannerId;
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::string m_InterId;
    std::shared_ptr<engine::RewardedAd> rewardedAd;
    std::string m_RewardId;
    RewardType m_RewardType = RewardType::CHARACTER;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Asks for a rewarded video of this kind (shop, level reward, win popup buttons).
    void WatchRewardVideo(RewardType type);
    // The between-levels advertisement: the interstitial, else a rewarded video.
    void Ad();
    // What the rewarded video shown last pays when watched to its end, in a few words for its screen
    // ("100 GOLD"); empty for the between-levels one, which nobody asked for and which pays nothing.
    std::string_view VideoPrize() const;

    void RequestBanner();
    void RequestInter();
    void RequestRewardVideo();
    void LoadBanner();
    void LoadInter();
    void LoadRewardVideo();
    void WatchInterstitial();
    void ProcessRewardVideo();

    // Handlers of the network's events.
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const engine::AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const engine::AdError& error);
    void HandleRewardedAdFailedToShow(const engine::AdError& error);
    void HandleRewardedAdOpening();
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

  private:
    void OnInitializationComplete();
    void StartListenToEvent();
    void StopListenToEvent();
    void OnLevelEnd();
    void AttachFullScreenHandlers(engine::AdEvents& events);
    void NewBanner(bool withHandlers);

    engine::Routine IEWatchRewardVideo(RewardType type);
    engine::Routine IEProcessRewardVideo();
    engine::Routine IEProcessRewardVideoClosed();

    // Whether the rewarded video shown last was asked for (by a button) rather than shown between levels.
    bool m_VideoAskedFor = false;

    static inline engine::Ref<AdsManager> s_Instance;
};

}  // namespace game
