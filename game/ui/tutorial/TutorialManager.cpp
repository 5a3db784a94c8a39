#include "game/ui/tutorial/TutorialManager.h"

#include <string_view>

#include "engine/platform/SettingsStore.h"
#include "game/core/BigNumber.h"
#include "game/core/ConfigKeys.h"
#include "game/profile/ProfileManager.h"

namespace game {

namespace {
std::string_view KeyOf(TutorialType type) {
    return type == TutorialType::SHOP_BUYBYGOLD ? ConfigKeys::SHOP_BUYBYGOLD : ConfigKeys::SHOP_BUYBYADS;
}
}  // namespace

bool TutorialManager::CheckTutorial(TutorialType _tutType) {
    switch (_tutType) {
        case TutorialType::SHOP_BUYBYADS:
            return engine::SettingsStore::Get().GetInt(KeyOf(_tutType), 0) == 0;
        case TutorialType::SHOP_BUYBYGOLD:
            // The lesson ends with buying this character: one the player owns already (a level reward) has no
            // buy button to tap, and the lesson could never end.
            if (s_PutOff || !ProfileManager::IsEnoughGold(BigNumber(kBuyByGoldGold)) ||
                ProfileManager::GetLevel() < kBuyByGoldLevel || ProfileManager::IsOwned(kBuyByGoldCharacter)) {
                return false;
            }
            return engine::SettingsStore::Get().GetInt(KeyOf(_tutType), 0) == 0;
    }
    return false;
}

void TutorialManager::PutOff() {
    s_PutOff = true;
}

void TutorialManager::OfferAgain() {
    s_PutOff = false;
}

void TutorialManager::PassTutorial(TutorialType _tutType) {
    if (_tutType == TutorialType::SHOP_BUYBYGOLD || _tutType == TutorialType::SHOP_BUYBYADS) {
        engine::SettingsStore::Get().SetInt(KeyOf(_tutType), 1);
    }
}

}  // namespace game
