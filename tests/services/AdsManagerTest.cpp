// The advertising controller over a scripted network: the watch routine's waits, the events one frame after
// the network's reward and close, the between-levels ad, a second request changing what the first video pays,
// and the two mends (the time scale it found is given back; one banner on screen however many levels end).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/SimulatedAdNetwork.h"
#include "engine/runtime/Contract.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/HouseAdScreen.h"

namespace {

using engine::SimulatedAdNetwork;
using game::AdsManager;
using game::GameEvent;
using game::RewardType;

// One step is a tenth of a second, so a wait of one second takes about ten frames. Times are
// compared to within half a step, which still tells neighbouring frames apart.
constexpr float kDt = 0.1f;

// Hears the reward events and notes the frame of each.
class RewardEar : public engine::Component {
  public:
    // Kept in order of arrival, so a test can check both which events came and which came first.
    std::vector<std::pair<GameEvent, int>> heard;

    // Both directions go through the same list and build the same listener, so what is removed on
    // disable matches what was added on enable.
    void OnEnable() override { ForEach<true>(); }
    void OnDisable() override { ForEach<false>(); }

  private:
    // The listener gets no argument saying which event fired, so each event has its own instance
    // of this function with the event fixed in it.
    template <GameEvent E>
    void Heard() {
        heard.emplace_back(E, engine::Time::frameCount());
    }
    // The fold makes one call per event, in the order listed. The branch is chosen at compile
    // time.
    template <bool Add, GameEvent... Es>
    void Subscribe() {
        if constexpr (Add) {
            (game::EventManager::AddListener(Es, game::Listener::Of<&RewardEar::Heard<Es>>(this)), ...);
        } else {
            (game::EventManager::RemoveListener(Es, game::Listener::Of<&RewardEar::Heard<Es>>(this)), ...);
        }
    }
    template <bool Add>
    void ForEach() {
        // CHARACTER has a logic event but no closing one here; the other three kinds have both,
        // which makes seven. An event missing from this list would go unheard, and the tests that
        // expect silence would pass without proof.
        Subscribe<Add, GameEvent::ADS_CHARACTER_LOGIC, GameEvent::ADS_CHARACTER_2_LOGIC,
                  GameEvent::ADS_CHARACTER_2_ANIM, GameEvent::ADS_GOLD_1_LOGIC, GameEvent::ADS_GOLD_1_ANIM,
                  GameEvent::ADS_GOLD_2_LOGIC, GameEvent::ADS_GOLD_2_ANIM>();
    }
};

// Each test gets an empty engine and its own scripted network, which is made current before a
// controller exists. `panel_` and `presented_` note what happened and at what game time.
class AdsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::AdNetwork::SetCurrent(&network_);
        // Both hooks write to one list, so the order between the loading content and the error
        // note can be checked too.
        AdsManager::ShowLoadingContent = [this](bool shown) { panel_.emplace_back("content", shown, Now()); };
        AdsManager::ShowNetworkError = [this](bool shown) { panel_.emplace_back("error", shown, Now()); };
        network_.onPresent = [this](SimulatedAdNetwork::Format format, const std::string&) {
            presented_.emplace_back(format, Now());
        };
        // Created before the controller, so it is there before the first video can pay.
        ear_ = engine::GameObject::Create("Ear")->AddComponent<RewardEar>();
    }
    void TearDown() override {
        // The engine is emptied while the network is still current, so objects that go away can
        // still reach it. The hooks are static and capture this fixture, so they must be cleared
        // before it dies.
        engine::Engine::Reset();
        engine::AdNetwork::SetCurrent(nullptr);
        AdsManager::ShowLoadingContent = nullptr;
        AdsManager::ShowNetworkError = nullptr;
    }

    static float Now() { return engine::Time::time(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(kDt);
        }
    }

    // A controller whose network has initialised and answered its first loads.
    AdsManager* Boot() {
        // The ids are filled in after the component is added but before the first step. No frame
        // may run in between, or the controller could start without them.
        AdsManager* ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->m_BannerId = "pub-1234567890123456/1000000001";
        ads->m_InterId = "pub-1234567890123456/1000000002";
        ads->m_RewardId = "pub-1234567890123456/1000000003";
        // Three frames are enough for the initialisation and for the first loads to be answered;
        // callers still assert the loads they depend on.
        Frames(3);
        return ads;
    }

    // Outlives the engine objects that use it, because TearDown resets the engine before members
    // are destroyed.
    SimulatedAdNetwork network_;
    RewardEar* ear_ = nullptr;
    std::vector<std::tuple<std::string, bool, float>> panel_;
    std::vector<std::pair<SimulatedAdNetwork::Format, float>> presented_;
    // Captures from the fixture's construction on, so what is logged during Boot is in it too.
    engine::LogCapture log_;
};

