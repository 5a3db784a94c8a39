// The advertisement between levels as a player meets it, over the desktop's house ads: after a claimed win
// the interstitial that was loaded shows (not the fallback video), the game stands still behind it and runs
// again once it is closed, and a video nobody asked for neither pays nor says it does.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Random.h"
#include "engine/ui/Text.h"
#include "game/content/AdsContent.h"
#include "game/core/ConfigKeys.h"
#include "game/services/AdsManager.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/HouseAdScreen.h"
#include "tests/play/LevelFlowHarness.h"

namespace {

using namespace playtest;
using Format = engine::SimulatedAdNetwork::Format;

class BetweenLevelsAd : public LevelFlow {
  protected:
    void TearDown() override {
        engine::AdNetwork::SetCurrent(nullptr);
        network_.reset();
        LevelFlow::TearDown();
    }
    // The house ads with this fill, current before the game starts; the shop lesson already passed, so the
    // home screen after a claim is the plain one.
    void Network(engine::SimulatedAdNetwork::Fill fill) {
        network_ = std::make_unique<game::HouseAdNetwork>(fill);
        engine::AdNetwork::SetCurrent(network_.get());
        engine::SettingsStore::Get().SetInt(game::ConfigKeys::SHOP_BUYBYGOLD, 1);
    }
    static game::HouseAdScreen* Ad() {
        game::HouseAdScreen* screen = game::HouseAdScreen::Find();
        return screen != nullptr && screen->IsFullScreenShown() ? screen : nullptr;
    }
    // Claims the running level's win; true once the next level's home screen is up.
    bool Claim() {
        game::PopupWin* win = Win();
        if (win == nullptr) {
            return false;
        }
        Seconds(1.2f);
        Counter ends(game::GameEvent::LEVEL_END);
        Tap(win->btn_Claim.Get());
        return StepUntil([&ends] { return ends.count > 0; }, 6);
    }
    bool LoseToHome() {
        game::PopupLose* lose = Lose();
        if (lose == nullptr) {
            return false;
        }
        Counter ends(game::GameEvent::LEVEL_END);
        Tap(lose->btn_Home.Get());
        return StepUntil([&ends] { return ends.count > 0; }, 6);
    }
    // Waits for the close of the ad on screen and taps it.
    static void CloseAd() {
        ASSERT_TRUE(StepUntil([] { return Ad() == nullptr || Ad()->BackButton() != nullptr; }, 10));
        if (game::HouseAdScreen* ad = Ad()) {
            Tap(ad->btn_Close.Get());
        }
    }
    // Starts the level of the home screen.
    static bool Play() {
        Hud()->OnPlay();
        return StepUntil([] { return Flow()->LevelRunning(); }, 2);
    }

