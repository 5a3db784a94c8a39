// The end of every level: the win and lose popups two seconds after it, the pause popup, and each way out of
// them, headless and through the same tap routing a player's finger uses; the coins of the win popup; the
// preview stage that shows the character in the popups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/audio/AudioCapture.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIService.h"
#include "game/core/EventManager.h"
#include "game/level/PoolMember.h"
#include "game/level/SimplePool.h"
#include "game/player/CharacterPoser.h"
#include "game/profile/GameData.h"
#include "game/services/AdsManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/BlockPanel.h"
#include "game/ui/effects/Flyer.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/popups/PopupLevelReward.h"
#include "game/ui/popups/PopupLose.h"
#include "game/ui/popups/PopupPause.h"
#include "game/ui/popups/PopupWin.h"
#include "tests/play/LevelFlowHarness.h"

namespace {

using namespace playtest;
using game::EventManager;
using game::GameEvent;
using game::Listener;

// Plays a level to its end and checks what the player then meets. The tests start a game through
// the harness, send a win, a loss or a pause, step time on, and read the popup, the HUD, the log
// and the event counts. State lives in singletons and statics (profile, level flow, time scale,
// screen size, pools), so values to compare with are read before the action that may change them.
// Counters and captures made after the boot leave its own level start and log lines out of the
// counts. The later tests give the same choices by key instead of by tap.
class ResultPopups : public LevelFlow {
  protected:
    static int Seekers() { return static_cast<int>(game::InGameObjectsManager::Instance()->m_Enemies.size()); }
    // One spawn point is not a seeker's, so a map with 6 points should hold 5 seekers. The size is
    // cast to int before the subtraction, so an empty list gives -1 and does not wrap round.
    static int SeekerSpawns() {
        return static_cast<int>(game::InGameObjectsManager::Instance()->m_Map->m_SpawnPoints.size()) - 1;
    }
    // A null reference counts as off, and so does an object whose own flag is on under a parent
    // that is switched off.
    static bool On(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
};

// ---- Win

TEST_F(ResultPopups, AWinOpensItsPopupTwoSecondsLaterAndClaimLoadsTheNextLevelsHomeScreen) {
    BootToRunningLevel(2);
    engine::LogCapture log;
    Counter ends(GameEvent::LEVEL_END);
    End(GameEvent::CHAR_WIN);
    // The two waits bracket the opening: at 1.95 s nothing may be up yet, and at 1.95 + 0.35 =
    // 2.30 s the popup must be.
    Seconds(1.95f);
    EXPECT_EQ(Current(), nullptr);
    Seconds(0.35f);
    game::PopupWin* win = Open<game::PopupWin>();
    ASSERT_NE(win, nullptr);
    // A char, as the popup writes it: "+" before a temporary string trips a false -Wrestrict in GCC 12.
    const std::string gold = '+' + Flow()->m_GoldLevel.ToString();
    EXPECT_EQ(win->txt_Level->text(), "LEVEL 2");
    EXPECT_EQ(win->txt_GoldLevel->text(), gold);
    EXPECT_TRUE(log.Contains("PopupWin: LEVEL 2, gold " + gold + ", bar 0.4"));
    // The bar takes a second to fill, so its final value and the claim button are read only after
    // that.
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(win->img_RewardBar->fillAmount(), 0.4f);
    EXPECT_TRUE(Tappable(win->btn_Claim.Get()));

    Tap(win->btn_Claim.Get());
    ASSERT_TRUE(StepUntil([&] { return ends.count > 0; }, 5));
    // LEVEL_END comes with the arrival at the next home screen and not with the win: the counter
    // has run since before CHAR_WIN and still reads 1.
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(Hud()->txt_Level->text(), "LEVEL3");
    EXPECT_TRUE(Hud()->g_Play->activeInHierarchy());
    EXPECT_TRUE(log.Contains("Claimed: LEVEL3 at its home screen"));
    // Two idle seconds give a level that started by itself the time to show up, as a running flow
    // or as seekers.
    Seconds(2);
    EXPECT_FALSE(Flow()->LevelRunning());
    EXPECT_EQ(Seekers(), 0);
}

TEST_F(ResultPopups, TheRewardBarFollowsTheLevelJustWon) {
    // Levels 1 to 5 climb by a fifth each. Levels 6 and 7 both stand at 0.2, and from 7 on the
    // values follow ((level - 7) % 5 + 1) / 5: for 49, 42 % 5 = 2, so 3 / 5 = 0.6; for 16, 9 % 5 =
    // 4, so 5 / 5 = 1.0.
    const std::vector<std::pair<int, float>> table = {{1, 0.2f}, {2, 0.4f}, {3, 0.6f}, {4, 0.8f}, {5, 1.0f},
                                                      {6, 0.2f}, {7, 0.2f}, {8, 0.4f}, {10, 0.8f}, {11, 1.0f},
                                                      {16, 1.0f}, {21, 1.0f}, {49, 0.6f}, {50, 0.8f}};
    for (const auto& [level, bar] : table) {
        EXPECT_FLOAT_EQ(game::PopupWin::RewardFor(level), bar) << "level " << level;
    }
}

TEST_F(ResultPopups, WinningTheLastLevelShowsItsOwnNumberAndBar) {
    BootToRunningLevel(50);
    engine::LogCapture log;
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    // With the stored level staying at 50, a popup that took the level won as the stored one less
    // one would write LEVEL 49 with a bar of 0.6.
    EXPECT_EQ(game::ProfileManager::GetLevel(), 50) << "the last level does not advance";
    EXPECT_EQ(win->txt_Level->text(), "LEVEL 50");
    EXPECT_TRUE(log.Contains(", bar 0.8"));
}

TEST_F(ResultPopups, AFullBarDarkensThePopupWhileItFillsAndLeavesClaimTappableWithoutALevelReward) {
    BootToRunningLevel(5);
    // Every gold character owned: the level reward has nothing to offer.
    for (const auto& [id, entry] : game::GameData::Instance()->GetCharacterDataConfig()) {
        // Characters got through ads are left locked, since the level reward offers only those
        // bought with gold. The unlocking has to come before the bar is full, when the reward
        // looks for something to offer.
        if (!entry.CheckAds()) {
            game::ProfileManager::UnlockNewCharacter(id);
        }
    }
    End(GameEvent::CHAR_WIN);
    // 2.3 s after the win the popup has been up for about 0.3 s, so the bar is still on its way to
    // full.
    Seconds(2.3f);
    game::PopupWin* win = Open<game::PopupWin>();
    ASSERT_NE(win, nullptr);
    game::BlockPanel* block = game::BlockPanel::Instance();
    ASSERT_TRUE(On(block->g_BlackPanel));
    // One above the popup, so that the layer covers its buttons. Under the pause popup the same
    // layer sits one below and leaves them free.
    EXPECT_EQ(block->m_Canvas->sortingOrder(), win->m_Canvas->sortingOrder() + 1);
    EXPECT_FALSE(Tappable(win->btn_Claim.Get())) << "the dark layer takes the tap while the bar fills";
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(win->img_RewardBar->fillAmount(), 1.0f);
    Seconds(0.2f);
    EXPECT_FALSE(On(block->g_BlackPanel)) << "the level reward, with nothing to give, took the layer away";
    EXPECT_TRUE(Tappable(win->btn_Claim.Get()));
}

TEST_F(ResultPopups, AFullBarWithAGoldCharacterLeftOffersItOverTheWinPopup) {
    BootToRunningLevel(5);
    End(GameEvent::CHAR_WIN);
    // Two seconds until the win popup, one for the bar to fill, and half a second for the offer to
    // open.
    Seconds(3.5f);
    // The look-up goes by identifier and gives the base class. The cast leaves null when nothing
    // is registered or the screen is of another class, and the assertion below catches both.
    auto* offer = dynamic_cast<game::PopupLevelReward*>(
        game::GUIManager::Instance()->FindRegistered(game::UIID::POPUP_LEVELREWARD));
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->gameObject().activeInHierarchy());
    // Zero stands for no character, so an offer that opened without one to show fails here.
    EXPECT_NE(offer->m_CharId, 0);
    offer->OnClose();
    Seconds(0.5f);
    game::PopupWin* win = Open<game::PopupWin>();
    ASSERT_NE(win, nullptr) << "declining brings the win popup back";
    EXPECT_TRUE(Tappable(win->btn_Claim.Get()));
}

// The one preview stage is handed from the win popup to the level reward over it and back: each popup shows
// its own character for as long as it is up, and neither takes away the other's when it goes.
TEST_F(ResultPopups, TheSharedPreviewGoesFromTheWinToTheOfferAndBackEachShowingItsOwnCharacter) {
    // Level 5 is the first whose bar fills to 1.0, and it takes a full bar to bring the offer up.
    BootToRunningLevel(5);
    game::MiniCharacterStudio* studio = game::MiniCharacterStudio::Instance();
    const int inUse = game::ProfileManager::GetSelectedCharacter();
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(studio->owner(), win);
    EXPECT_EQ(studio->previewedId(), inUse);
    EXPECT_EQ(studio->shownOn(), win->img_Char.Get());

    // The bar fills for a second, then the offer opens over the win popup, which fades out under it.
    ASSERT_TRUE(StepUntil([] { return Open<game::PopupLevelReward>() != nullptr; }, 3));
    auto* offer = Open<game::PopupLevelReward>();
    ASSERT_NE(offer->m_CharId, 0);
    float up = 0;
    for (float t : {0.3f, 1.0f, 3.0f}) {
        // The times in the list count from the offer's opening, and "up" holds what has already
        // passed, so the passes step 0.3, 0.7 and 2.0 s.
        Seconds(t - up);
        up = t;
        SCOPED_TRACE("the offer " + std::to_string(t).substr(0, 3) + " s up");
        // The checks below mean something only once the win popup is switched off: that is when it
        // could clear a stage that by now belongs to the offer.
        ASSERT_FALSE(win->gameObject().activeSelf()) << "the win popup has faded out under it";
        EXPECT_EQ(studio->owner(), offer);
        EXPECT_EQ(studio->previewedId(), offer->m_CharId) << "the character on offer, not an empty circle";
        EXPECT_NE(studio->renderTexture(), nullptr);
        EXPECT_EQ(studio->shownOn(), offer->img_Preview.Get());
    }

    // Declined: the win popup is back with the character in use posed again, and keeps it.
    Tap(offer->btn_NoThanks.Get());
    float back = 0;
    for (float t : {0.1f, 0.5f, 2.0f}) {
        // Counted as above from the tap, in steps of 0.1, 0.4 and 1.5 s. The early check catches a
        // stage handed back late, the last one a stage that the closing offer clears after it was
        // handed back.
        Seconds(t - back);
        back = t;
        SCOPED_TRACE("the win popup " + std::to_string(t).substr(0, 3) + " s back");
        // The very same popup object has to come back, not a second win popup opened in its place.
        ASSERT_EQ(Open<game::PopupWin>(), win);
        EXPECT_EQ(studio->owner(), win);
        EXPECT_EQ(studio->previewedId(), inUse);
        EXPECT_NE(studio->renderTexture(), nullptr);
        EXPECT_EQ(studio->shownOn(), win->img_Char.Get());
    }
    // Claimed: the preview goes with the popup.
    Tap(win->btn_Claim.Get());
    Frames(2);
    EXPECT_EQ(studio->previewedId(), 0);
}

TEST_F(ResultPopups, ASecondTapOnClaimReloadsOnce) {
    BootToRunningLevel(3);
    // Made after the boot, so the "Play scene ready" line of the boot itself is not in the count
    // below.
    engine::LogCapture log;
    Counter ends(GameEvent::LEVEL_END);
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    Seconds(1.1f);
    engine::Button* claim = win->btn_Claim.Get();
    Tap(claim);
    // The first tap sets this flag, which has to turn away whatever follows. Click() goes straight
    // to the button, past the tap routing, so the popup's own guard is tested and not just the
    // covering of the button.
    EXPECT_TRUE(win->exitTaken());
    claim->Click();  // as a second finger would, if it got there
    Tap(claim);
    ASSERT_TRUE(StepUntil([&] { return ends.count > 0; }, 5));
    // A second reload would come after the first, so the counts are read only after two more
    // seconds.
    Seconds(2);
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(log.Count("PopupWin: claim"), 1);
    EXPECT_EQ(log.Count("Play scene ready"), 1);
    // Level 3 won makes 4. A claim counted twice must not move the level on again.
    EXPECT_EQ(game::ProfileManager::GetLevel(), 4);
}

TEST_F(ResultPopups, TripleGoldWithoutAVideoShowsTheNetworkNoteForHalfASecondAndChangesNothing) {
    BootToRunningLevel(2);
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    const std::string gold = game::ProfileManager::GetGold();
    const std::string label = win->txt_GoldLevel->text();
    game::PanelLoadingAds* ads = game::GUIManager::Instance()->GetPanelLoadingAds();
    ASSERT_NE(ads, nullptr);
    Tap(win->btn_X3Reward.Get());
    EXPECT_TRUE(On(ads->g_Content));
    // Counting from the tap, the loading picture has given way to the note at 1.05 s, and at 1.05
    // + 0.5 = 1.55 s the note is gone too.
    Seconds(1.05f);
    EXPECT_FALSE(On(ads->g_Content));
    EXPECT_TRUE(On(ads->g_NetworkError));
    Seconds(0.5f);
    EXPECT_FALSE(On(ads->g_NetworkError));
    EXPECT_EQ(game::ProfileManager::GetGold(), gold);
    EXPECT_EQ(win->txt_GoldLevel->text(), label);
    // The offer stays on the popup when no video came, so the player can try again.
    EXPECT_TRUE(win->btn_X3Reward->gameObject().activeInHierarchy());
}

TEST_F(ResultPopups, AnEarnedTripleGoldPaysTwiceTheLevelsGoldMore) {
    BootToRunningLevel(2);
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    // A fixed 30 makes the sums known: the label goes to 30 x 3 = 90, while the profile gains 30 x
    // 2 = 60, because the level's single share is not part of this payment. It has to be set
    // before the event, whose handler reads it.
    Flow()->m_GoldLevel = game::BigNumber(30);
    const game::BigNumber before = game::ProfileManager::GetGold2();
    // The event is sent directly in place of a video watched to its end, so the test needs no ad.
    EventManager::CallEvent(GameEvent::ADS_GOLD_2_LOGIC);
    EXPECT_EQ(win->txt_GoldLevel->text(), "+90");
    EXPECT_EQ(game::ProfileManager::GetGold2().ToString(), (before + game::BigNumber(60)).ToString());
    EXPECT_FALSE(win->btn_X3Reward->gameObject().activeInHierarchy());
}

// ---- Coins

TEST_F(ResultPopups, FifteenCoinsEachArriveASecondAfterTheirScatterWithOneGoldSound) {
    BootToRunningLevel(2);
    End(GameEvent::CHAR_WIN);
    // Stops just short of the popup, so the capture below hears the burst from its start but
    // little of what came before.
    Seconds(1.9f);
    engine::AudioCapture played;
    ASSERT_TRUE(StepUntil([] { return Open<game::PopupWin>() != nullptr; }, 0.5f));
    // StepUntil returns at the first frame in which the popup is found, which makes this the frame
    // the coins were spawned in. Arrival times are counted from here.
    const int start = engine::Time::frameCount();
    game::InGameObjectsManager* level = game::InGameObjectsManager::Instance();
    ASSERT_EQ(level->m_IEffectFlyer.size(), 15u);
    std::vector<game::Flyer*> flyers;
    for (const auto& f : level->m_IEffectFlyer) {
        flyers.push_back(dynamic_cast<game::Flyer*>(f.Get()));
        ASSERT_NE(flyers.back(), nullptr);
    }
    std::vector<float> scatters;
    for (game::Flyer* f : flyers) {
        // Copied now, while the coins are in the air: as they land they go back to the pool and
        // leave the list.
        scatters.push_back(f->lastScatterSeconds());
    }
    // Long enough for the slowest coin: at most about 1.42 s of scatter and one second of flight
    // make 2.42 s.
    Seconds(2.6f);
    // Frames after the burst: the scatter leg ends in the first frame its seconds have passed, and the coin
    // lands (its gold sound) exactly 90 frames of 1/90 s, one second, after that.
    std::vector<int> arrivals;
    for (const engine::PlayedSound& p : played.Plays()) {
        if (p.clip == "gold") {
            arrivals.push_back(p.frame - start);
        }
    }
    ASSERT_EQ(arrivals.size(), 15u) << "one gold sound a coin";
    std::vector<int> scatterEnds;
    for (float d : scatters) {
        // Rounded up to whole frames: 0.505 s is 45.45 frames and ends in frame 46. The small
        // amount taken off keeps a float error from adding a frame, as when 0.5 s comes out a hair
        // above 45.
        scatterEnds.push_back(static_cast<int>(std::ceil(d / kFrame - 1e-3f)));
    }
    std::sort(scatterEnds.begin(), scatterEnds.end());
    // A sound does not say which coin made it, so both lists are sorted and paired by rank. That
    // is sound because the flight after the scatter is equally long for all: the coin that
    // finishes scattering first also lands first.
    std::sort(arrivals.begin(), arrivals.end());
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(arrivals[i] - scatterEnds[i], 90) << "coin " << i;
    }
    EXPECT_TRUE(level->m_IEffectFlyer.empty()) << "coins back in their pool leave the list";
}

