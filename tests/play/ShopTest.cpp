// The character shop and the level reward from the home screen of a real play scene, with rewarded videos
// from a scripted network: what each button shows for each kind of character, buying with gold (exact,
// short), videos toward a video character, the gold video's pay and coins, and what closing leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/SimulatedAdNetwork.h"
#include "engine/runtime/Contract.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "game/content/AdsContent.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/level/InGameObjectsManager.h"
#include "game/profile/GameData.h"
#include "game/services/AdsManager.h"
#include "game/ui/pictures/CharacterPortraits.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/popups/PopupLevelReward.h"
#include "game/ui/popups/PopupWin.h"
#include "game/ui/shop/PopupOutfit.h"
#include "game/ui/shop/UICharacterCard.h"
#include "game/ui/shop/UICharacterOutfit.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using engine::SimulatedAdNetwork;
using game::PopupOutfit;
using game::ProfileManager;

// A null reference reads as not shown rather than being dereferenced, so a false answer covers
// both a missing button and an inactive one.
bool Shown(const engine::Ref<engine::Button>& button) {
    return button && button->gameObject().activeInHierarchy();
}
bool Shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
}
// A null label and a label with no text both give an empty string, so comparing with real text
// fails cleanly in either case.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    return label ? std::string(label->text()) : std::string();
}

// The fixture owns the scripted network and lends its address to AdNetwork between SetUp and
// TearDown. Helpers drive the shop through its buttons and events; the win popup and level reward
// fixtures further down derive from it to reuse them.
class ShopTest : public PlayHarness {
  protected:
    void SetUp() override {
        PlayHarness::SetUp();
        engine::AdNetwork::SetCurrent(&network_);
    }
    // The harness is torn down while the network is still current. The pointer is then cleared
    // before network_ dies with the fixture, so the next test cannot inherit a dangling one.
    void TearDown() override {
        PlayHarness::TearDown();
        engine::AdNetwork::SetCurrent(nullptr);
    }

    // Level 2's home screen (level 1 would start by itself), with the advertising controller booted.
    void BootToHome(int gold) {
        Boot();
        game::content::AddAdsManager();
        // The level has to be set before the scene is stepped, or the level 1 start would run
        // during the wait.
        ProfileManager::SetLevel(2);
        // A failed ASSERT leaves this helper but not the calling test, which carries on with its
        // next statement.
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        // Gold is written once the scene is ready, so a test's sums start from exactly this
        // amount.
        ProfileManager::SetGold(game::BigNumber(gold));
        Frames(3);
    }
    PopupOutfit* OpenShop() {
        Hud()->btn_Outfit->Click();
        Seconds(0.5f);
        // The cast gives null when the popup is absent or of another type.
        return dynamic_cast<PopupOutfit*>(game::PopupCaller::GetOutfitPopup());
    }
    // Views character id as a tap on its card does.
    static void View(int id) {
        // Raising the event directly means the character's card need not be scrolled into view, or
        // even have a cell in the list.
        game::EventManagerWithParam<int>::CallEvent(game::GameEvent::LOAD_OUTFIT_CHARACTER, id);
        Frames(1);
    }
    // A rewarded video watched to its end (or closed early).
    void Video(const engine::Ref<engine::Button>& button, bool watched = true) {
        button->Click();
        // The ad does not have to appear on the click itself: 1.2 seconds pass before the network
        // is asked whether it is showing.
        Seconds(1.2f);
        ASSERT_TRUE(network_.IsShowingFullScreen());
        if (watched) {
            // Reaching the end and closing are separate steps with frames between them, so a
            // reward is handled while the ad is still open. With watched false the ad goes
            // straight to CloseAd without reaching its end.
            network_.WatchToEnd();
            Frames(3);
        }
        network_.CloseAd();
        Frames(3);
    }
    // The card of character id, scrolled into view when it is not.
    static game::UICharacterCard* Card(int id) {
        // With no outfit panel or no list, scrolling is skipped and the search below looks through
        // whatever cards exist.
        if (auto* outfit = engine::FindObjectOfType<game::UICharacterOutfit>(); outfit && outfit->m_ScrollList) {
            engine::ScrollList& list = *outfit->m_ScrollList;
            // Relies on the list holding characters in id order starting from 1.
            const int index = id - 1;
            // A null cell means the list has no card object for this index at its present scroll
            // position, so searching the cards would miss it.
            if (list.CellForIndex(index) == nullptr) {
                // The integer division is intended: with three columns, id 5 has index 4 and row
                // 1, so the list scrolls by one cell height plus one spacing.
                const float row = static_cast<float>(index / list.columns);
                list.SetScrollPosition(row * (list.cellSize.y + list.spacing.y));
                Frames(2);
            }
        }
        for (auto* card : engine::FindObjectsOfType<game::UICharacterCard>()) {
            // Cards are matched by the character they display, not by their position among the
            // found objects.
            if (card->info().m_Id == id) {
                return card;
            }
        }
        return nullptr;
    }

