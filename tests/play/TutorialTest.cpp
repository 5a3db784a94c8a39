// The shop lesson in a real play scene, driven by taps routed as a finger's: when it is due, the walk from
// the claim through the shop button, the card of character 2 and buy-by-gold, and what each step leaves
// behind (every widget back exactly where it was, the grid holding its card, the overlay gone for good).
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIService.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/popups/PopupWin.h"
#include "game/ui/shop/PopupOutfit.h"
#include "game/ui/shop/UICharacterCard.h"
#include "game/ui/shop/UICharacterOutfit.h"
#include "game/ui/tutorial/PopupTutorial.h"
#include "game/ui/tutorial/TutorialManager.h"
#include "tests/play/PlayHarness.h"

namespace {

using namespace playtest;
using game::ProfileManager;
using game::TutorialManager;
using game::TutorialType;

constexpr int kCharacter2 = TutorialManager::kBuyByGoldCharacter;

// How a widget sits in its screen, all of it.
struct Place {
    const engine::Transform* parent = nullptr;
    int sibling = -1;
    engine::Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    engine::Vec3 localScale;
    engine::UIRect onScreen;

    static Place Of(engine::RectTransform& r) {
        return {r.transform().parent(), r.transform().GetSiblingIndex(), r.anchorMin(), r.anchorMax(),
                r.pivot(), r.sizeDelta(), r.anchoredPosition(), r.transform().localScale(), r.ScreenRect()};
    }
};

void ExpectSamePlace(const Place& now, const Place& was, const std::string& what) {
    EXPECT_EQ(now.parent, was.parent) << what;
    EXPECT_EQ(now.sibling, was.sibling) << what;
    EXPECT_EQ(now.anchorMin, was.anchorMin) << what;
    EXPECT_EQ(now.anchorMax, was.anchorMax) << what;
    EXPECT_EQ(now.pivot, was.pivot) << what;
    EXPECT_EQ(now.sizeDelta, was.sizeDelta) << what;
    EXPECT_NEAR(now.anchoredPosition.x, was.anchoredPosition.x, 0.01f) << what;
    EXPECT_NEAR(now.anchoredPosition.y, was.anchoredPosition.y, 0.01f) << what;
    EXPECT_EQ(now.localScale, was.localScale) << what;
    EXPECT_NEAR(now.onScreen.min.x, was.onScreen.min.x, 0.5f) << what;
    EXPECT_NEAR(now.onScreen.min.y, was.onScreen.min.y, 0.5f) << what;
    EXPECT_NEAR(now.onScreen.max.x, was.onScreen.max.x, 0.5f) << what;
    EXPECT_NEAR(now.onScreen.max.y, was.onScreen.max.y, 0.5f) << what;
}

class TutorialTest : public PlayHarness {
  protected:
    static game::PopupTutorial* Overlay() {
        return dynamic_cast<game::PopupTutorial*>(
            game::GUIManager::Instance()->FindRegistered(game::UIID::POPUP_TUTORIAL));
    }
    static bool OverlayUp() {
        game::PopupTutorial* overlay = Overlay();
        return overlay != nullptr && overlay->gameObject().activeInHierarchy();
    }
    static int Stored() {
        return engine::SettingsStore::Get().GetInt(game::ConfigKeys::SHOP_BUYBYGOLD, 0);
    }
    static engine::RectTransform& ShopButton() { return engine::RectOf(*Hud()->g_Shop); }
    static void PressKey(engine::Key key) {
        engine::Input::BeginFrame();
        engine::Input::SetKey(key, true);
        engine::Engine::Step(kFrame);
        engine::Input::BeginFrame();
        engine::Input::SetKey(key, false);
        engine::Engine::Step(kFrame);
    }
    static game::PopupOutfit* Shop() { return dynamic_cast<game::PopupOutfit*>(game::PopupCaller::GetOutfitPopup()); }
    static engine::ScrollList* Grid() { return Shop()->m_UICharacterOutfit->m_ScrollList.Get(); }
    static bool Tappable(engine::Button* button) {
        const engine::UIHit hit = engine::Engine::GetService<engine::UIService>().Raycast(
            engine::RectOf(button->gameObject()).ScreenRect().center());
        return hit.handler == button && hit.interactable;
    }

