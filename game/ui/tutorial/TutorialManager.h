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
    // The player backed out of the buy-by-gold lesson: it is not due for now (nothing of it reopens, and a
    // shop that goes with its scene does not record it as passed), and is due again from the next claimed
    // win on (OfferAgain). Nothing is stored: a new start offers it again too.
    static void PutOff();
    static void OfferAgain();
    static bool IsPutOff() { return s_PutOff; }

  private:
    static inline bool s_PutOff = false;
};

}  // namespace game