    SimulatedAdNetwork network_;
};

TEST_F(ShopTest, EachKindOfCharacterShowsItsOneAction) {
    BootToHome(600);
    PopupOutfit* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    struct Case {
        int id;
        bool equipped, equip, buyGold, buyAds;
        const char* label;
    };
    // Unlocked after the shop is open, so the panel has to pick up ownership when character 3 is
    // viewed, not when the popup was built.
    ProfileManager::UnlockNewCharacter(3);
    // The four flags hold exactly one true per row. Character 5 is priced above the 600 gold held
    // yet still expects the gold button: the offer depends on ownership and kind, not on whether
    // the player can pay.
    const Case cases[] = {
        {1, true, false, false, false, ""},    // in use
        {3, false, true, false, false, ""},    // owned
        {2, false, false, true, false, "500"}, // gold, not owned
        {5, false, false, true, false, "2K"},
        {4, false, false, false, true, "0/3"}, // video, never watched
    };
    for (const Case& c : cases) {
        View(c.id);
        EXPECT_EQ(Shown(shop->btn_Equipped), c.equipped) << c.id;
        EXPECT_EQ(Shown(shop->btn_Equip), c.equip) << c.id;
        EXPECT_EQ(Shown(shop->btn_BuyByGold), c.buyGold) << c.id;
        EXPECT_EQ(Shown(shop->btn_BuyByAds), c.buyAds) << c.id;
        EXPECT_TRUE(Shown(shop->btn_AdsGold)) << "the gold video is always on offer";
        if (c.buyGold) {
            EXPECT_EQ(TextOf(shop->txt_BuyByGold), c.label);
        }
        if (c.buyAds) {
            EXPECT_EQ(TextOf(shop->txt_AdsNumber), c.label);
        }
    }
}

TEST_F(ShopTest, BuyingWithExactlyThePriceLeavesNothingAndPutsTheCharacterInUse) {
    // 500 is the price of character 2, so this is the lowest balance that must succeed; the short
    // gold test starts one below it.
    BootToHome(500);
    PopupOutfit* shop = OpenShop();
    View(2);
    shop->btn_BuyByGold->Click();
    Frames(2);
    EXPECT_EQ(ProfileManager::GetGold(), "0");
    EXPECT_EQ(TextOf(shop->txt_TotalGold), "0");
    EXPECT_TRUE(ProfileManager::IsOwned(2));
    // Buying also selects: no equip click is made between the purchase and this check.
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 2);
    EXPECT_TRUE(Shown(shop->btn_Equipped));
    ASSERT_NE(Card(2), nullptr);
    EXPECT_TRUE(Shown(Card(2)->g_Equipped));
}

// Buying with gold is offered for gold characters not owned yet: selling one in use, one owned, or a video
// character would take gold for nothing or unlock for gold what videos unlock.
using ShopDeathTest = ShopTest;
// The alias gives this suite a name ending in DeathTest, which googletest runs ahead of the other
// suites.
TEST_F(ShopDeathTest, SellingForGoldACharacterOwnedOrOneOfVideosStopsTheProgram) {
    // Without contract checks the call would not stop the program, and EXPECT_DEATH would fail for
    // that reason alone.
    if (!engine::kContractsChecked) {
        GTEST_SKIP() << "contracts are compiled out of this build";
    }
    // In this style each death check starts the test binary afresh and replays the test up to that
    // statement, instead of continuing from a bare fork, which is risky when threads are running.
    // The boot below is therefore repeated in each child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Plenty of gold, so a lack of it cannot be why the sale is refused.
    BootToHome(100000);
    PopupOutfit* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ProfileManager::UnlockNewCharacter(3);
    for (int id : {1, 3, 4}) {  // in use, owned, a video character
        View(id);
        // The handler is called directly because the gold button is hidden for these three
        // characters. The call runs in the child process, so the parent's gold and ownership stay
        // as they were for the next id.
        EXPECT_DEATH(shop->OnBuyByGold(), "Contract broken: the shop asked to sell for gold a character owned")
            << id;
    }
}

TEST_F(ShopTest, ShortGoldWarnsForTwoSecondsAndChangesNothing) {
    BootToHome(499);
    PopupOutfit* shop = OpenShop();
    View(2);
    shop->btn_BuyByGold->Click();
    Frames(1);
    EXPECT_TRUE(Shown(shop->g_Warning));
    // The two checks bracket the limit: at about 1.9 seconds the warning must still show, and 0.2
    // later, at about 2.1, it must be gone.
    Seconds(1.9f);
    EXPECT_TRUE(Shown(shop->g_Warning));
    Seconds(0.2f);
    EXPECT_FALSE(Shown(shop->g_Warning));
    EXPECT_EQ(ProfileManager::GetGold(), "499");
    EXPECT_FALSE(ProfileManager::IsOwned(2));
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 1);
}

