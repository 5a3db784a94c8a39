#pragma once
// One cell of the shop's recycling grid: a character's picture, name and what it costs, with its owned,
// in-use, locked and selected looks. The grid hands the cell to another character as it scrolls
// (ConfigureCell); the events keep the visible cells current in between.
#include <cstdint>

#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "game/ui/shop/UICharacterCardInfo.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class UICharacterCard : public engine::Component {
  public:
    engine::Ref<engine::Text> m_Name;
    engine::Ref<engine::Button> btn_LoadChar;
    engine::Ref<engine::Image> img_Char;
    engine::Ref<engine::Image> img_BG;
    engine::Ref<engine::Text> txt_Price;
    engine::Ref<engine::Text> txt_AdsClaim;
    engine::Ref<engine::GameObject> g_SelectedOutline;
    engine::Ref<engine::GameObject> g_Owned;
    engine::Ref<engine::GameObject> g_Equipped;
    engine::Ref<engine::GameObject> g_Price;
    engine::Ref<engine::GameObject> g_AdsClaim;
    engine::Ref<engine::GameObject> g_Lock;
    // The card's character id (a number, whatever the name says).
    std::int32_t txt_SelectChar = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ConfigureCell(const UICharacterCardInfo& info, int cellIndex);
    void SetCellStatus();
    // CLAIM_CHAR: only the card of that character reacts.
    void OnUpdateAdsNumber(int id);
    // EQUIP_CHAR: the outline follows the character in use (the argument is not used).
    void SetEquippedChar(int id);
    // UI_CARD_SET_SELECT_CHAR: the outline follows the shop's viewed character.
    void OnSetSelectedCharacter();
    // Whether the buy-by-gold tutorial is still to come.
    static bool CheckTutorial();

    const UICharacterCardInfo& info() const { return m_UICharacterCardInfo; }
    int cellIndex() const { return _cellIndex; }

  private:
    void OnCardClicked();
    void StartListenToEvent();
    void StopListenToEvent();

    UICharacterCardInfo m_UICharacterCardInfo;
    int _cellIndex = 0;
};

}  // namespace game