// A reward is paid by the event of its kind; a number cast to a kind there is not would pay a character video.
using AdsManagerDeathTest = AdsManagerTest;
// The alias gives the suite a name ending in DeathTest, which googletest runs ahead of ordinary
// suites.
TEST_F(AdsManagerDeathTest, ARewardOfAKindThatIsNotARewardTypeStopsTheProgram) {
    if (!engine::kContractsChecked) {
        GTEST_SKIP() << "contracts are compiled out of this build";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AdsManager* ads = Boot();
    ads->m_RewardType = static_cast<RewardType>(7);
    // The handler does not pay at once: the kind is looked at on a later frame. That is why this
    // call stands outside EXPECT_DEATH and the frames inside it.
    ads->HandleUserEarnedReward();
    EXPECT_DEATH(Frames(2), "Contract broken: a rewarded video of a kind that is not a RewardType");
}

TEST_F(AdsManagerTest, AGoldVideoShowsAfterTheLoadingWaitAndPaysOneFrameAfterTheRewardAndTheClose) {
    AdsManager* ads = Boot();
    ASSERT_TRUE(ads->rewardedAd->IsLoaded());
    const float asked = Now();
    ads->WatchRewardVideo(RewardType::GOLD_1);
    // Nine steps make 0.9 s, still inside the one-second wait; the two after them make 1.1 s, by
    // when the video must be up.
    Frames(9);
    EXPECT_FALSE(network_.IsShowingFullScreen()) << "the loading content stays for a whole second";
    Frames(2);
    ASSERT_TRUE(network_.IsShowingFullScreen());
    ASSERT_EQ(presented_.size(), 1u);
    EXPECT_EQ(presented_[0].first, SimulatedAdNetwork::Format::Rewarded);
    // Two entries: the content shown at the moment of asking, and hidden again when the wait is
    // over. A third would mean the error note had appeared.
    ASSERT_EQ(panel_.size(), 2u);
    EXPECT_EQ(panel_[0], std::make_tuple(std::string("content"), true, asked));
    EXPECT_NEAR(std::get<2>(panel_[1]) - asked, 1.0f, kDt / 2) << "hidden at the end of the frame that reached 1 s";
    EXPECT_FALSE(std::get<1>(panel_[1]));

    network_.WatchToEnd();
    // Asked in frame 20, the network answers in frame 21 and the event is raised in frame 22,
    // hence `rewarded + 1` below. The close further down follows the same count.
    const int rewarded = engine::Time::frameCount() + 1;  // the network's answer arrives next frame
    Frames(3);
    ASSERT_EQ(ear_->heard.size(), 1u);
    EXPECT_EQ(ear_->heard[0], std::make_pair(GameEvent::ADS_GOLD_1_LOGIC, rewarded + 1));

    network_.CloseAd();
    const int closed = engine::Time::frameCount() + 1;
    Frames(3);
    // The reward and the close each add one event, so the closing event does not pay a second
    // time.
    ASSERT_EQ(ear_->heard.size(), 2u);
    EXPECT_EQ(ear_->heard[1], std::make_pair(GameEvent::ADS_GOLD_1_ANIM, closed + 1));
    EXPECT_TRUE(ads->rewardedAd->IsLoaded()) << "a closed video is replaced by a new one";
}

TEST_F(AdsManagerTest, WithNothingLoadedTheNetworkNoteShowsForHalfASecondAndNothingIsRaised) {
    // Answers are used up in the order the loads are asked for, so these four lines follow the
    // controller's own order. If it loaded its ads in another order, the refusals would land on
    // other ads.
    network_.PushLoadAnswer({.fill = false});  // interstitial at initialisation
    network_.PushLoadAnswer({.fill = false});  // its reload
    network_.PushLoadAnswer({.fill = false});  // banner
    network_.PushLoadAnswer({.fill = false});  // rewarded video
    AdsManager* ads = Boot();
    ASSERT_FALSE(ads->rewardedAd->IsLoaded());
    // Counted after Boot, so the loads of the start are left out and the difference below is the
    // one made by the failed request.
    const int loadsBefore = network_.LoadsRequested();
    const float asked = Now();
    ads->WatchRewardVideo(RewardType::CHARACTER);
    // Two seconds cover the loading wait of one second and the half second of the note, with room
    // to spare.
    Frames(20);
    // The first two entries are the loading content going on and off, so the error note begins at
    // index 2.
    ASSERT_EQ(panel_.size(), 4u);
    EXPECT_EQ(std::get<0>(panel_[2]), "error");
    EXPECT_TRUE(std::get<1>(panel_[2]));
    EXPECT_NEAR(std::get<2>(panel_[2]) - asked, 1.0f, kDt / 2);
    EXPECT_EQ(std::get<0>(panel_[3]), "error");
    EXPECT_FALSE(std::get<1>(panel_[3]));
    EXPECT_NEAR(std::get<2>(panel_[3]) - std::get<2>(panel_[2]), 0.5f, kDt / 2);
    EXPECT_TRUE(ear_->heard.empty());
    EXPECT_FALSE(network_.IsShowingFullScreen());
    EXPECT_EQ(network_.LoadsRequested(), loadsBefore + 1) << "a new rewarded video is asked for";
}

TEST_F(AdsManagerTest, ClosingAVideoPaysOnlyTheKindsThatHaveAClosingEvent) {
    struct Case {
        RewardType type;
        bool watched;
        std::vector<GameEvent> expected;
    };
    // The closing event comes for CHARACTER_2 and GOLD_2 even when the video was left early, so it
    // is no proof of a reward; the logic event is. CHARACTER closed early raises nothing.
    const Case cases[] = {
        {RewardType::CHARACTER, true, {GameEvent::ADS_CHARACTER_LOGIC}},
        {RewardType::CHARACTER, false, {}},
        {RewardType::CHARACTER_2, false, {GameEvent::ADS_CHARACTER_2_ANIM}},
        {RewardType::GOLD_2, false, {GameEvent::ADS_GOLD_2_ANIM}},
        {RewardType::GOLD_2, true, {GameEvent::ADS_GOLD_2_LOGIC, GameEvent::ADS_GOLD_2_ANIM}},
    };
    AdsManager* ads = Boot();
    // One controller serves every case, so each round depends on the close before it having
    // brought in a new video.
    for (const Case& c : cases) {
        ear_->heard.clear();
        ASSERT_TRUE(ads->rewardedAd->IsLoaded());
        ads->WatchRewardVideo(c.type);
        // 1.2 s, just past the loading wait.
        Frames(12);
        ASSERT_TRUE(network_.IsShowingFullScreen());
        if (c.watched) {
            network_.WatchToEnd();
            Frames(3);
        }
        network_.CloseAd();
        Frames(3);
        std::vector<GameEvent> heard;
        for (const auto& [event, frame] : ear_->heard) {
            heard.push_back(event);
        }
        EXPECT_EQ(heard, c.expected) << "kind " << static_cast<int>(c.type) << (c.watched ? " watched" : " closed");
    }
}

TEST_F(AdsManagerTest, BetweenLevelsWithoutAnInterstitialTheRewardedVideoShowsAndPaysTheLastKindAsked) {
    // Two refusals are queued, one for each interstitial load. The banner and rewarded loads after
    // them get the network's usual answer, which is why the video is there to fall back on.
    network_.PushLoadAnswer({.fill = false});  // interstitial at initialisation
    network_.PushLoadAnswer({.fill = false});  // its reload
    AdsManager* ads = Boot();
    ASSERT_FALSE(ads->interstitial->IsLoaded());
    ASSERT_TRUE(ads->rewardedAd->IsLoaded());
    // Set by hand because Ad() takes no kind: the video it shows pays whatever kind was stored
    // last.
    ads->m_RewardType = RewardType::GOLD_1;
    ads->Ad();
    // No frame is stepped after Ad(): unlike a requested video, this one shows without a loading
    // wait.
    ASSERT_TRUE(network_.IsShowingFullScreen());
    EXPECT_EQ(network_.ShowingFormat(), SimulatedAdNetwork::Format::Rewarded);
    network_.WatchToEnd();
    Frames(3);
    ASSERT_EQ(ear_->heard.size(), 1u);
    EXPECT_EQ(ear_->heard[0].first, GameEvent::ADS_GOLD_1_LOGIC);
}

TEST_F(AdsManagerTest, BetweenLevelsALoadedInterstitialShowsAndIsReloaded) {
    AdsManager* ads = Boot();
    ASSERT_TRUE(ads->interstitial->IsLoaded());
    ads->Ad();
    // The log line tells which branch Ad() took, apart from what the network then shows.
    EXPECT_TRUE(log_.Contains("Inter Loaded"));
    ASSERT_TRUE(network_.IsShowingFullScreen());
    EXPECT_EQ(network_.ShowingFormat(), SimulatedAdNetwork::Format::Interstitial);
    network_.CloseAd();
    // Time for the close to be reported and for the load it sets off to be answered.
    Frames(2);
    EXPECT_TRUE(log_.Contains("HandleAdClosed event received"));
    EXPECT_TRUE(ads->interstitial->IsLoaded());
}

TEST_F(AdsManagerTest, TheAdAfterALevelEndIsTheInterstitialLoadedBeforeIt) {
    // A level's end loads the interstitial again just before the between-levels ad is asked for: the one
    // loaded stays ready meanwhile, so that ad is the interstitial, not the fallback video.
    AdsManager* ads = Boot();
    ASSERT_TRUE(ads->interstitial->IsLoaded());
    ASSERT_TRUE(ads->rewardedAd->IsLoaded());
    game::EventManager::CallEvent(GameEvent::LEVEL_END);
    EXPECT_TRUE(ads->interstitial->IsLoaded());
    // No frame runs between the level's end and this call, so the new load has not been answered
    // yet and the ad shown has to be the earlier one.
    ads->Ad();
    EXPECT_TRUE(log_.Contains("Inter Loaded"));
    ASSERT_TRUE(network_.IsShowingFullScreen());
    EXPECT_EQ(network_.ShowingFormat(), SimulatedAdNetwork::Format::Interstitial);
}

TEST_F(AdsManagerTest, OnlyAVideoAskedForSaysWhatItPays) {
    struct Case {
        RewardType type;
        const char* prize;
    };
    const Case cases[] = {{RewardType::GOLD_1, "100 GOLD"},
                          {RewardType::GOLD_2, "TRIPLE GOLD"},
                          {RewardType::CHARACTER, "ONE VIDEO TOWARD THE HIDER"},
                          {RewardType::CHARACTER_2, "THE NEW HIDER"}};
    network_.PushLoadAnswer({.fill = false});  // interstitial at initialisation
    network_.PushLoadAnswer({.fill = false});  // its reload
    AdsManager* ads = Boot();
    for (const Case& c : cases) {
        ads->WatchRewardVideo(c.type);
        Frames(12);
        ASSERT_TRUE(network_.IsShowingFullScreen());
        // Read while the video is on screen. Each is then closed unwatched, so the text depends on
        // what was asked for and not on what was earned.
        EXPECT_EQ(ads->VideoPrize(), c.prize);
        network_.CloseAd();
        Frames(3);
    }
    // Between levels, with no interstitial, the video nobody asked for promises nothing.
    network_.PushLoadAnswer({.fill = false});
    ASSERT_TRUE(ads->rewardedAd->IsLoaded());
    ads->Ad();
    ASSERT_TRUE(network_.IsShowingFullScreen());
    EXPECT_EQ(network_.ShowingFormat(), SimulatedAdNetwork::Format::Rewarded);
    // The loop asked for CHARACTER_2 last, so an empty text also shows that the prize of an
    // earlier request does not linger.
    EXPECT_EQ(ads->VideoPrize(), "");
}

TEST_F(AdsManagerTest, ASecondRequestBeforeTheCloseDecidesWhatTheFirstVideoPays) {
    AdsManager* ads = Boot();
    ads->WatchRewardVideo(RewardType::GOLD_1);
    Frames(12);
    ASSERT_TRUE(network_.IsShowingFullScreen());
    // The first video is still on screen. This replaces the stored kind, and the kind is read when
    // the reward and the close are handled, not when the video was asked for.
    ads->WatchRewardVideo(RewardType::CHARACTER_2);
    network_.WatchToEnd();
    Frames(2);
    network_.CloseAd();
    // Five frames in all since the second request, half a second, so its own loading wait is not
    // over and no second video mixes into the result.
    Frames(3);
    std::vector<GameEvent> heard;
    for (const auto& [event, frame] : ear_->heard) {
        heard.push_back(event);
    }
    // Both events belong to the second request; nothing of GOLD_1 is paid.
    EXPECT_EQ(heard, (std::vector<GameEvent>{GameEvent::ADS_CHARACTER_2_LOGIC, GameEvent::ADS_CHARACTER_2_ANIM}));
}

TEST_F(AdsManagerTest, AVideoThatFailsToShowLogsTheMessageAsksForAnotherAndPaysNothing) {
    AdsManager* ads = Boot();
    // Scripts the answer to the show, not to a load: the video counts as loaded and fails only
    // when it should appear.
    network_.PushShowAnswer({.fail = true, .message = "decoder busy"});
    ads->WatchRewardVideo(RewardType::GOLD_1);
    // The one-second wait, then a few frames for the failure to be reported and the replacement to
    // load.
    Frames(13);
    EXPECT_TRUE(log_.Contains("HandleRewardedAdFailedToShow event received with message: decoder busy"));
    EXPECT_TRUE(ads->rewardedAd->IsLoaded()) << "the next video is already there";
    EXPECT_TRUE(ear_->heard.empty());
}

TEST_F(AdsManagerTest, InitialisationGivesBackTheTimeScaleItFound) {
    network_.PushLoadAnswer({.fill = true});
    engine::Time::SetTimeScale(0);  // the player paused while the network was starting
    Boot();
    // A controller that simply set the scale to 1 after starting would end the player's pause; 0
    // must come back as 0.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine::Time::SetTimeScale(1);
}

TEST_F(AdsManagerTest, EveryLevelEndReplacesTheBannerInsteadOfStackingOneMore) {
    Boot();
    ASSERT_EQ(network_.BannersShown(), 1);
    for (int level = 0; level < 3; ++level) {
        game::EventManager::CallEvent(GameEvent::LEVEL_END);
        Frames(2);
    }
    // One view from the start and one for each of the three level ends make 4 created. That count
    // only grows, while BannersShown counts those on screen now, so it shows that the old ones
    // went.
    EXPECT_EQ(network_.BannerViewsCreated(), 4);
    EXPECT_EQ(network_.BannersShown(), 1);
}

TEST_F(AdsManagerTest, ASecondControllerRemovesItselfAndTheFirstStays) {
    AdsManager* first = Boot();
    engine::GameObject::Create("Second")->AddComponent<AdsManager>();
    // The extra controller is given frames to remove itself before the two checks.
    Frames(3);
    EXPECT_EQ(AdsManager::Instance(), first);
    // Instance() alone could be right while the extra controller still lived, so the components in
    // the scene are counted as well.
    EXPECT_EQ(engine::FindObjectsOfType<AdsManager>().size(), 1u);
}

TEST(SimulatedNetwork, ALoadedAdStaysLoadedUntilShownAndAFailedReloadLeavesIt) {
    engine::Engine::Reset();
    SimulatedAdNetwork network;
    // The network is a local here, not a fixture member, so the pointer to it must be cleared
    // before the test returns.
    engine::AdNetwork::SetCurrent(&network);
    auto inter = network.CreateInterstitialAd("pub-1/2");
    inter->LoadAd({});
    engine::Engine::Step(kDt);
    ASSERT_TRUE(inter->IsLoaded());
    // The refusal takes half a second, which leaves a stretch where the new load is pending and
    // the old ad must still be ready. The eight steps below, 0.8 s, run past it.
    network.PushLoadAnswer({.fill = false, .seconds = 0.5f});
    inter->LoadAd({});
    EXPECT_TRUE(inter->IsLoaded()) << "ready while it loads again";
    for (int i = 0; i < 8; ++i) {
        engine::Engine::Step(kDt);
    }
    EXPECT_TRUE(inter->IsLoaded()) << "a reload that fails leaves what was loaded";
    // Showing uses the loaded ad up at once, with no frame in between.
    inter->Show();
    EXPECT_TRUE(network.IsShowingFullScreen());
    EXPECT_FALSE(inter->IsLoaded()) << "one load shows once";
    network.CloseAd();
    network.PushLoadAnswer({.fill = false});
    inter->LoadAd({});
    engine::Engine::Step(kDt);
    // Here nothing was loaded before the refusal, so there is nothing to keep, unlike the failed
    // reload above.
    EXPECT_FALSE(inter->IsLoaded());
    engine::AdNetwork::SetCurrent(nullptr);
    engine::Engine::Reset();
}

TEST(AdUnitId, OnlyAPublisherASlashAndAUnitNumberAreAccepted) {
    // Both numbers need at least one digit and nothing but digits, with a single slash between
    // them and no space in front. Their length is not checked: "pub-1/2" passes.
    const std::pair<const char*, bool> cases[] = {
        {"pub-1234567890123456/1000000001", true},
        {"pub-1/2", true},
        {"", false},
        {"pub-/1000000001", false},
        {"pub-1234567890123456/", false},
        {"pub-1234567890123456", false},
        {"1234567890123456/1000000001", false},
        {"pub-12345x/1000000001", false},
        {"pub-1234567890123456/10000/01", false},
        {" pub-1234567890123456/1000000001", false},
    };
    for (const auto& [id, valid] : cases) {
        EXPECT_EQ(engine::IsValidAdUnitId(id), valid) << '"' << id << '"';
    }
}

}  // namespace

