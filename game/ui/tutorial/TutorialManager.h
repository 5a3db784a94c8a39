#pragma once
// Whether a tutorial is due, and the record that it was passed ("SHOP_BUYBYGOLD" / "SHOP_BUYBYADS" in the
// settings store, 1 = passed).
#include <cstdint>

#include "game/core/Singleton.h"
#include "game/profile/CharacterType.h"

namespace game {

enum class TutorialType : std::int32_t { SHOP_BUYBYGOLD = 0, SHOP_BUYBYADS = 1 };

class TutorialManager : public Singleton<TutorialManager> {
  public:
    // Gold and level from which buying a character with gold is taught.
    static constexpr int kBuyByGoldGold = 500;
    static constexpr int kBuyByGoldLevel = 2;
    // The character the lesson has the player buy.
    static constexpr int kBuyByGoldCharacter = static_cast<int>(CharacterType::STREETBOY);

    static bool CheckTutorial(TutorialType _tutType);
    static void PassTutorial(TutorialType _tutType);
    static void OpenTutorial(TutorialType) {}
};

}  // namespace game