    // Wins the running level as its owners raise it and taps claim on the win popup.
    void WinAndClaim() {
        Flow()->EndLevel(game::GameEvent::CHAR_WIN);
        ASSERT_TRUE(StepUntil([] {
            auto* win = dynamic_cast<game::PopupWin*>(game::GUIManager::Instance()->GetCurrentPopup());
            return win != nullptr && Tappable(win->btn_Claim.Get());
        }, 8));
        Tap(dynamic_cast<game::PopupWin*>(game::GUIManager::Instance()->GetCurrentPopup())->btn_Claim.Get());
        ASSERT_TRUE(StepUntil([] { return PlaySceneReady() && !Flow()->LevelRunning(); }, 20));
        Seconds(0.5f);
    }
    // A new player's first level, won and claimed.
    void NewPlayerClaimsLevel1() {
        Boot();
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5)) << "level 1 starts by itself";
        EXPECT_FALSE(OverlayUp()) << "no lesson on level 1";
        WinAndClaim();
    }

    // Where a label's letters are on the screen: its rectangle narrowed to the text's size, as it aligns it.
    static engine::UIRect Letters(engine::Text& label) {
        const engine::UIRect box = engine::RectOf(label.gameObject()).ScreenRect();
        const float scale = label.GetComponentInParent<engine::Canvas>()->scaleFactor();
        const float w = std::min(label.PreferredSize().x * scale, box.width());
        const float h = std::min(label.PreferredSize().y * scale, box.height());
        const int anchor = static_cast<int>(label.alignment());
        const float x = box.min.x + (box.width() - w) * (anchor % 3) * 0.5f;
        const float y = box.min.y + (box.height() - h) * (1.0f - (anchor / 3) * 0.5f);
        return {{x, y}, {x + w, y + h}};
    }

    // The fingertip on the widget and the whole hand on the screen, at each window size the game runs in.
    static void ExpectHandOn(engine::RectTransform& widget, const std::string& what) {
        const int width = engine::Screen::surfaceWidth();
        const int height = engine::Screen::surfaceHeight();
        const struct {
            int w, h;
        } sizes[] = {{1080, 1920}, {720, 1280}, {1440, 3120}, {1242, 2688}, {800, 1200}, {540, 960}};
        for (const auto& s : sizes) {
            engine::Screen::Set(s.w, s.h);
            Frames(2);
            engine::RectTransform* hand = Overlay()->rect_Hand.Get();
            ASSERT_TRUE(hand->gameObject().activeInHierarchy()) << what;
            const engine::Vec3 tip = hand->transform().position();
            const engine::UIRect target = widget.ScreenRect();
            const std::string at = what + " at " + std::to_string(s.w) + " x " + std::to_string(s.h);
            EXPECT_TRUE(target.Contains({tip.x, tip.y})) << at;
            const engine::UIRect drawn = hand->ScreenRect();
            EXPECT_GE(drawn.min.x, -0.5f) << at;
            EXPECT_GE(drawn.min.y, -0.5f) << at;
            EXPECT_LE(drawn.max.x, static_cast<float>(engine::Screen::width()) + 0.5f) << at;
            EXPECT_LE(drawn.max.y, static_cast<float>(engine::Screen::height()) + 0.5f) << at;
            EXPECT_TRUE(Tappable(widget.gameObject().GetComponentInChildren<engine::Button>()))
                << at << ": the lifted widget takes the tap";
            // Every word on the widget stays readable: the hand covers none of their letters.
            std::vector<engine::Text*> labels;
            widget.gameObject().GetComponentsInChildren<engine::Text>(labels);
            for (engine::Text* label : labels) {
                if (!label->gameObject().activeInHierarchy() || label->text().empty()) {
                    continue;
                }
                const engine::UIRect letters = Letters(*label);
                EXPECT_TRUE(engine::UIRect::Intersect(letters, drawn).Empty())
                    << at << ": the hand covers \"" << label->text() << '"';
            }
        }
        engine::Screen::Set(width, height);
        Frames(2);
    }
};