namespace {

// The desktop's house ads: the countdowns, what a close pays, and the banner strip.
class HouseAdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::AdNetwork::SetCurrent(&network_);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::AdNetwork::SetCurrent(nullptr);
    }
    // Runs whole steps until their sum reaches `s`: 0.2 gives two steps. Rounding in the sum can
    // add one more, so the waits below keep clear of the exact limits. The steps go on at the same
    // length while the game's time scale is 0.
    static void Seconds(float s) {
        for (float t = 0; t < s; t += kDt) {
            engine::Engine::Step(kDt);
        }
    }
    // A rewarded video, loaded and on screen; `earned` says whether the network said the reward was earned.
    std::shared_ptr<engine::RewardedAd> ShowVideo() {
        // The callbacks count into the fixture, so a test can tell a reward paid twice from one
        // paid once.
        auto video = network_.CreateRewardedAd("pub-1/3");
        video->OnUserEarnedReward = [this] { ++earned_; };
        video->events.OnAdClosed = [this] { ++closed_; };
        video->LoadAd({});
        // Long enough for the house network to answer a load; the check below reports it if that
        // ever stops being so.
        Seconds(0.6f);
        EXPECT_TRUE(video->IsLoaded());
        video->Show();
        return video;
    }
    static game::HouseAdScreen& Screen() { return game::HouseAdScreen::Get(); }

    game::HouseAdNetwork network_{SimulatedAdNetwork::Fill::Always};
    int earned_ = 0;
    int closed_ = 0;
};

