#include "game/services/AdsManager.h"

#include "engine/runtime/Contract.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/core/EventManager.h"
#include "game/core/Yielders.h"

namespace game {

namespace {

// The events of each kind: one frame after the reward, one frame after the close (none for CHARACTER).
struct RewardEvents {
    PlainEvent logic;
    bool hasAnim;
    PlainEvent anim;
};

RewardEvents EventsOf(RewardType type) {
    switch (type) {
        case RewardType::CHARACTER:
            return {GameEvent::ADS_CHARACTER_LOGIC, false, GameEvent::ADS_CHARACTER_LOGIC};
        case RewardType::CHARACTER_2:
            return {GameEvent::ADS_CHARACTER_2_LOGIC, true, GameEvent::ADS_CHARACTER_2_ANIM};
        case RewardType::GOLD_1:
            return {GameEvent::ADS_GOLD_1_LOGIC, true, GameEvent::ADS_GOLD_1_ANIM};
        case RewardType::GOLD_2:
            return {GameEvent::ADS_GOLD_2_LOGIC, true, GameEvent::ADS_GOLD_2_ANIM};
    }
    // A number cast to a kind that does not exist would pay a character video for it.
    LURK_EXPECT(false, "a rewarded video of a kind that is not a RewardType");
    return {GameEvent::ADS_CHARACTER_LOGIC, false, GameEvent::ADS_CHARACTER_LOGIC};
}

void Show(const std::function<void(bool)>& part, bool shown) {
    // Calling an empty std::function throws, and the parts stay empty until a screen fills them
    // in.
    if (part) {
        part(shown);
    }
}

// Handlers hold the controller by handle: the network may answer after the controller is gone (a scene
// reset in tests, a duplicate that destroyed itself), and then nobody is there to hear it.
template <auto Handler>
std::function<void()> Bind(AdsManager* self) {
    return [ref = engine::Ref<AdsManager>(self)] {
        if (AdsManager* live = ref.Get()) {
            (live->*Handler)();
        }
    };
}

template <auto Handler>
std::function<void(const engine::AdError&)> BindError(AdsManager* self) {
    return [ref = engine::Ref<AdsManager>(self)](const engine::AdError& error) {
        if (AdsManager* live = ref.Get()) {
            (live->*Handler)(error);
        }
    };
}

}  // namespace

// ---- Lifecycle

void AdsManager::Awake() {
    engine::AdNetwork::Current().Initialize([ref = engine::Ref<AdsManager>(this)] {
        if (AdsManager* live = ref.Get()) {
            live->OnInitializationComplete();
        }
    });
    if (s_Instance) {
        engine::Destroy(this);
        return;
    }
    // Only the first controller gets this far, so the handle and the object kept across scenes
    // belong to the same one.
    s_Instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void AdsManager::OnEnable() {
    StartListenToEvent();
}

void AdsManager::OnDisable() {
    StopListenToEvent();
}

void AdsManager::OnDestroy() {
    StopListenToEvent();
    // A controller that goes before any banner was requested has none to destroy.
    if (m_BannerView) {
        m_BannerView->Destroy();
    }
}

void AdsManager::StartListenToEvent() {
    EventManager::AddListener(GameEvent::LEVEL_END, Listener::Of<&AdsManager::OnLevelEnd>(this));
}

void AdsManager::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::LEVEL_END, Listener::Of<&AdsManager::OnLevelEnd>(this));
}

void AdsManager::OnLevelEnd() {
    LoadBanner();
    LoadInter();
}

void AdsManager::OnInitializationComplete() {
    // The game stands still while the first interstitial is asked for, and gets back the time scale found
    // rather than 1, so a game paused in the meantime stays paused. It is given back before the ad shows: a
    // shown ad holds the game still itself for as long as it is on screen and then gives back the scale it
    // found, which would otherwise be this step's 0, leaving the game frozen once the ad closed.
    const float found = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    RequestInter();
    engine::Time::SetTimeScale(found);
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
    }
    LoadInter();
    RequestBanner();
    RequestRewardVideo();
}

// ---- Requests

void AdsManager::AttachFullScreenHandlers(engine::AdEvents& events) {
    events.OnAdLoaded = Bind<&AdsManager::HandleOnAdLoaded>(this);
    events.OnAdFailedToLoad = BindError<&AdsManager::HandleOnAdFailedToLoad>(this);
    events.OnAdOpening = Bind<&AdsManager::HandleOnAdOpened>(this);
    events.OnAdClosed = Bind<&AdsManager::HandleOnAdClosed>(this);
}

void AdsManager::RequestBanner() {
    NewBanner(/*withHandlers=*/true);
}

void AdsManager::RequestInter() {
    interstitial = engine::AdNetwork::Current().CreateInterstitialAd(m_InterId);
    // Handlers go on before LoadAd, so an answer given during that call is heard.
    AttachFullScreenHandlers(interstitial->events);
    interstitial->LoadAd(engine::AdRequest{});
}

void AdsManager::RequestRewardVideo() {
    LoadRewardVideo();
}

void AdsManager::LoadBanner() {
    // Later banners go without handlers. Those handlers only log or do nothing, so no game state
    // depends on them.
    NewBanner(/*withHandlers=*/false);
}

void AdsManager::NewBanner(bool withHandlers) {
    // The game keeps no reference to the old banner: take it off the screen before the new one comes, or
    // every level would stack one more.
    if (m_BannerView) {
        m_BannerView->Destroy();
    }
    m_BannerView = engine::AdNetwork::Current().CreateBannerView(m_BannerId, engine::AdSize::Banner(),
                                                                 engine::AdPosition::Bottom);
    if (withHandlers) {
        AttachFullScreenHandlers(m_BannerView->events);
    }
    m_BannerView->LoadAd(engine::AdRequest{});
}