TEST_F(ShopTest, ThreeVideosUnlockAVideoCharacterOneAtATime) {
    BootToHome(600);
    PopupOutfit* shop = OpenShop();
    View(4);
    Video(shop->btn_BuyByAds);
    EXPECT_EQ(TextOf(shop->txt_AdsNumber), "1/3");
    // Having a record is not owning: after one video of three the record exists while IsOwned is
    // still false.
    ASSERT_NE(ProfileManager::GetCharacterProfileData(4), nullptr) << "the first video makes a record";
    EXPECT_FALSE(ProfileManager::IsOwned(4));
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 1);
    ASSERT_NE(Card(4), nullptr);
    EXPECT_EQ(TextOf(Card(4)->txt_AdsClaim), "1/3");
    Video(shop->btn_BuyByAds, /*watched=*/false);
    EXPECT_EQ(TextOf(shop->txt_AdsNumber), "1/3") << "a video closed early counts nothing";
    // The count goes 1, still 1 after the early close, then 2 and 3 here; the third both unlocks
    // and selects the character.
    Video(shop->btn_BuyByAds);
    Video(shop->btn_BuyByAds);
    EXPECT_TRUE(ProfileManager::IsOwned(4));
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 4);
    EXPECT_TRUE(Shown(shop->btn_Equipped));
    EXPECT_TRUE(Shown(Card(4)->g_Equipped));
}

TEST_F(ShopTest, TheGoldVideoPaysAHundredPerRewardAndSendsFifteenCoins) {
    BootToHome(600);
    PopupOutfit* shop = OpenShop();
    Video(shop->btn_AdsGold);
    EXPECT_EQ(ProfileManager::GetGold(), "700");
    EXPECT_EQ(TextOf(shop->txt_TotalGold), "700");
    // Counted a few frames after the reward, while the coins are still listed as flying; waiting
    // longer before this check could let them land.
    EXPECT_EQ(game::InGameObjectsManager::Instance()->m_IEffectFlyer.size(), 15u);
    Video(shop->btn_AdsGold, /*watched=*/false);
    EXPECT_EQ(ProfileManager::GetGold(), "700") << "closed early: no pay";
}

TEST_F(ShopTest, ClosingTheShopRemovesThePreviewAndEveryCoin) {
    BootToHome(600);
    PopupOutfit* shop = OpenShop();
    EXPECT_TRUE(game::MiniCharacterStudio::Instance()->g_Char);
    Video(shop->btn_AdsGold);
    // Without coins in flight beforehand, the empty list checked after closing would prove
    // nothing.
    ASSERT_FALSE(game::InGameObjectsManager::Instance()->m_IEffectFlyer.empty());
    shop->OnClose();
    Frames(2);
    EXPECT_FALSE(game::MiniCharacterStudio::Instance()->g_Char);
    EXPECT_TRUE(game::InGameObjectsManager::Instance()->m_IEffectFlyer.empty());
}

TEST_F(ShopTest, CardsShowThePicturesTakenOfTheCharacters) {
    BootToHome(600);
    OpenShop();
    // The pictures become ready over some frames, so the test steps until they are, then gives the
    // cards two more frames to show them.
    ASSERT_TRUE(StepUntil(game::CharacterPortraits::Ready, 2));
    Frames(2);
    game::UICharacterCard* card = Card(1);
    ASSERT_NE(card, nullptr);
    const engine::Sprite& picture = card->img_Char->sprite();
    ASSERT_NE(picture.texture, nullptr);
    // A texture that exists is not enough, since a placeholder has one too; a nonzero rendered
    // tells them apart.
    EXPECT_NE(picture.texture->rendered, 0u) << "a picture the renderer drew, not a placeholder";
}

// ---- The win popup's x3 video

class X3Test : public ShopTest {
  protected:
    // Level 3 won with 30 gold picked up and no map reward, its popup open.
    game::PopupWin* WinWithThirty() {
        BootToHome(600);
        Hud()->OnPlay();
        // EXPECT is used because googletest's ASSERT macros return without a value and so cannot
        // compile in a function that returns a pointer.
        EXPECT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 2));
        // The map's own reward is zeroed so that the win is worth exactly the 30 set on the next
        // line.
        game::InGameObjectsManager::Instance()->m_Map->m_LevelGold = game::BigNumber(0);
        Flow()->m_GoldLevel = game::BigNumber(30);
        Flow()->EndLevel(game::GameEvent::CHAR_WIN);
        Seconds(3.5f);
        return dynamic_cast<game::PopupWin*>(game::GUIManager::Instance()->GetCurrentPopup());
    }
};