// The burst's coins start on one spot over the gold earned: none shows there, each fades in as it gets clear,
// so the first frames show the coins bursting out, not a heap over "+175".
TEST_F(ResultPopups, TheCoinsOfABurstShowOnlyOnceClearOfTheSpotTheyStartFrom) {
    BootToRunningLevel(2);
    End(GameEvent::CHAR_WIN);
    ASSERT_TRUE(StepUntil([] { return Open<game::PopupWin>() != nullptr; }, 2.5f));
    game::PopupWin* win = Open<game::PopupWin>();
    std::vector<game::Flyer*> coins;
    for (const auto& f : game::InGameObjectsManager::Instance()->m_IEffectFlyer) {
        coins.push_back(dynamic_cast<game::Flyer*>(f.Get()));
        ASSERT_EQ(coins.back()->m_Image->color().a, 0.0f) << "none shows as it is spawned";
    }
    ASSERT_EQ(coins.size(), 15u);
    // Once the popup has swollen back to its size, where the coins came out lies where it did then.
    const int swell = static_cast<int>(std::ceil(0.2f / kFrame));
    // These frames belong to the burst too, so the loop below counts on from them and ends at
    // frame 135, which is 1.5 s at 90 frames a second.
    Frames(swell);
    const engine::Vec3 start = win->m_GoldEffectStart->transform().position();
    std::vector<bool> shown(coins.size(), false);
    // Every scatter is over within 1.5 s (the longest, three draws along both axes, takes √2 s).
    for (int frame = swell; frame < 135; ++frame) {
        for (std::size_t i = 0; i < coins.size(); ++i) {
            game::Flyer* coin = coins[i];
            // A coin that has landed is switched off in the pool and has nothing left to check.
            if (coin == nullptr || !coin->gameObject().activeInHierarchy()) {
                continue;
            }
            const engine::RectTransform& rect = engine::RectOf(coin->gameObject());
            const float size = rect.ScreenRect().width();
            const engine::Vec3 at = coin->transform().position();
            // Measured between centres: two coins of one size, one of them on the spot, overlap
            // while their centres are less than a width apart.
            const float away = std::hypot(at.x - start.x, at.y - start.y);
            const float alpha = coin->m_Image->color().a;
            // While it scatters, overlapping a coin on the spot. On its way to the counter afterwards a coin
            // may pass over the spot, shown.
            if (static_cast<float>(frame) * kFrame < coin->lastScatterSeconds() && away < size) {
                EXPECT_EQ(alpha, 0.0f) << "frame " << frame << ": a coin shows on its burst's spot";
            }
            // Remembered over the frames, since a coin may have landed and gone before the last
            // one. Only full opacity counts as shown.
            shown[i] = shown[i] || alpha == 1.0f;
        }
        Frames(1);
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 15) << "every coin shows on its way";
}