void AdsManager::LoadInter() {
    // RequestInter loads the ad it creates, hence the return. Otherwise the existing object is
    // loaded again and keeps the handlers it was given.
    if (!interstitial) {
        RequestInter();
        return;
    }
    interstitial->LoadAd(engine::AdRequest{});
}

// Makes a new ad object on each call, so the handlers have to be attached each time, again before
// LoadAd.
void AdsManager::LoadRewardVideo() {
    rewardedAd = engine::AdNetwork::Current().CreateRewardedAd(m_RewardId);
    rewardedAd->events.OnAdLoaded = Bind<&AdsManager::HandleRewardedAdLoaded>(this);
    rewardedAd->OnAdFailedToShow = BindError<&AdsManager::HandleRewardedAdFailedToShow>(this);
    rewardedAd->OnUserEarnedReward = Bind<&AdsManager::HandleUserEarnedReward>(this);
    rewardedAd->events.OnAdClosed = Bind<&AdsManager::HandleRewardedAdClosed>(this);
    rewardedAd->LoadAd(engine::AdRequest{});
}

// ---- Showing

void AdsManager::WatchRewardVideo(RewardType type) {
    StartCoroutine(IEWatchRewardVideo(type));
}

engine::Routine AdsManager::IEWatchRewardVideo(RewardType type) {
    m_RewardType = type;
    Show(ShowLoadingContent, true);
    co_await Yielders::Get(1.0f);
    co_await Yielders::EndOfFrame();
    Show(ShowLoadingContent, false);
    if (rewardedAd && rewardedAd->IsLoaded()) {
        m_VideoAskedFor = true;
        rewardedAd->Show();
        co_return;
    }
    LoadRewardVideo();
    Show(ShowNetworkError, true);
    co_await Yielders::Get(0.5f);
    Show(ShowNetworkError, false);
}

void AdsManager::Ad() {
    if (interstitial && interstitial->IsLoaded()) {
        engine::Log("Inter Loaded");
        interstitial->Show();
        LoadInter();
        return;
    }
    LoadInter();
    if (rewardedAd && rewardedAd->IsLoaded()) {
        // Nobody asked for this one: the screen that would pay its reward is gone with its level, so the
        // video promises nothing (its reward event is still raised, for whoever listens).
        m_VideoAskedFor = false;
        rewardedAd->Show();
    }
    LoadRewardVideo();
}

std::string_view AdsManager::VideoPrize() const {
    if (!m_VideoAskedFor) {
        return {};
    }
    switch (m_RewardType) {
        case RewardType::CHARACTER:
            return "ONE VIDEO TOWARD THE HIDER";
        case RewardType::CHARACTER_2:
            return "THE NEW HIDER";
        case RewardType::GOLD_1:
            return "100 GOLD";
        case RewardType::GOLD_2:
            return "TRIPLE GOLD";
    }
    return {};
}

void AdsManager::WatchInterstitial() {
    // Unlike Ad(), this has no rewarded video to fall back on: it shows the interstitial or only
    // starts a load for a later call.
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
    } else {
        LoadInter();
    }
}

void AdsManager::ProcessRewardVideo() {
    StartCoroutine(IEProcessRewardVideo());
}

// Both routines read the kind when they resume: a second request before the close decides what the first
// video pays.
engine::Routine AdsManager::IEProcessRewardVideo() {
    // Waiting a frame raises the event from the routine, outside the network's own callback.
    co_await engine::NextFrame{};
    EventManager::CallEvent(EventsOf(m_RewardType).logic);
}

engine::Routine AdsManager::IEProcessRewardVideoClosed() {
    co_await engine::NextFrame{};
    // Without the hasAnim test, closing a CHARACTER video would raise ADS_CHARACTER_LOGIC a second
    // time, and its handler is what pays.
    if (const RewardEvents events = EventsOf(m_RewardType); events.hasAnim) {
        EventManager::CallEvent(events.anim);
    }
}

// ---- Handlers

void AdsManager::HandleOnAdLoaded() {
    engine::Log("HandleAdLoaded event received");
}

void AdsManager::HandleOnAdFailedToLoad(const engine::AdError&) {}

void AdsManager::HandleOnAdOpened() {
    engine::Log("HandleAdOpened event received");
}

void AdsManager::HandleOnAdClosed() {
    engine::Log("HandleAdClosed event received");
}

void AdsManager::HandleOnAdLeavingApplication() {
    engine::Log("HandleAdLeavingApplication event received");
}

void AdsManager::HandleRewardedAdLoaded() {
    engine::Log("HandleRewardedAdLoaded event received");
}

void AdsManager::HandleRewardedAdFailedToLoad(const engine::AdError& error) {
    engine::LogWarning("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void AdsManager::HandleRewardedAdFailedToShow(const engine::AdError& error) {
    engine::LogWarning("HandleRewardedAdFailedToShow event received with message: " + error.message);
    // The ad that could not be shown is replaced, so the next request does not meet it again.
    LoadRewardVideo();
}

void AdsManager::HandleRewardedAdOpening() {
    engine::Log("HandleRewardedAdOpening event received");
}

void AdsManager::HandleUserEarnedReward() {
    ProcessRewardVideo();
}

void AdsManager::HandleRewardedAdClosed() {
    StartCoroutine(IEProcessRewardVideoClosed());
    // The watched video is replaced as soon as it closes, giving the next one the longest time to
    // load.
    LoadRewardVideo();
}

}  // namespace game