TEST_F(X3Test, AWatchedVideoTriplesTheLevelGoldAndAClosedOneChangesNothing) {
    game::PopupWin* win = WinWithThirty();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(TextOf(win->txt_GoldLevel), "+30");
    // Read with the popup already open. The video is expected to add 60, not 90, because the first
    // 30 is already counted: a balance of 630 would become 690.
    const std::string before = ProfileManager::GetGold();
    Video(win->btn_X3Reward, /*watched=*/false);
    EXPECT_EQ(TextOf(win->txt_GoldLevel), "+30");
    EXPECT_EQ(ProfileManager::GetGold(), before);
    // The same button is used again, so a video closed early must leave it working.
    Video(win->btn_X3Reward);
    EXPECT_EQ(TextOf(win->txt_GoldLevel), "+90");
    EXPECT_EQ(ProfileManager::GetGold(), (game::BigNumber(before) + game::BigNumber(60)).ToString());
}

// ---- The level reward

class LevelRewardTest : public ShopTest {
  protected:
    game::PopupLevelReward* Open() {
        game::PopupCaller::OpenLevelRewardPopup();
        Frames(2);
        // Looked up by its id among the registered popups rather than as the current one, so it
        // can be found whether or not it is on top.
        return dynamic_cast<game::PopupLevelReward*>(
            game::GUIManager::Instance()->FindRegistered(game::UIID::POPUP_LEVELREWARD));
    }
    // Every gold character but `left` owned.
    static void OwnAllGoldCharactersBut(int left) {
        for (const auto& [id, entry] : game::GameData::Instance()->GetCharacterDataConfig()) {
            // Characters already owned, such as the one in use, are unlocked again here, so a
            // repeated unlock must be harmless.
            if (!entry.CheckAds() && id != left) {
                ProfileManager::UnlockNewCharacter(id);
            }
        }
    }
};

TEST_F(LevelRewardTest, TheOnlyGoldCharacterLeftIsAlwaysTheOneOffered) {
    BootToHome(600);
    OwnAllGoldCharactersBut(7);
    // Repeated because a single opening could land on 7 by luck if the choice varies.
    for (int opening = 0; opening < 5; ++opening) {
        game::PopupLevelReward* offer = Open();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->m_CharId, 7);
        offer->OnClose();
        // Lets the closing finish before the popup is opened again.
        Frames(30);
    }
}

TEST_F(LevelRewardTest, VideoCharactersAreNeverCandidates) {
    BootToHome(600);
    for (int id : game::PopupLevelReward::Candidates()) {
        EXPECT_FALSE(game::GameData::Instance()->GetCharacterDataConfig(id)->CheckAds()) << id;
    }
    ProfileManager::UnlockNewCharacter(4);
    // The unlock comes first so that there is a record to credit. Even with its three videos
    // claimed, a video character must stay out of the candidates.
    ProfileManager::GetCharacterProfileData(4)->ClaimByAds(3);
    for (int id : game::PopupLevelReward::Candidates()) {
        EXPECT_NE(id, 4);
    }
}

TEST_F(LevelRewardTest, NoThanksWaitsTwoSecondsAndTheRewardOwnsEquipsAndBadgesTheCharacter) {
    BootToHome(600);
    game::PopupLevelReward* offer = Open();
    ASSERT_NE(offer, nullptr);
    // Kept in a local so that the later checks do not read the popup after its video has been
    // rewarded.
    const int id = offer->m_CharId;
    EXPECT_FALSE(Shown(offer->btn_NoThanks));
    Seconds(1.9f);
    EXPECT_FALSE(Shown(offer->btn_NoThanks));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(offer->btn_NoThanks));
    Video(offer->btn_Video);
    EXPECT_TRUE(ProfileManager::IsOwned(id));
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), id);
    PopupOutfit* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(Card(id), nullptr);
    EXPECT_TRUE(Shown(Card(id)->g_Equipped));
}

TEST_F(LevelRewardTest, OpenedWithNothingToGiveItClosesAtOnce) {
    BootToHome(600);
    // No character has id 0, so nobody is left out and the popup has no candidate.
    OwnAllGoldCharactersBut(0);
    game::PopupLevelReward* offer = Open();
    ASSERT_NE(offer, nullptr);
    Frames(20);
    // activeSelf reads the popup's own flag, so an inactive parent could not make this pass.
    EXPECT_FALSE(offer->gameObject().activeSelf());
}

}  // namespace