// Due from exactly 500 gold at level 2, not before, never for a player who has character 2 already, and
// never again once passed.
TEST_F(TutorialTest, DueFrom500GoldAtLevel2UntilPassedAndNeverWithCharacter2Owned) {
    Boot();
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    const struct {
        int gold, level;
        bool owned, passed, due;
    } rows[] = {
        {500, 2, false, false, true},    {499, 2, false, false, false}, {500, 1, false, false, false},
        {600, 1, false, false, false},   {5000, 17, false, false, true}, {500, 2, true, false, false},
        {100000, 9, false, true, false},
    };
    for (const auto& r : rows) {
        ProfileManager::SetGold(game::BigNumber(r.gold));
        ProfileManager::SetLevel(r.level);
        if (r.owned) {
            ProfileManager::UnlockNewCharacter(kCharacter2);
        }
        engine::SettingsStore::Get().SetInt(game::ConfigKeys::SHOP_BUYBYGOLD, r.passed ? 1 : 0);
        EXPECT_EQ(TutorialManager::CheckTutorial(TutorialType::SHOP_BUYBYGOLD), r.due)
            << r.gold << " gold, level " << r.level << (r.owned ? ", owned" : "") << (r.passed ? ", passed" : "");
    }
}

// A player who won character 2 as a level reward meets no lesson after a claim: its last step could never
// come.
TEST_F(TutorialTest, AClaimWithCharacter2OwnedOpensNoLesson) {
    Boot();
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5));
    ProfileManager::UnlockNewCharacter(kCharacter2);
    WinAndClaim();
    EXPECT_GE(ProfileManager::GetLevel(), 2);
    EXPECT_FALSE(OverlayUp());
    EXPECT_TRUE(Tappable(Hud()->btn_Play.Get()));
}

