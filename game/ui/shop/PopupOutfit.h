#pragma once
// The character shop: the gold owned, the card grid, a live preview of the character being looked at, and
// the buttons to equip it, buy it with gold, or watch a video toward it; one more button pays 100 gold for
// a video. Viewing is not choosing: only equipping or buying changes the character in use.
#include <cstdint>

#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"
#include "game/ui/UICanvas.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class UICharacterOutfit;

class PopupOutfit : public UICanvas {
  public:
    // Gold paid by one watched gold video, and the coins that then fly to the gold label.
    static constexpr int kAdsGold = 100;
    static constexpr int kCoins = 15;
    // Seconds the short-of-gold notice stays.
    static constexpr float kWarningSeconds = 2;

    // The character being viewed; kept between openings.
    std::int32_t m_SelectedCharacter = 0;
    engine::Ref<engine::Text> txt_TotalGold;
    engine::Ref<engine::Text> txt_CharName;
    engine::Ref<engine::Button> btn_Equip;
    engine::Ref<engine::Button> btn_Equipped;
    engine::Ref<engine::Button> btn_BuyByGold;
    engine::Ref<engine::Button> btn_BuyByAds;
    engine::Ref<engine::Button> btn_AdsGold;
    engine::Ref<engine::Text> txt_BuyByGold;
    engine::Ref<engine::Text> txt_AdsNumber;
    engine::Ref<engine::GameObject> g_Warning;
    engine::Ref<UICharacterOutfit> m_UICharacterOutfit;
    // Where the preview shows (scene content).
    engine::Ref<engine::Image> img_Preview;

    PopupOutfit();

    // The creation step: id, registration, the buttons, and the character in use as the first one viewed.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetChar(int id);
    void SetOwned(int id);
    void OnEquip();
    void OnBuyByGold();
    void OnBuyByAds();
    void OnAdsGold();
    void OnByBuyAdsLogic();
    void OnAdsGoldLogic();
    void OnAdsGoldAnim();
    void SpawnGoldEffect();
    void OnClose() override;
    // Whether the buy-by-gold tutorial is still to come; opens the tutorial over the shop.
    bool CheckTutorial() const;
    void OpenTut();

  private:
    engine::Routine IEWarning();
    void ShowWarning();
    void RefreshGold();
    void StartListenToEvent();
    void StopListenToEvent();

    engine::RoutineId m_Warning;
};

}  // namespace game
