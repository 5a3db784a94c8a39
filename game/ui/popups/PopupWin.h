#pragma once
// The level-won popup: the level's label, the gold it earned, coins flying to the gold counter, the reward
// bar that fills completely every fifth level (and then offers the level reward), the offer to triple the
// level's gold for a rewarded video, and the claim that loads the next level's home screen. After the day's
// level it says "DAILY" and shows no reward bar.
#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"
#include "game/ui/UICanvas.h"

namespace engine {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace engine

namespace game {

class PopupWin : public UICanvas {
  public:
    // Coins of one burst.
    static constexpr int kCoins = 15;

    engine::Ref<engine::Button> btn_Claim;
    engine::Ref<engine::Button> btn_X3Reward;
    engine::Ref<engine::Text> txt_Level;
    engine::Ref<engine::Text> txt_GoldLevel;
    // The player's gold, beside the counter the coins fly to.
    engine::Ref<engine::Text> txt_TotalGold;
    engine::Ref<engine::GameObject> m_GoldEffectStart;
    engine::Ref<engine::GameObject> m_GoldEffectTarget;
    engine::Ref<engine::Image> img_RewardBar;
    // The bar with its gift: the levels' own, hidden after the day's level, which moves it on by nothing.
    engine::Ref<engine::GameObject> g_RewardBar;
    // The character's preview.
    engine::Ref<engine::Image> img_Char;
    engine::Ref<engine::Canvas> m_Canvas;
    // Set by the first showing after Setup: later showings skip the sound, the coins and the bar.
    bool m_OpenAgain = false;
    // The level just won, noted when it was won (the profile has already moved on, or stayed at the last).
    int m_LevelWon = 0;

    // The bar's value after winning `level`: 1, 2, 3, 4 → 0.2 … 0.8, 5 → 1 (full), 6 and 7 → 0.2, then a
    // full bar every fifth level (11, 16, 21, …).
    static float RewardFor(int level);

    void Setup() override;
    void OnClose() override;
    engine::Button* PrimaryButton() const override { return btn_Claim.Get(); }

    void OnClaim();
    void OnX3Reward();
    void OnX3RewardLogic();
    void OnX3RewardAnim() {}
    void SpawnGoldEffect();
    void RewardFill();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::Routine IERewardFill();
    void StopListenToEvent();
};

}  // namespace game