TEST_F(HouseAdsTest, AVideoWatchedToTheEndPaysAndClosingItThenClosesIt) {
    auto video = ShowVideo();
    ASSERT_TRUE(Screen().IsFullScreenShown());
    // Stops half a second short of the end, and the whole second after it crosses the end, so the
    // reward is pinned between the two.
    Seconds(game::HouseAdNetwork::kRewardedSeconds - 0.5f);
    EXPECT_EQ(earned_, 0);
    Seconds(1);
    EXPECT_EQ(earned_, 1);
    EXPECT_TRUE(Screen().IsFullScreenShown()) << "the video stays until the player closes it";
    Screen().btn_Close->Click();
    // The close is reported on a later frame, not inside Click.
    Seconds(0.2f);
    EXPECT_EQ(closed_, 1);
    EXPECT_FALSE(Screen().IsFullScreenShown());
}

TEST_F(HouseAdsTest, AVideoClosedEarlyPaysNothingButStillCloses) {
    auto video = ShowVideo();
    Seconds(2);
    ASSERT_TRUE(Screen().btn_Close->gameObject().activeInHierarchy()) << "a video may be left at any time";
    Screen().btn_Close->Click();
    // Waits a full video's length after the close, so a countdown that kept running would be
    // caught paying late.
    Seconds(game::HouseAdNetwork::kRewardedSeconds);
    EXPECT_EQ(earned_, 0);
    EXPECT_EQ(closed_, 1);
}

