#pragma once
// The advertising network as the game sees it: initialise once, then banner views, interstitials and
// rewarded videos for ad unit ids, each loaded with a request, asked whether it is loaded, shown, and
// reporting what happened through its events.
//
// Events are delivered on the frame loop's thread, never from inside the call that caused them (a load
// or a show answers later), so a handler may freely replace the ad that called it: the network keeps an
// ad alive while it delivers that ad's event.
//
// One network is current for the whole process (SetCurrent); with none set, Current() is a network that
// never fills, which is what a device without connection gives. The ad service (AdService) updates the
// current network at the start of every frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// What a failed load or show says about itself.
struct AdError {
    std::string message;
};

// The default request: our networks take no targeting.
struct AdRequest {};

// The standard banner, in density-independent pixels, and where on the screen it sits.
struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Banner() { return {320, 50}; }
};
enum class AdPosition { Bottom, Top };

// The events every full-screen and banner ad reports.
struct AdEvents {
    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    AdEvents events;
    virtual void LoadAd(const AdRequest& request) = 0;
    // Takes the banner off the screen for good; later loads do nothing.
    virtual void Destroy() = 0;
    virtual bool IsShown() const = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    AdEvents events;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad; one load shows once. Does nothing when nothing is loaded.
    virtual void Show() = 0;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    AdEvents events;
    // The video could not be shown (message from the network).
    std::function<void(const AdError&)> OnAdFailedToShow;
    // The user watched long enough to earn the reward.
    std::function<void()> OnUserEarnedReward;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    // Starts the network; onComplete runs once it is ready (on a later frame).
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string_view adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) = 0;
    // Called once a frame (real seconds since start): the network delivers the events that are due.
    virtual void Update(double unscaledNow) = 0;
    // A full-screen ad covers the game now: until it leaves, every key and tap is the ad's, none the game's.
    virtual bool IsShowingFullScreen() const = 0;

    // The process's network. Never null.
    static AdNetwork& Current();
    // Makes `network` current (nullptr: back to the network that never fills). The caller keeps it alive.
    static void SetCurrent(AdNetwork* network);
};

// True for an ad unit id of the form the networks define: a publisher identifier ("pub-" and digits), a
// "/", and a unit number (digits).
bool IsValidAdUnitId(std::string_view id);

}  // namespace engine