TEST_F(ResultPopups, CoinsRemovedMidFlightStopWhereTheyAreAndThePoolHandsEachOutOnce) {
    BootToRunningLevel(2);
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    game::InGameObjectsManager* level = game::InGameObjectsManager::Instance();
    Seconds(0.1f);
    std::vector<engine::Ref<engine::GameObject>> coins;
    for (const auto& f : level->m_IEffectFlyer) {
        // The objects are kept here because the removal empties the level's own list.
        coins.emplace_back(&f->gameObject());
    }
    ASSERT_FALSE(coins.empty());
    // The x3 button removes the coins still in the air; some may land first.
    win->OnX3Reward();
    // The button has already removed the coins, so this second call finds them gone. It must not
    // put a coin back in the pool again, which the count at the end would show.
    level->RemoveEffectFlyer();
    EXPECT_TRUE(level->m_IEffectFlyer.empty());
    std::vector<engine::Vec3> at;
    for (const auto& c : coins) {
        EXPECT_FALSE(c->activeSelf());
        // Switching a coin off is not enough: a tween left running would go on moving the object
        // while it lies in the pool.
        EXPECT_FALSE(engine::Tweens::IsTweening(*c));
        at.push_back(c->transform().position());
    }
    Seconds(1);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_EQ(coins[i]->transform().position(), at[i]) << "coin " << i << " moved";
    }
    const int idle = game::SimplePool::GetPoolingObjectCount("GoldEffect1");
    EXPECT_GE(idle, 15);
    std::set<engine::GameObject*> handedOut;
    for (int i = 0; i < idle; ++i) {
        // Drawing exactly as many as lie idle empties the pool. A coin held twice would come out
        // twice and count once in the set: 16 draws would give only 15 different objects.
        handedOut.insert(game::SimplePool::Spawn("GoldEffect1", engine::Vec3(0), engine::Quat(1, 0, 0, 0)));
    }
    EXPECT_EQ(handedOut.size(), static_cast<std::size_t>(idle)) << "no coin is in the pool twice";
}