// The whole walk with taps, from a new player's first claim to the home screen after the purchase.
TEST_F(TutorialTest, ANewPlayerIsWalkedFromTheClaimToBuyingCharacter2AndEverythingGoesBack) {
    Boot();
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    // The shop button as the home screen lays it out (the claim rebuilds the screen the same way).
    const Place shopButton = Place::Of(ShopButton());
    const int shopSibling = shopButton.sibling;
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5));
    EXPECT_FALSE(OverlayUp());
    WinAndClaim();

    // Step 1: the shop button lifted over the dark layer, the hand on it; play under the dark layer.
    ASSERT_TRUE(OverlayUp());
    ASSERT_EQ(Overlay()->Lifted(), &ShopButton());
    EXPECT_EQ(ShopButton().transform().parent(), &Overlay()->tf_Content->transform());
    EXPECT_FALSE(Tappable(Hud()->btn_Play.Get()));
    ExpectHandOn(ShopButton(), "step 1");
    Place lifted = Place::Of(ShopButton());
    EXPECT_NEAR(lifted.onScreen.min.x, shopButton.onScreen.min.x, 0.5f) << "lifted where it shows at home";
    EXPECT_NEAR(lifted.onScreen.max.y, shopButton.onScreen.max.y, 0.5f);

    // Step 2 and 3: the tap opens the shop under the overlay, puts the button back exactly as it was and
    // lifts the card of character 2.
    Tap(Hud()->btn_Outfit.Get());
    Seconds(0.5f);
    ASSERT_NE(Shop(), nullptr);
    ASSERT_TRUE(Shop()->gameObject().activeInHierarchy());
    Place back = Place::Of(ShopButton());
    ExpectSamePlace(back, Place{&Hud()->tf_Content->transform(), shopSibling, shopButton.anchorMin,
                                shopButton.anchorMax, shopButton.pivot, shopButton.sizeDelta,
                                shopButton.anchoredPosition, shopButton.localScale, shopButton.onScreen},
                    "the shop button after step 2");
    engine::ScrollList* grid = Grid();
    engine::GameObject* card = grid->CellForIndex(kCharacter2 - 1);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(OverlayUp());
    ASSERT_EQ(Overlay()->Lifted(), &engine::RectOf(*card));
    ExpectHandOn(engine::RectOf(*card), "step 3");

    // While it is lifted the grid holds still: neither a scroll nor a reload hands the card to another item
    // or hides it.
    EXPECT_TRUE(grid->isHeld());
    grid->SetScrollPosition(grid->maxScroll());
    grid->ReloadData();
    Frames(3);
    EXPECT_EQ(grid->CellForIndex(kCharacter2 - 1), card);
    EXPECT_TRUE(card->activeInHierarchy());
    EXPECT_EQ(card->GetComponent<game::UICharacterCard>()->m_Name->text(),
              game::GameData::Instance()->GetCharacterDataConfig(kCharacter2)->m_Name);
    EXPECT_EQ(Overlay()->Lifted(), &engine::RectOf(*card));

    // Step 4: the card goes back into the grid at its cell, the buy button is lifted.
    engine::RectTransform& neighbour = engine::RectOf(*grid->CellForIndex(0));
    Tap(card->GetComponent<game::UICharacterCard>()->btn_LoadChar.Get());
    Frames(2);
    EXPECT_FALSE(grid->isHeld());
    EXPECT_EQ(card->transform().parent(), &grid->content()->transform());
    engine::RectTransform& cardRect = engine::RectOf(*card);
    EXPECT_EQ(cardRect.anchorMin(), neighbour.anchorMin());
    EXPECT_EQ(cardRect.sizeDelta(), neighbour.sizeDelta());
    EXPECT_NEAR(cardRect.anchoredPosition().x,
                neighbour.anchoredPosition().x + grid->cellSize.x + grid->spacing.x, 0.01f);
    EXPECT_NEAR(cardRect.anchoredPosition().y, neighbour.anchoredPosition().y, 0.01f);
    EXPECT_EQ(Shop()->m_SelectedCharacter, kCharacter2);
    engine::RectTransform& buy = engine::RectOf(Shop()->btn_BuyByGold->gameObject());
    ASSERT_EQ(Overlay()->Lifted(), &buy);
    ExpectHandOn(buy, "step 4");

    // Without enough gold the tap only warns: not passed, the overlay still at the buy button.
    const game::BigNumber gold = ProfileManager::GetGold2();
    ProfileManager::SetGold(game::BigNumber(499));
    Tap(Shop()->btn_BuyByGold.Get());
    Frames(2);
    EXPECT_EQ(Stored(), 0);
    EXPECT_FALSE(ProfileManager::IsOwned(kCharacter2));
    EXPECT_TRUE(OverlayUp());
    EXPECT_EQ(Overlay()->Lifted(), &buy);
    ProfileManager::SetGold(gold);

    // Step 5: bought, passed, the button back under the shop, the overlay hidden and out of the open list.
    const Place buyHome{&Shop()->transform(), -1, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                        {520, 150},          {-170, 215}, {},         {}};
    Tap(Shop()->btn_BuyByGold.Get());
    Frames(2);
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(ProfileManager::IsOwned(kCharacter2));
    EXPECT_FALSE(OverlayUp());
    EXPECT_EQ(Overlay()->Lifted(), nullptr);
    EXPECT_EQ(game::GUIManager::Instance()->GetCurrentPopup(), Shop());
    EXPECT_EQ(buy.transform().parent(), buyHome.parent);
    EXPECT_EQ(buy.anchoredPosition(), buyHome.anchoredPosition);
    EXPECT_EQ(buy.sizeDelta(), buyHome.sizeDelta);

    // Closing the shop shows the home screen, not the overlay again, with the shop button where it was.
    Tap(Shop()->btn_Close.Get());
    Seconds(0.5f);
    EXPECT_FALSE(OverlayUp());
    EXPECT_FALSE(Shop()->gameObject().activeInHierarchy());
    EXPECT_EQ(game::GUIManager::Instance()->GetCurrentPopup(), nullptr);
    EXPECT_TRUE(Tappable(Hud()->btn_Outfit.Get()));
    EXPECT_TRUE(Tappable(Hud()->btn_Play.Get()));
    back = Place::Of(ShopButton());
    EXPECT_EQ(back.parent, &Hud()->tf_Content->transform());
    EXPECT_EQ(back.sibling, shopSibling);
    EXPECT_NEAR(back.onScreen.min.x, shopButton.onScreen.min.x, 0.5f);
    EXPECT_NEAR(back.onScreen.min.y, shopButton.onScreen.min.y, 0.5f);

    // Passed for good: a rich player's next claim and shop visit run no step.
    ProfileManager::SetGold(game::BigNumber(100000));
    Hud()->OnPlay();
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5));
    WinAndClaim();
    EXPECT_FALSE(OverlayUp());
    Tap(Hud()->btn_Outfit.Get());
    Seconds(0.5f);
    EXPECT_FALSE(OverlayUp());
    EXPECT_EQ(Stored(), 1);
}