    std::unique_ptr<game::HouseAdNetwork> network_;
};

TEST_F(BetweenLevelsAd, OverANetworkThatFillsEveryClaimShowsTheInterstitial) {
    Network(engine::SimulatedAdNetwork::Fill::Always);
    BootToRunningLevel(2);
    for (int claim = 0; claim < 3; ++claim) {
        engine::LogCapture log;
        ASSERT_TRUE(Claim()) << "claim " << claim;
        const std::string gold = game::ProfileManager::GetGold();
        EXPECT_TRUE(log.Contains("Inter Loaded")) << "claim " << claim;
        ASSERT_NE(Ad(), nullptr) << "claim " << claim;
        EXPECT_EQ(Ad()->format(), Format::Interstitial);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the home screen stands still behind the ad";
        CloseAd();
        Seconds(0.3f);
        EXPECT_EQ(Ad(), nullptr);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(game::ProfileManager::GetGold(), gold) << "the ad pays nothing, and took nothing";
        ASSERT_TRUE(Play());
    }
}

TEST_F(BetweenLevelsAd, TheHouseAdShowsAShopCharacterAndItsButtonLeavesTheAdForTheShop) {
    Network(engine::SimulatedAdNetwork::Fill::Always);
    BootToRunningLevel(3);
    ASSERT_TRUE(LoseToHome());
    game::HouseAdScreen* ad = Ad();
    ASSERT_NE(ad, nullptr);
    ASSERT_EQ(ad->format(), Format::Interstitial);
    // A new player owns the first character only: the cheapest one on sale is offered, at its price.
    const game::HouseAdScreen::Offer offer = game::content::HouseAdOffer();
    EXPECT_NE(offer.id, game::ProfileManager::GetSelectedCharacter());
    EXPECT_FALSE(game::ProfileManager::IsOwned(offer.id));
    EXPECT_EQ(ad->txt_Name->text(), offer.name);
    EXPECT_EQ(ad->txt_Price->text(), offer.price);
    EXPECT_TRUE(ad->img_Portrait->gameObject().activeInHierarchy());
    ASSERT_TRUE(ad->btn_Shop->gameObject().activeInHierarchy());
    EXPECT_EQ(ad->BackButton(), nullptr) << "its close comes after the wait, as before";
    Tap(ad->btn_Shop.Get());
    Seconds(0.3f);
    EXPECT_EQ(Ad(), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_NE(Open<game::UICanvas>(), nullptr);
    EXPECT_EQ(Current()->ID(), game::UIID::POPUP_OUTFIT);
}

TEST_F(BetweenLevelsAd, AfterALostLevelIsRetriedTheAdOffersNoWayToTheShop) {
    Network(engine::SimulatedAdNetwork::Fill::Always);
    BootToRunningLevel(3);
    game::PopupLose* lose = Lose();
    ASSERT_NE(lose, nullptr);
    Tap(lose->btn_Retry.Get());
    ASSERT_TRUE(StepUntil([] { return Ad() != nullptr; }, 6));
    EXPECT_FALSE(Ad()->btn_Shop->gameObject().activeInHierarchy()) << "the level is running under the ad";
    CloseAd();
    Seconds(0.3f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Flow()->LevelRunning());
}

TEST_F(BetweenLevelsAd, OverAFlakyNetworkTheLoadedInterstitialShowsAndAnUnaskedVideoPromisesNothing) {
    Network(engine::SimulatedAdNetwork::Fill::Flaky);
    engine::Random::InitState(11);
    BootToRunningLevel(6);
    int interstitials = 0;
    int videos = 0;
    for (int exit = 0; exit < 8; ++exit) {
        engine::LogCapture log;
        // Claims and lost levels taken home both end in the between-levels ad.
        ASSERT_TRUE(exit % 2 == 0 ? Claim() : LoseToHome()) << "exit " << exit;
        const std::string gold = game::ProfileManager::GetGold();
        const bool interLoaded = log.Contains("Inter Loaded");
        if (game::HouseAdScreen* ad = Ad()) {
            EXPECT_EQ(ad->format(), interLoaded ? Format::Interstitial : Format::Rewarded) << "exit " << exit;
            interstitials += ad->format() == Format::Interstitial ? 1 : 0;
            videos += ad->format() == Format::Rewarded ? 1 : 0;
            for (float t = 0; t < game::HouseAdNetwork::kRewardedSeconds + 0.5f; t += kFrame) {
                for (const engine::Text* text : {ad->txt_Title.Get(), ad->txt_Prize.Get(), ad->txt_Countdown.Get()}) {
                    ASSERT_EQ(text->text().find("REWARD"), std::string::npos) << "exit " << exit << ": " << text->text();
                }
                Frames(1);
            }
            CloseAd();
            Seconds(0.3f);
        }
        EXPECT_EQ(Ad(), nullptr);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "exit " << exit;
        EXPECT_EQ(game::ProfileManager::GetGold(), gold) << "exit " << exit << ": the ad pays nothing";
        ASSERT_TRUE(Play());
    }
    // A flaky network still fills now and then, and that ad shows; and falls back to the video at times.
    EXPECT_GT(interstitials, 0);
    EXPECT_GT(videos, 0);
}

}  // namespace