// ---- The preview stage

TEST_F(ResultPopups, TheResultPopupsShowTheCharacterPosedOnTheStageWhileOpenAndFreeItAfter) {
    BootToRunningLevel(2);
    engine::Renderer& renderer = engine::Engine::GetService<engine::Renderer>();
    game::MiniCharacterStudio* studio = game::MiniCharacterStudio::Instance();
    EXPECT_EQ(studio->renderTexture(), nullptr);
    game::PopupLose* lose = Lose();
    ASSERT_NE(lose, nullptr);
    ASSERT_NE(studio->renderTexture(), nullptr);
    // The picture counts its own drawings, so ten frames must add exactly ten: fewer means a
    // frozen picture, more means it is drawn twice in a frame.
    const int drawn = studio->renderTexture()->framesDrawn();
    Frames(10);
    EXPECT_EQ(studio->renderTexture()->framesDrawn(), drawn + 10) << "drawn every frame while shown";
    // The image must point at the very texture the stage draws into, or the drawing would go on
    // unseen.
    EXPECT_EQ(lose->img_Char->sprite().texture->rendered, studio->renderTexture()->texture());
    const auto* poser = studio->g_Char->GetComponent<game::CharacterPoser>();
    ASSERT_NE(poser, nullptr);
    EXPECT_EQ(poser->pose(), game::CharacterPoser::Pose::Lose);
    EXPECT_EQ(studio->g_Char->layer(), studio->m_Layer);

    Tap(lose->btn_Retry.Get());
    ASSERT_TRUE(StepUntil(PlaySceneReady, 5));
    EXPECT_EQ(renderer.renderTextureCount(), 0) << "the picture goes with the preview";
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 2));
    Frames(2);
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    // Asked for again because the retry loaded the scene anew, and the stage of the earlier scene
    // is not to be used any more.
    studio = game::MiniCharacterStudio::Instance();
    ASSERT_NE(studio->g_Char.Get(), nullptr);
    EXPECT_EQ(studio->g_Char->GetComponent<game::CharacterPoser>()->pose(), game::CharacterPoser::Pose::Win);
    // One and not two: the win's picture must not come on top of one left over from the loss.
    EXPECT_EQ(renderer.renderTextureCount(), 1);
}