// Back (Escape, a phone's back button) during the lesson leaves it cleanly at any step: what was lifted back
// exactly in its screen, the overlay gone and out of the open list, the screen under it taking taps again,
// nothing recorded; the lesson comes back after the next claimed win.
TEST_F(TutorialTest, BackDuringTheLessonLeavesItCleanlyAndItComesBackAfterTheNextClaim) {
    Boot();
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    const Place shopButton = Place::Of(ShopButton());
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5));
    WinAndClaim();
    ASSERT_TRUE(OverlayUp());
    ASSERT_EQ(Overlay()->Lifted(), &ShopButton());

    // At the shop button on the home screen.
    PressKey(engine::Key::Escape);
    Seconds(0.5f);
    EXPECT_FALSE(OverlayUp());
    EXPECT_EQ(Overlay()->Lifted(), nullptr);
    EXPECT_EQ(game::GUIManager::Instance()->GetCurrentPopup(), nullptr);
    // The claim built the home screen anew, laid out the same.
    ExpectSamePlace(Place::Of(ShopButton()),
                    Place{&Hud()->tf_Content->transform(), shopButton.sibling, shopButton.anchorMin,
                          shopButton.anchorMax, shopButton.pivot, shopButton.sizeDelta, shopButton.anchoredPosition,
                          shopButton.localScale, shopButton.onScreen},
                    "the shop button after back");
    EXPECT_TRUE(Tappable(Hud()->btn_Play.Get()));
    EXPECT_TRUE(Tappable(Hud()->btn_Outfit.Get()));
    EXPECT_EQ(Stored(), 0) << "not passed";
    // Put off meanwhile: the shop opens without it.
    Tap(Hud()->btn_Outfit.Get());
    Seconds(0.5f);
    EXPECT_FALSE(OverlayUp());
    Tap(Shop()->btn_Close.Get());
    Seconds(0.5f);

    // Back again after the next claim; this time left in the shop, at the card.
    Hud()->OnPlay();
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5));
    WinAndClaim();
    ASSERT_TRUE(OverlayUp()) << "due again after the next claim";
    Tap(Hud()->btn_Outfit.Get());
    Seconds(0.5f);
    engine::GameObject* card = Grid()->CellForIndex(kCharacter2 - 1);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(Overlay()->Lifted(), &engine::RectOf(*card));
    PressKey(engine::Key::Escape);
    Seconds(0.5f);
    EXPECT_FALSE(OverlayUp());
    EXPECT_FALSE(Grid()->isHeld());
    EXPECT_EQ(card->transform().parent(), &Grid()->content()->transform());
    EXPECT_EQ(game::GUIManager::Instance()->GetCurrentPopup(), Shop()) << "the shop stays, as it was";
    EXPECT_TRUE(Tappable(Shop()->btn_Close.Get()));
    EXPECT_TRUE(Tappable(card->GetComponent<game::UICharacterCard>()->btn_LoadChar.Get()));
    Tap(Shop()->btn_Close.Get());
    Seconds(0.5f);
    EXPECT_TRUE(Tappable(Hud()->btn_Play.Get()));

    // The shop goes with its scene while the lesson is put off: that records nothing either.
    Hud()->OnPlay();
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 5));
    WinAndClaim();
    EXPECT_EQ(Stored(), 0);
    EXPECT_TRUE(OverlayUp());
}

}  // namespace
