#pragma once
// An ad network that lives inside the game: what a phone's network does, minus the internet. Loads answer
// after a delay of real time with a fill or a failure; a loaded ad stays loaded until it is shown or a new
// load fills it again (loading it anew while it is loaded keeps it ready meanwhile, and a new load that
// fails leaves it as it was); a shown full-screen ad stays on screen until the user closes it, and a
// rewarded video pays (OnUserEarnedReward) only when the user watched it to the end.
//
// Who plays the user: a test calls WatchToEnd() / CloseAd(); the desktop build's house ads draw the ad and
// call them from their countdown and close button (see onPresent). Answers can be scripted per call
// (PushLoadAnswer, PushShowAnswer); without a script the fill mode decides, and "flaky" draws from the one
// seeded random source.
//
// Events are queued and delivered at the start of a later frame by the ad service, never inside the call
// that caused them.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AdNetwork.h"

namespace engine {

class SimulatedAdNetwork : public AdNetwork {
  public:
    enum class Fill { Always, Never, Flaky };
    enum class Format { Banner, Interstitial, Rewarded };

    struct Settings {
        Fill fill = Fill::Always;
        // Real seconds from a load (or from Initialize) to its answer; 0 answers on the next frame.
        float loadSeconds = 0;
        float initializeSeconds = 0;
        // Chance that a load or a show fails in flaky mode (0…1).
        float flakyFailChance = 0.3f;
    };
    struct LoadAnswer {
        bool fill = true;
        float seconds = 0;
        std::string message = "No fill";
        // The network had a filling ad at hand: it is loaded as the load returns (its loaded event still
        // comes on a later frame).
        bool cached = false;
    };
    struct ShowAnswer {
        bool fail = false;
        std::string message = "Ad failed to show";
    };

    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(Settings settings);
    ~SimulatedAdNetwork() override;

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> CreateBannerView(std::string_view adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string_view adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    // The next load (of any format) answers like this instead of by the fill mode; answers queue up.
    void PushLoadAnswer(LoadAnswer answer);
    // The next show of a full-screen ad answers like this.
    void PushShowAnswer(ShowAnswer answer);

    // The full-screen ad on screen now, if any.
    bool IsShowingFullScreen() const override { return showing_ != nullptr; }
    Format ShowingFormat() const;
    // The user watched the rewarded video to its end: the reward is earned (the video stays until closed).
    void WatchToEnd();
    // The user closes the full-screen ad (after watching or not).
    void CloseAd();

    // Banners on screen now (loaded and not destroyed), and banner views created so far.
    int BannersShown() const;
    int BannerViewsCreated() const { return bannerViewsCreated_; }
    int LoadsRequested() const { return loadsRequested_; }

    // Called when a full-screen ad starts showing (format, unit id) and when it leaves the screen.
    std::function<void(Format, const std::string&)> onPresent;
    std::function<void()> onDismiss;

    // Delivers the events whose time has come.
    void Update(double unscaledNow) override;

    struct Ad;

  private:
    friend struct AdAccess;
    template <class T>
    std::shared_ptr<T> Make(std::string_view adUnitId);
    void Load(const std::shared_ptr<Ad>& ad);
    void Show(const std::shared_ptr<Ad>& ad);
    void Post(double delaySeconds, std::shared_ptr<Ad> keepAlive, std::function<void()> event);
    bool DrawFailure();

    struct Pending {
        double due = 0;
        std::uint64_t order = 0;
        std::shared_ptr<Ad> keepAlive;
        std::function<void()> event;
    };

    Settings settings_;
    std::deque<LoadAnswer> loadScript_;
    std::deque<ShowAnswer> showScript_;
    std::vector<Pending> pending_;
    // Every ad made, so that ads outliving the network stop calling it.
    std::vector<std::weak_ptr<Ad>> ads_;
    std::shared_ptr<Ad> showing_;
    std::uint64_t nextOrder_ = 0;
    int bannerViewsCreated_ = 0;
    int loadsRequested_ = 0;
};

}  // namespace engine