TEST_F(ResultPopups, TheStagesPictureHasThePixelsItsImageCoversOnTheScreenAtAnyWindowSize) {
    BootToRunningLevel(2);
    game::PopupLose* lose = Lose();
    ASSERT_NE(lose, nullptr);
    Seconds(1);  // grown in, at rest
    game::MiniCharacterStudio* studio = game::MiniCharacterStudio::Instance();
    // Measured afresh at each call, since the image's size on the screen changes with the window.
    const auto shown = [&] {
        return lose->img_Char->gameObject().GetComponent<engine::RectTransform>()->ScreenRect().size();
    };
    ASSERT_NE(studio->renderTexture(), nullptr);
    const engine::Vec2 before = shown();
    // A texture has whole pixels while the rectangle may end between two, hence the tolerance of
    // one.
    EXPECT_NEAR(studio->renderTexture()->width(), before.x, 1.0f);
    EXPECT_EQ(studio->renderTexture()->width(), studio->renderTexture()->height());

    const int w = engine::Screen::width(), h = engine::Screen::height();
    engine::Screen::Set(w * 2, h * 2);
    // Gives the layout and the stage a frame or two to follow the new size before anything is
    // measured.
    Frames(2);
    const engine::Vec2 after = shown();
    EXPECT_NEAR(after.x, before.x * 2, 2.0f);
    ASSERT_NE(studio->renderTexture(), nullptr);
    EXPECT_NEAR(studio->renderTexture()->width(), after.x, 1.0f) << "made again for the new size";
    EXPECT_EQ(engine::Engine::GetService<engine::Renderer>().renderTextureCount(), 1) << "the old one freed";
    EXPECT_EQ(lose->img_Char->sprite().texture->rendered, studio->renderTexture()->texture());
    const int drawn = studio->renderTexture()->framesDrawn();
    Frames(3);
    EXPECT_EQ(studio->renderTexture()->framesDrawn(), drawn + 3) << "the stage draws into the new picture";
    // The window size is static and outlives the popup, so it is put back to what the test found.
    engine::Screen::Set(w, h);
}

