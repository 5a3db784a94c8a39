/*
 * Simulates loading, showing and closing ads by turning each call into a queued event. A facade's
 * LoadAd or Show goes through AdAccess to the network, which settles the outcome from a scripted
 * answer or the fill mode and posts a callback; Update later runs it. The network refers to its
 * ads weakly, except that a queued event and the ad on screen hold theirs alive. Ads point back
 * with a raw pointer that the network's destructor clears. The flags in Ad carry the state between
 * these steps, so a show needs a load that has filled first.
 */
#include "engine/platform/SimulatedAdNetwork.h"

#include <algorithm>

#include "engine/platform/AdService.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

namespace engine {

// What the network knows of each ad it made, shared by the three formats.
struct SimulatedAdNetwork::Ad {
    Ad(SimulatedAdNetwork& n, Format f, std::string_view id) : network(&n), format(f), unitId(id) {}
    virtual ~Ad() = default;
    virtual AdEvents& Events() = 0;
    // Non-null only for the rewarded format, which lets the network reach the reward and
    // show-failure callbacks without a cast.
    virtual RewardedAd* Rewarded() { return nullptr; }

    // Not owned. Null once the network is gone, so check it before each use.
    SimulatedAdNetwork* network;
    Format format;
    std::string unitId;
    // True from a load request until the first answer to arrive.
    bool loading = false;
    bool loaded = false;
    bool destroyed = false;
    // Belongs to one showing: Show clears it and WatchToEnd sets it, so one showing pays at most
    // once.
    bool earned = false;
};

namespace {

using Network = SimulatedAdNetwork;

class SimBanner final : public BannerView, public Network::Ad {
  public:
    SimBanner(Network& n, std::string_view id) : Ad(n, Network::Format::Banner, id) {}
    AdEvents& Events() override { return events; }
    void LoadAd(const AdRequest&) override;
    void Destroy() override {
        // An answer already queued is still taken out by Update, but finds this flag and calls no
        // handler. Later loads return at once.
        destroyed = true;
        loaded = false;
    }
    bool IsShown() const override { return loaded && !destroyed; }
    std::weak_ptr<Ad> self;
};

class SimInterstitial final : public InterstitialAd, public Network::Ad {
  public:
    SimInterstitial(Network& n, std::string_view id) : Ad(n, Network::Format::Interstitial, id) {}
    AdEvents& Events() override { return events; }
    void LoadAd(const AdRequest&) override;
    bool IsLoaded() const override { return loaded; }
    void Show() override;
    std::weak_ptr<Ad> self;
};

class SimRewarded final : public RewardedAd, public Network::Ad {
  public:
    SimRewarded(Network& n, std::string_view id) : Ad(n, Network::Format::Rewarded, id) {}
    AdEvents& Events() override { return events; }
    RewardedAd* Rewarded() override { return this; }
    void LoadAd(const AdRequest&) override;
    bool IsLoaded() const override { return loaded; }
    void Show() override;
    std::weak_ptr<Ad> self;
};

}  // namespace

// The facades reach back to the network through these; kept out of the header so its users see only the
// interface.
struct AdAccess {
    // An ad that outlived its network does nothing.
    static void Load(Network::Ad& ad, const std::weak_ptr<Network::Ad>& self) {
        // The locked pointer keeps the ad alive through the call and is what the network stores
        // with the events it posts.
        if (auto keep = self.lock(); keep && ad.network) {
            ad.network->Load(keep);
        }
    }
    static void Show(Network::Ad& ad, const std::weak_ptr<Network::Ad>& self) {
        if (auto keep = self.lock(); keep && ad.network) {
            ad.network->Show(keep);
        }
    }
};

namespace {
void SimBanner::LoadAd(const AdRequest&) {
    AdAccess::Load(*this, self);
}
void SimInterstitial::LoadAd(const AdRequest&) {
    AdAccess::Load(*this, self);
}
void SimInterstitial::Show() {
    AdAccess::Show(*this, self);
}
void SimRewarded::LoadAd(const AdRequest&) {
    AdAccess::Load(*this, self);
}
void SimRewarded::Show() {
    AdAccess::Show(*this, self);
}
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork() : settings_() {}
SimulatedAdNetwork::SimulatedAdNetwork(Settings settings) : settings_(settings) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // The game may hold ads longer than the network lives; clearing the pointer turns their later
    // LoadAd and Show calls into no-ops.
    for (const std::weak_ptr<Ad>& weak : ads_) {
        if (auto ad = weak.lock()) {
            ad->network = nullptr;
        }
    }
    // Another network may have been made current since; that one stays.
    if (&AdNetwork::Current() == this) {
        AdNetwork::SetCurrent(nullptr);
    }
}

template <class T>
std::shared_ptr<T> SimulatedAdNetwork::Make(std::string_view adUnitId) {
    auto ad = std::make_shared<T>(*this, adUnitId);
    // Can only be set once the shared pointer exists. It is weak so that the ad does not own
    // itself, and while it is empty LoadAd and Show do nothing.
    ad->self = ad;
    // Dropping dead entries at each creation keeps the list from growing with every ad ever made.
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& a) { return a.expired(); });
    ads_.push_back(ad);
    return ad;
}