TEST_F(HouseAdsTest, AnInterstitialOffersItsCloseButtonOnlyAfterItsWait) {
    auto inter = network_.CreateInterstitialAd("pub-1/2");
    inter->LoadAd({});
    Seconds(0.6f);
    inter->Show();
    // Checked straight after Show, before a frame has run: the button must already be hidden then,
    // not on the first update.
    EXPECT_FALSE(Screen().btn_Close->gameObject().activeSelf());
    Seconds(game::HouseAdNetwork::kInterstitialSeconds + 0.2f);
    EXPECT_TRUE(Screen().btn_Close->gameObject().activeSelf());
}

TEST_F(HouseAdsTest, TheGameStandsStillBehindAFullScreenAdAndGetsItsOwnTimeScaleBack) {
    // 0.5 is there because a screen that just set the scale to 1 on closing would pass with 1
    // alone.
    for (float before : {1.0f, 0.5f}) {
        engine::Time::SetTimeScale(before);
        auto video = ShowVideo();
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        Seconds(game::HouseAdNetwork::kRewardedSeconds + 0.5f);
        EXPECT_EQ(earned_, 1) << "the countdown runs on real time";
        Screen().btn_Close->Click();
        Seconds(0.2f);
        EXPECT_EQ(engine::Time::timeScale(), before);
        // Each round shows a new video and expects exactly one reward, so the count starts afresh.
        earned_ = 0;
    }
    engine::Time::SetTimeScale(1);
}