// ---- Lose

TEST_F(ResultPopups, ALossOpensItsPopupAndRetryRunsTheSameLevelAtOnceWithOneSetOfSeekers) {
    BootToRunningLevel(3);
    engine::LogCapture log;
    // Made once the level already runs, so it counts only the start that the retry brings.
    Counter starts(GameEvent::LEVEL_START);
    game::PopupLose* lose = Lose();
    ASSERT_NE(lose, nullptr);
    EXPECT_TRUE(log.Contains("PopupLose: LEVEL3, lose streak 1"));
    EXPECT_EQ(Flow()->m_LoseStreak, 1);
    Tap(lose->btn_Retry.Get());
    ASSERT_TRUE(StepUntil(PlaySceneReady, 5));
    // The short limit is the test: a start that went through the camera's glide would not make it
    // within 0.2 s of the scene being ready.
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 0.2f)) << "at once, without the camera's glide";
    EXPECT_TRUE(log.Contains("Retried: LEVEL3 running"));
    Seconds(2);
    EXPECT_EQ(starts.count, 1);
    // Seekers spawned by two starts, or left over from the lost run, would make this more than one
    // set.
    EXPECT_EQ(Seekers(), SeekerSpawns());
    EXPECT_EQ(Hud()->txt_Level->text(), "LEVEL3");
    EXPECT_FALSE(Hud()->g_Play->activeInHierarchy());
    EXPECT_TRUE(Hud()->g_Joystick->activeInHierarchy());
    EXPECT_TRUE(game::CamController::Instance()->m_StartFollow);
    EXPECT_EQ(game::ProfileManager::GetLevel(), 3);
}

TEST_F(ResultPopups, LoseThenHomeLandsOnTheSameLevelsHomeScreen) {
    BootToRunningLevel(3);
    Counter ends(GameEvent::LEVEL_END);
    game::PopupLose* lose = Lose();
    ASSERT_NE(lose, nullptr);
    Tap(lose->btn_Home.Get());
    ASSERT_TRUE(StepUntil([&] { return ends.count > 0; }, 5));
    Seconds(2);
    EXPECT_EQ(ends.count, 1);
    EXPECT_FALSE(Flow()->LevelRunning());
    EXPECT_TRUE(Hud()->g_Play->activeInHierarchy());
    EXPECT_EQ(Hud()->txt_Level->text(), "LEVEL3");
    EXPECT_EQ(Seekers(), 0);
}

