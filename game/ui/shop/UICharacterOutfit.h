#pragma once
// The shop's card list: one entry per catalogue character, in catalogue order, handed to the recycling grid
// as its data source.
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "engine/ui/ScrollList.h"
#include "game/ui/shop/UICharacterCardInfo.h"

namespace engine {
class RectTransform;
}

namespace game {

class UICharacterOutfit : public engine::Component, public engine::ScrollListDataSource {
  public:
    engine::Ref<engine::ScrollList> m_ScrollList;
    // The grid's content area (the tutorial reads it).
    engine::Ref<engine::RectTransform> rect_Content;
    int _dataLength = 0;
    std::vector<UICharacterCardInfo> _contactList;

    // Builds the cards, previews the character in use and becomes the grid's data source.
    void Awake() override;

    // Once the card pictures have been taken, shows them on the cards already in view.
    void Update() override;

    int GetItemCount() override;
    void SetCell(engine::GameObject& cell, int index) override;

  private:
    void LoadCharacterCards();

    bool m_ShowsPortraits = false;
};

}  // namespace game