TEST_F(HouseAdsTest, AnInterstitialLoadedWhenTheNetworkStartsShowsWhileTheGameStandsStillAndTimeRunsAfter) {
    // The network answers the first interstitial from what it had at hand: it is ready the moment the
    // controller asks, and shows straight away.
    network_.PushLoadAnswer({.fill = true, .cached = true});
    AdsManager* ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    // As with the fixture's Boot above, the ids must be in place before the first step.
    ads->m_BannerId = "pub-1/1";
    ads->m_InterId = "pub-1/2";
    ads->m_RewardId = "pub-1/3";
    Seconds(0.4f);
    ASSERT_TRUE(Screen().IsFullScreenShown());
    EXPECT_EQ(Screen().format(), SimulatedAdNetwork::Format::Interstitial);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the game stands still behind the ad";
    // The close is offered after the interstitial's wait, so that has to pass before the back
    // button can be used.
    Seconds(game::HouseAdNetwork::kInterstitialSeconds + 0.2f);
    ASSERT_NE(Screen().BackButton(), nullptr);
    Screen().BackButton()->Click();
    Seconds(0.2f);
    EXPECT_FALSE(Screen().IsFullScreenShown());
    // The ad opens while the controller is still starting, and both give back the scale they
    // found. If one saved the other's 0 and restored it last, the game would stay frozen.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "and runs again once it closes";
}