TEST_F(ResultPopups, RetryingTheFirstLevelStartsItOnceThroughItsOwnGlide) {
    BootToRunningLevel(1);
    Counter starts(GameEvent::LEVEL_START);
    game::PopupLose* lose = Lose();
    ASSERT_NE(lose, nullptr);
    Tap(lose->btn_Retry.Get());
    // A longer limit than for other levels, because this one keeps its glide after a retry. The
    // first level can also start by itself, so the count below makes sure that its own start and
    // the retry's do not both happen.
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 6));
    Seconds(2);
    EXPECT_EQ(starts.count, 1);
    EXPECT_EQ(Seekers(), SeekerSpawns());
}

TEST_F(ResultPopups, LoseThenHomeOnTheFirstLevelWaitsAtAHomeScreenForPlay) {
    BootToRunningLevel(1);
    Counter starts(GameEvent::LEVEL_START);
    game::PopupLose* lose = Lose();
    ASSERT_NE(lose, nullptr);
    Tap(lose->btn_Home.Get());
    ASSERT_TRUE(StepUntil(PlaySceneReady, 5));
    // Long enough for the first level's own start to show if going home had not held it back.
    Seconds(3);
    EXPECT_EQ(starts.count, 0) << "the first level does not start by itself under the home layout";
    EXPECT_FALSE(Flow()->LevelRunning());
    EXPECT_TRUE(Hud()->g_Play->activeInHierarchy());
    EXPECT_EQ(Seekers(), 0);
    Tap(Hud()->btn_Play.Get());
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 2));
    Seconds(1);
    EXPECT_EQ(starts.count, 1);
    EXPECT_EQ(Seekers(), SeekerSpawns());
}

// ---- Pause

class PausePopup : public ResultPopups {
  protected:
    // Returns null when the popup did not come up, so callers assert on it first. Level 2 is used
    // because the first level shows no pause button. The boot in here starts a level, so a test
    // that counts starts makes its counter after this call.
    game::PopupPause* Pause() {
        BootToRunningLevel(2);
        Seconds(0.5f);
        Hud()->OnPause();
        Seconds(0.3f);
        return Open<game::PopupPause>();
    }
};

TEST_F(PausePopup, PausingStopsTimeUnderTheDarkLayerAndResumeGoesOn) {
    game::PopupPause* pause = Pause();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    game::BlockPanel* block = game::BlockPanel::Instance();
    EXPECT_TRUE(On(block->g_BlackPanel));
    // One below the popup, so the layer darkens the level and takes its taps while the popup's own
    // buttons stay free.
    EXPECT_EQ(block->m_Canvas->sortingOrder(), pause->m_Canvas->sortingOrder() - 1);
    EXPECT_EQ(pause->PrimaryButton(), pause->btn_Resume.Get());
    Tap(pause->btn_Resume.Get());
    // Checked right after the tap, while the popup may still be fading out. That it has gone is
    // checked 0.3 s later.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Flow()->LevelRunning());
    EXPECT_TRUE(Hud()->g_Joystick->activeInHierarchy());
    EXPECT_FALSE(On(block->g_BlackPanel));
    Seconds(0.3f);
    EXPECT_EQ(Open<game::PopupPause>(), nullptr);
}

TEST_F(PausePopup, RetryRestartsTheLevelAtOnceWithTimeRunning) {
    game::PopupPause* pause = Pause();
    ASSERT_NE(pause, nullptr);
    Counter starts(GameEvent::LEVEL_START);
    Tap(pause->btn_Retry.Get());
    // Time has to run again before the scene is loaded anew: the scale is global, and a zero
    // carried over would hold the new level still.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_TRUE(StepUntil(PlaySceneReady, 5));
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 0.2f));
    Seconds(1);
    EXPECT_EQ(starts.count, 1);
    EXPECT_EQ(Seekers(), SeekerSpawns());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Hud()->g_Joystick->activeInHierarchy());
}

TEST_F(PausePopup, HomeFinishesAfterThePopupWentWithItsSceneTimeRunningMusicPaused) {
    game::PopupPause* pause = Pause();
    ASSERT_NE(pause, nullptr);
    engine::LogCapture log;
    Counter ends(GameEvent::LEVEL_END);
    Tap(pause->btn_Home.Get());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The popup goes with the old scene while this is still under way, so the rest of the way home
    // cannot depend on it being alive.
    ASSERT_TRUE(StepUntil([&] { return ends.count > 0; }, 5));
    EXPECT_TRUE(log.Contains("Home from pause: time scale 1, music paused"));
    Seconds(1);
    EXPECT_EQ(ends.count, 1);
    EXPECT_FALSE(Flow()->LevelRunning());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(game::SoundManager::Instance()->IsMusicPlaying());
    EXPECT_TRUE(Hud()->g_Play->activeInHierarchy());
    EXPECT_FALSE(Hud()->g_Joystick->activeInHierarchy());
    EXPECT_EQ(Seekers(), 0);
}

// ---- Look-ups

class NotAPausePopup : public game::UICanvas {
  public:
    // Takes the pause popup's identifier without being a PopupPause, so a look-up by that
    // identifier meets a screen of the wrong class.
    void Awake() override {
        m_ID = game::UIID::POPUP_PAUSE;
        Init(false);
    }
};

