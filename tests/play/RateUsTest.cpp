// The rate-us popup at a real home screen, with a recording link opener: the stars, where each answer
// sends the player, the escaped mail link, and what each button stores.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/AppInfo.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/content/AdsContent.h"
#include "game/core/ConfigKeys.h"
#include "game/ui/GUIManager.h"
#include "game/ui/pictures/SpriteManager.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/popups/PopupRateUs.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using game::MiscSpriteKeys;
using game::PopupRateUs;

// Each test plays in one game, booted by the first `Open()` and reused by later calls, so popup
// state, stored settings and recorded links carry over from one opening to the next within a test.
class RateUsTest : public PlayHarness {
  protected:
    void SetUp() override {
        PlayHarness::SetUp();
        engine::UrlOpener::SetCurrent(&opener_);
    }
    // The base goes down while the recorder is still installed. The pointer is cleared afterwards
    // because `opener_` is a member and dies with the fixture, which would leave the static opener
    // dangling for the next test.
    void TearDown() override {
        PlayHarness::TearDown();
        engine::UrlOpener::SetCurrent(nullptr);
    }
    // Boots only once. Level 2 is used because level 1 starts by itself, while later levels wait
    // at the home screen for play. The result is null if the registered popup is missing or of
    // another type.
    PopupRateUs* Open() {
        if (!booted_) {
            Boot();
            game::content::ApplyAppSettings();
            game::ProfileManager::SetLevel(2);
            // `EXPECT` rather than `ASSERT`, since gtest's fatal assertions only compile in
            // functions returning void; a failed boot therefore carries on to the lines below.
            EXPECT_TRUE(StepUntil(PlaySceneReady, 20));
            booted_ = true;
        }
        game::PopupCaller::OpenRateUsPopup();
        Seconds(0.4f);
        return dynamic_cast<PopupRateUs*>(game::GUIManager::Instance()->FindRegistered(game::UIID::POPUP_RATEUS));
    }
    // The fallback of -1 keeps "nothing stored" apart from the stored answers 0 and 1.
    static int RateUs() { return engine::SettingsStore::Get().GetInt(game::ConfigKeys::rateUs, -1); }
    // Which stars show their "on" picture.
    static std::string Lit(const PopupRateUs& popup) {
        const game::SpriteManager& sprites = *game::SpriteManager::Instance();
        std::string lit;
        for (int n = 1; n <= 5; ++n) {
            const engine::Sprite& shown = popup.img_Star[static_cast<std::size_t>(n - 1)]->sprite();
            // An "on" picture of any size counts for any star, so the string shows which stars are
            // lit but not whether each has its proper size. With the first two lit it reads
            // "**...".
            const bool on = shown == sprites.Misc(MiscSpriteKeys::UI_Rate_S_Star_On) ||
                            shown == sprites.Misc(MiscSpriteKeys::UI_Rate_M_Star_On) ||
                            shown == sprites.Misc(MiscSpriteKeys::UI_Rate_L_Star_On);
            lit += on ? '*' : '.';
        }
        return lit;
    }
    static void Tap(const engine::Ref<engine::Button>& button) {
        button->Click();
        Frames(2);
    }

    engine::RecordingUrlOpener opener_;
    bool booted_ = false;
};

TEST_F(RateUsTest, EachStarLightsItselfAndThoseBeforeItAndReopeningStartsDark) {
    PopupRateUs* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Lit(*popup), ".....");
    Tap(popup->btn_Star[4]);
    EXPECT_EQ(Lit(*popup), "*****");
    // The second star after the fifth: three lit stars must go dark again, which a handler that
    // only lights stars would fail.
    Tap(popup->btn_Star[1]);
    EXPECT_EQ(Lit(*popup), "**...");
    EXPECT_EQ(popup->star, 2);
    Tap(popup->btn_NotNow);
    Seconds(0.4f);
    popup = Open();
    EXPECT_EQ(Lit(*popup), ".....");
    EXPECT_EQ(popup->star, 0);
}

TEST_F(RateUsTest, TheStarPicturesComeInThreeSizesEachWithItsOwnOnAndOff) {
    const game::SpriteManager& sprites = *game::SpriteManager::Instance();
    for (int a = 6; a <= 11; ++a) {
        // Starting at `a + 1` compares each pair once: six pictures, 15 comparisons.
        for (int b = a + 1; b <= 11; ++b) {
            EXPECT_FALSE(sprites.m_Mics[static_cast<std::size_t>(a)] == sprites.m_Mics[static_cast<std::size_t>(b)])
                << a << " and " << b;
        }
    }
}