TEST_F(HouseAdsTest, AVideoSaysWhatItPaysAndOneThatPaysNothingNeverSaysARewardIsEarned) {
    network_.PushLoadAnswer({.fill = false});  // interstitial at initialisation
    network_.PushLoadAnswer({.fill = false});  // its reload
    AdsManager* ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    Seconds(1.5f);
    ASSERT_TRUE(ads->rewardedAd->IsLoaded());
    ads->WatchRewardVideo(RewardType::GOLD_1);
    // The one-second loading wait and a little more, short enough that the countdown has barely
    // begun.
    Seconds(1.3f);
    ASSERT_TRUE(Screen().IsFullScreenShown());
    EXPECT_EQ(Screen().txt_Title->text(), "REWARDED VIDEO");
    EXPECT_EQ(Screen().txt_Prize->text(), "WATCH TO THE END FOR 100 GOLD");
    Seconds(game::HouseAdNetwork::kRewardedSeconds + 0.2f);
    EXPECT_EQ(Screen().txt_Countdown->text(), "REWARD EARNED  -  CLOSE");
    Screen().btn_Close->Click();
    // Lets the close be handled and the replacement video load, since the second half needs one
    // ready.
    Seconds(1.5f);

    network_.PushLoadAnswer({.fill = false});
    ASSERT_TRUE(ads->rewardedAd->IsLoaded());
    ads->Ad();
    ASSERT_TRUE(Screen().IsFullScreenShown());
    EXPECT_EQ(Screen().format(), SimulatedAdNetwork::Format::Rewarded);
    // Steps by hand instead of calling Seconds so that the texts are read on each frame, up to and
    // past the moment the countdown ends.
    for (float t = 0; t < game::HouseAdNetwork::kRewardedSeconds + 0.5f; t += kDt) {
        for (const engine::Text* text : {Screen().txt_Title.Get(), Screen().txt_Prize.Get(), Screen().txt_Countdown.Get()}) {
            // The one word covers both the title "REWARDED VIDEO" and the final "REWARD EARNED",
            // the texts seen above for a video that pays.
            EXPECT_EQ(text->text().find("REWARD"), std::string::npos) << text->text();
        }
        engine::Engine::Step(kDt);
    }
    // A video that pays nothing can still be closed.
    EXPECT_TRUE(Screen().btn_Close->gameObject().activeSelf());
}