void SimulatedAdNetwork::Initialize(std::function<void()> onComplete) {
    // No ad is involved, so there is nothing to keep alive. An empty onComplete is allowed: Update
    // skips empty events.
    Post(settings_.initializeSeconds, nullptr, std::move(onComplete));
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(std::string_view adUnitId, AdSize,
                                                                 AdPosition) {
    ++bannerViewsCreated_;
    return Make<SimBanner>(adUnitId);
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::CreateInterstitialAd(std::string_view adUnitId) {
    return Make<SimInterstitial>(adUnitId);
}

std::shared_ptr<RewardedAd> SimulatedAdNetwork::CreateRewardedAd(std::string_view adUnitId) {
    return Make<SimRewarded>(adUnitId);
}

void SimulatedAdNetwork::PushLoadAnswer(LoadAnswer answer) {
    loadScript_.push_back(std::move(answer));
}

void SimulatedAdNetwork::PushShowAnswer(ShowAnswer answer) {
    showScript_.push_back(std::move(answer));
}

bool SimulatedAdNetwork::DrawFailure() {
    switch (settings_.fill) {
        case Fill::Always:
            return false;
        case Fill::Never:
            return true;
        case Fill::Flaky:
            // With a chance of 0.3, a draw of 0.25 fails and one of 0.5 fills. Only this mode
            // draws, so scripted answers and the other modes leave the random sequence untouched.
            return Random::value() < settings_.flakyFailChance;
    }
    return false;
}

void SimulatedAdNetwork::Load(const std::shared_ptr<Ad>& ad) {
    if (ad->destroyed) {
        return;
    }
    ++loadsRequested_;
    LoadAnswer answer;
    // A scripted answer is used up by one accepted load, whatever the ad's format; a load on a
    // destroyed ad returns above and takes none.
    if (!loadScript_.empty()) {
        answer = std::move(loadScript_.front());
        loadScript_.pop_front();
    } else {
        answer.fill = !DrawFailure();
        answer.seconds = settings_.loadSeconds;
    }
    // What is loaded stays ready while the new load runs: a filling answer replaces it, a failing one leaves
    // it, as a phone's network does. The between-levels ad is loaded anew just before it is asked for.
    ad->loading = true;
    // Makes the ad showable as soon as LoadAd returns, while OnAdLoaded still waits for the queue.
    if (answer.cached && answer.fill) {
        ad->loaded = true;
    }
    Ad* raw = ad.get();
    // The lambda holds a bare pointer; the ad passed beside it is what keeps that pointer valid
    // until delivery.
    Post(answer.seconds, ad, [raw, answer]() {
        // When loads overlap, the first answer clears the flag and later ones are dropped. Loads
        // at 0 s and 1 s that each take 2 s report once, at 2 s.
        if (raw->destroyed || !raw->loading) {
            return;
        }
        raw->loading = false;
        // A failed reload of a ready ad gives true || false, so it stays ready, though
        // OnAdFailedToLoad is still called.
        raw->loaded = raw->loaded || answer.fill;
        AdEvents& events = raw->Events();
        if (answer.fill) {
            if (events.OnAdLoaded) {
                events.OnAdLoaded();
            }
        } else if (events.OnAdFailedToLoad) {
            events.OnAdFailedToLoad(AdError{answer.message});
        }
    });
}

void SimulatedAdNetwork::Show(const std::shared_ptr<Ad>& ad) {
    // A refused show is silent: no event is posted and no scripted answer is used up.
    if (!ad->loaded || showing_) {
        return;
    }
    ShowAnswer answer;
    if (!showScript_.empty()) {
        answer = std::move(showScript_.front());
        showScript_.pop_front();
    } else {
        answer.fail = DrawFailure();
    }
    // One load shows once, whether or not the show works.
    ad->loaded = false;
    Ad* raw = ad.get();
    if (answer.fail) {
        Post(0, ad, [raw, message = answer.message]() {
            // Only rewarded ads have a callback for this; a failed interstitial show ends without
            // any event.
            if (RewardedAd* rewarded = raw->Rewarded(); rewarded && rewarded->OnAdFailedToShow) {
                rewarded->OnAdFailedToShow(AdError{message});
            }
        });
        return;
    }
    raw->earned = false;
    // Set before onPresent, which runs inside this call, so the hook already sees the ad as
    // showing.
    showing_ = ad;
    if (onPresent) {
        onPresent(ad->format, ad->unitId);
    }
    Post(0, ad, [raw]() {
        if (raw->Events().OnAdOpening) {
            raw->Events().OnAdOpening();
        }
    });
}

SimulatedAdNetwork::Format SimulatedAdNetwork::ShowingFormat() const {
    // Banner doubles as "nothing on screen", since banners never become the showing ad.
    return showing_ ? showing_->format : Format::Banner;
}

void SimulatedAdNetwork::WatchToEnd() {
    if (!showing_ || showing_->format != Format::Rewarded || showing_->earned) {
        return;
    }
    showing_->earned = true;
    Ad* raw = showing_.get();
    Post(0, showing_, [raw]() {
        if (RewardedAd* rewarded = raw->Rewarded(); rewarded && rewarded->OnUserEarnedReward) {
            rewarded->OnUserEarnedReward();
        }
    });
}

void SimulatedAdNetwork::CloseAd() {
    if (!showing_) {
        return;
    }
    // The screen is free before onDismiss runs, and the local pointer keeps the ad alive until its
    // closed event is queued.
    std::shared_ptr<Ad> closing = std::move(showing_);
    showing_.reset();
    if (onDismiss) {
        onDismiss();
    }
    Ad* raw = closing.get();
    Post(0, closing, [raw]() {
        if (raw->Events().OnAdClosed) {
            raw->Events().OnAdClosed();
        }
    });
}

int SimulatedAdNetwork::BannersShown() const {
    int shown = 0;
    for (const std::weak_ptr<Ad>& weak : ads_) {
        // Expired banners lock to null and are not counted, so dropping the last reference also
        // takes a banner off the count.
        if (auto banner = weak.lock();
            banner && banner->format == Format::Banner && banner->loaded && !banner->destroyed) {
            ++shown;
        }
    }
    return shown;
}

void SimulatedAdNetwork::Post(double delaySeconds, std::shared_ptr<Ad> keepAlive, std::function<void()> event) {
    // Make sure somebody delivers: the service is created on first use and again after an engine reset.
    AdService::Ensure();
    pending_.push_back(
        Pending{Time::unscaledTimeAsDouble() + delaySeconds, nextOrder_++, std::move(keepAlive), std::move(event)});
}

void SimulatedAdNetwork::Update(double unscaledNow) {
    // Handlers may post new events (a closed video loads the next one): deliver only what was due when the
    // pass began, in the order it was posted, and keep the rest.
    std::vector<Pending> due;
    // Due events leave the queue before any handler runs, because a handler that posts would grow
    // this vector and invalidate the iterator.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= unscaledNow) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Order is by posting, not by due time: if an event due at 1.5 s was posted before one due at
    // 1.0 s, a pass at 2 s delivers the 1.5 s one first.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
    for (Pending& p : due) {
        if (p.event) {
            p.event();
        }
    }
}

}  // namespace engine