TEST_F(RateUsTest, FewerThanFiveStarsOrNoneSendTheFeedbackMailWithSpacesAsPercentTwenty) {
    // No star at all, the lowest rating and the highest one that still leads to the mail.
    for (int stars : {0, 1, 4}) {
        // The recorder outlives each pass, so without this the size check below would count
        // earlier links too.
        opener_.opened.clear();
        PopupRateUs* popup = Open();
        // With 0 stars the index would be -1, which wraps to a huge `size_t`.
        if (stars > 0) {
            Tap(popup->btn_Star[static_cast<std::size_t>(stars - 1)]);
        }
        Tap(popup->btn_Rate);
        Seconds(0.4f);
        ASSERT_EQ(opener_.opened.size(), 1u) << stars;
        const std::string& link = opener_.opened[0];
        EXPECT_EQ(link, "mailto:" + engine::AppInfo::FeedbackAddress() + "?subject=Feedback%20Lurkabout%20v" +
                            engine::AppInfo::Version() +
                            "&body=Please%20tell%20us%20what%20we%20can%20improve%20in%20the%20game.")
            << stars;
        // In a mailto link a plus sign is a literal plus, so form-style encoding would show up in
        // the player's mail.
        EXPECT_EQ(link.find('+'), std::string::npos);
    }
}

TEST_F(RateUsTest, FiveStarsThenTwoStillSendTheMailNotTheStore) {
    PopupRateUs* popup = Open();
    Tap(popup->btn_Star[4]);
    Tap(popup->btn_Star[1]);
    EXPECT_EQ(Lit(*popup), "**...");
    Tap(popup->btn_Rate);
    ASSERT_EQ(opener_.opened.size(), 1u);
    // `rfind` from position 0 can only match at the very start, making this a "starts with" test.
    EXPECT_EQ(opener_.opened[0].rfind("mailto:", 0), 0u);
}

TEST_F(RateUsTest, FiveStarsOpenTheStorePageOfTheGame) {
    PopupRateUs* popup = Open();
    Tap(popup->btn_Star[4]);
    Tap(popup->btn_Rate);
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(opener_.opened[0], "market://details?id=com.lurkabout.game");
}

TEST_F(RateUsTest, RatingAndDecliningRecordTheAnswerAndNotNowDoesNot) {
    struct Case {
        const char* button;
        int stored;
    };
    for (const Case& c : {Case{"rate", 0}, Case{"nothanks", 0}, Case{"notnow", 1}}) {
        PopupRateUs* popup = Open();
        // Set again on each pass, after opening: the earlier cases leave 0 behind, and from 1 a
        // stored 0 can only come from this pass's answer.
        engine::SettingsStore::Get().SetInt(game::ConfigKeys::rateUs, 1);
        if (std::string(c.button) == "rate") {
            Tap(popup->btn_Rate);
        } else if (std::string(c.button) == "nothanks") {
            popup->NoThanks();
        } else {
            Tap(popup->btn_NotNow);
        }
        Seconds(0.4f);
        EXPECT_EQ(RateUs(), c.stored) << c.button;
        EXPECT_FALSE(popup->gameObject().activeSelf()) << c.button << " closes the popup";
    }
}

TEST_F(RateUsTest, TheQuestionComesAfterClaimingLevelsTenTwentyFiveAndFortyOnly) {
    // Leaves the popup closed before the loop, so that an active one there was opened by
    // `OfferRateUs`.
    Open()->NotNow();
    Seconds(0.4f);
    engine::SettingsStore::Get().SetInt(game::ConfigKeys::rateUs, 1);
    // 9 and 11 sit on either side of 10, and 41 just past 40, to catch a range or "from this level
    // on" check.
    for (int level : {9, 10, 11, 25, 40, 41}) {
        game::PopupCaller::OfferRateUs(level);
        Seconds(0.4f);
        auto* popup = game::GUIManager::Instance()->FindRegistered(game::UIID::POPUP_RATEUS);
        const bool asked = popup != nullptr && popup->gameObject().activeSelf();
        EXPECT_EQ(asked, level == 10 || level == 25 || level == 40) << level;
        if (asked) {
            // Closed before the next level, or the popup from 10 would make 11 look asked as well.
            // Not now leaves the setting at 1, so later offers stay possible.
            dynamic_cast<PopupRateUs*>(popup)->NotNow();
            Seconds(0.4f);
        }
    }
    // Level 25 did ask in the loop with 1 stored, so the stored 0 is what holds the popup back
    // here.
    engine::SettingsStore::Get().SetInt(game::ConfigKeys::rateUs, 0);
    game::PopupCaller::OfferRateUs(25);
    Seconds(0.4f);
    EXPECT_FALSE(game::GUIManager::Instance()->FindRegistered(game::UIID::POPUP_RATEUS)->gameObject().activeSelf())
        << "answered once, never asked again";
}

}  // namespace