TEST_F(HouseAdsTest, TheBannerStripShowsWhileABannerIsLoadedAndGoesWithIt) {
    auto banner = network_.CreateBannerView("pub-1/1", engine::AdSize::Banner(), engine::AdPosition::Bottom);
    // The result is dropped; the call is made so that the screen has been fetched before the
    // banner loads.
    Screen();
    banner->LoadAd({});
    Seconds(0.7f);
    EXPECT_TRUE(Screen().g_Banner->activeSelf());
    banner->Destroy();
    // The strip follows the banner on a later frame, so it is given two steps to go.
    Seconds(0.2f);
    EXPECT_FALSE(Screen().g_Banner->activeSelf());
}

TEST(HouseAdFill, TheOptionWordsNameTheThreeModes) {
    using Fill = SimulatedAdNetwork::Fill;
    // An empty optional marks a word that must be refused. The match is exact, so "Fill" with a
    // capital is not "fill".
    const std::pair<const char*, std::optional<Fill>> cases[] = {
        {"fill", Fill::Always}, {"nofill", Fill::Never}, {"flaky", Fill::Flaky}, {"Fill", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [word, expected] : cases) {
        Fill fill = Fill::Always;
        EXPECT_EQ(game::HouseAdNetwork::ParseFill(word, fill), expected.has_value()) << word;
        // For a refused word just the return value is checked; what `fill` holds then is left
        // open.
        if (expected) {
            EXPECT_EQ(fill, *expected) << word;
        }
    }
}

}  // namespace