TEST_F(ResultPopups, AScreenOfTheWrongClassUnderAnIdentifierCountsAsNone) {
    // Only boots, without starting a level, so that the template can be replaced before the play
    // scene is loaded and builds its screens from it.
    Boot();
    engine::Resources::Register("UI/Popups/PopupPause", engine::Template{"PopupPause", [](engine::GameObject& root) {
                                                                             root.AddComponent<NotAPausePopup>();
                                                                         }});
    game::ProfileManager::SetLevel(2);
    ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
    EXPECT_EQ(game::PopupCaller::GetPopupPause(), nullptr);
    // Opening goes through the same look-up, so it has to do nothing here: no crash, and no screen
    // on top.
    game::PopupCaller::OpenPausePopup();
    Frames(2);
    EXPECT_EQ(Current(), nullptr);
}

}  // namespace

// ---- Keys: Escape backs out of the top screen, Enter and Space press its primary button

namespace {

using namespace playtest;

// A key pressed for one frame, as the window reports it.
void PressKey(engine::Key key) {
    // The key is down for exactly one step. It has to be let go afterwards, or the next call with
    // the same key would find it still held and there would be no new press.
    engine::Input::BeginFrame();
    engine::Input::SetKey(key, true);
    engine::Engine::Step(kFrame);
    engine::Input::BeginFrame();
    engine::Input::SetKey(key, false);
}

TEST_F(ResultPopups, EnterAndSpacePressPlayOnTheHomeScreenWithTheClickOfATap) {
    for (engine::Key key : {engine::Key::Enter, engine::Key::Space}) {
        SCOPED_TRACE(key == engine::Key::Enter ? "Enter" : "Space");
        // The framework sets up and tears down once for the whole test, so the second key gets its
        // fresh game by hand.
        TearDown();
        SetUp();
        Boot();
        game::ProfileManager::SetLevel(2);
        ASSERT_TRUE(StepUntil(PlaySceneReady, 20));
        Seconds(1.2f);
        ASSERT_TRUE(Hud()->g_Play->activeInHierarchy());
        // Made only once the home screen is at rest, so the one click counted is the key's.
        engine::AudioCapture played;
        PressKey(key);
        EXPECT_FALSE(Hud()->g_Play->activeInHierarchy()) << "the play layout at once";
        EXPECT_EQ(played.Count("click"), 1);
        EXPECT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 2));
        // While the level runs there is nothing for them to press.
        PressKey(key);
        Frames(2);
        EXPECT_EQ(Current(), nullptr);
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }
}

TEST_F(ResultPopups, EscapePausesARunningLevelAndClosesThePausePopupAgainEnterResumesToo) {
    BootToRunningLevel(2);
    engine::AudioCapture played;
    PressKey(engine::Key::Escape);
    // Thirty frames are a third of a second, enough for the popup to open or fade out.
    Frames(30);
    ASSERT_NE(Open<game::PopupPause>(), nullptr) << "Escape paused";
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(played.Count("click"), 1);
    PressKey(engine::Key::Escape);
    Frames(30);
    EXPECT_EQ(Open<game::PopupPause>(), nullptr) << "Escape closed it";
    EXPECT_EQ(engine::Time::timeScale(), 1) << "and the level goes on";
    EXPECT_TRUE(Flow()->LevelRunning());
    // The capture runs through the whole test, so this is the total: one click for pausing and one
    // for closing.
    EXPECT_EQ(played.Count("click"), 2);
    PressKey(engine::Key::Escape);
    Frames(30);
    ASSERT_NE(Open<game::PopupPause>(), nullptr);
    PressKey(engine::Key::Enter);
    Frames(30);
    EXPECT_EQ(Open<game::PopupPause>(), nullptr) << "Enter pressed resume";
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(ResultPopups, EnterClaimsAWinAndRetriesALoss) {
    BootToRunningLevel(2);
    engine::LogCapture log;
    game::PopupWin* win = Win();
    ASSERT_NE(win, nullptr);
    Seconds(1.1f);
    PressKey(engine::Key::Enter);
    // The capture keeps its lines, so the wait also ends if the line was written some frames
    // earlier.
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Claimed: LEVEL3 at its home screen"); }, 6));

    // The claim stops at the home screen, so the next level has to be started before it can be
    // lost.
    Hud()->OnPlay();
    ASSERT_TRUE(StepUntil([] { return Flow()->LevelRunning(); }, 2));
    ASSERT_NE(Lose(), nullptr);
    Seconds(0.5f);
    PressKey(engine::Key::Space);
    EXPECT_TRUE(StepUntil([&] { return log.Contains("Retried: LEVEL3 running"); }, 6));
    // Level 2 won made it 3, and neither the loss nor the retry moves it.
    EXPECT_EQ(game::ProfileManager::GetLevel(), 3);
}

}  // namespace
