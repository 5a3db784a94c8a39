/*
 * Offers one random character for a watched video and gives it when the video's event arrives.
 * OnEnable picks the character, keeps its id in m_CharId, shows it through the shared preview
 * studio and starts listening for ADS_CHARACTER_2_LOGIC; that event unlocks and selects the same
 * id, then closes the popup. With no candidate the id is 0 and the popup closes itself at the end
 * of the frame. The preview is spawned and released with this popup as its owner.
 */
#include "game/ui/popups/PopupLevelReward.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/core/Yielders.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/services/AdsManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/BlockPanel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/pictures/MiniCharacterStudio.h"

namespace game {

PopupLevelReward::PopupLevelReward() {
    IsOpenPrevious = true;
}

void PopupLevelReward::Awake() {
    m_ID = UIID::POPUP_LEVELREWARD;
    Init(false);
    GUIManager::AddClickEvent(btn_Video.Get(), [this] { OnWatchVideoReward(); });
    GUIManager::AddClickEvent(btn_NoThanks.Get(), [this] { OnClose(); });
}

std::vector<std::int32_t> PopupLevelReward::Candidates() {
    std::vector<std::int32_t> candidates;
    const auto& catalogue = GameData::Instance()->GetCharacterDataConfig();
    const int count = static_cast<int>(catalogue.size());
    // Ids are tried from 1 up to the catalogue's size, which gives the result its ascending order;
    // an id the catalogue lacks is skipped. The profile is asked only about ids that exist.
    for (int k = 1; k <= count; ++k) {
        const auto it = catalogue.find(k);
        if (it != catalogue.end() && ProfileManager::GetCharacterProfileData(k) == nullptr &&
            it->second.m_AdsCheck == 0) {
            candidates.push_back(it->second.m_Id);
        }
    }
    return candidates;
}

void PopupLevelReward::OnEnable() {
    // PopupWin leaves its dark layer up when it opens this popup after a full bar. Hiding it comes
    // before the early return below, so the layer is gone even when there is nothing to offer.
    if (BlockPanel* block = BlockPanel::Instance(); block != nullptr && block->g_BlackPanel) {
        block->g_BlackPanel->SetActive(false);
    }
    if (engine::Button* noThanks = btn_NoThanks.Get()) {
        noThanks->gameObject().SetActive(false);
    }
    const std::vector<std::int32_t> candidates = Candidates();
    if (candidates.empty()) {
        // Nothing left to give: the win popup comes back at once with its claim button.
        m_CharId = 0;
        StartCoroutine(IECloseAtEndOfFrame());
        return;
    }
    // Relies on the upper bound being exclusive: three candidates must give index 0, 1 or 2. The
    // list is known not to be empty here.
    m_CharId = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    if (const CharacterDataConfig* entry = GameData::Instance()->GetCharacterDataConfig(m_CharId)) {
        if (engine::Text* name = txt_Name.Get()) {
            name->SetText(entry->m_Name);
        }
    }
    MiniCharacterStudio* studio = MiniCharacterStudio::Instance();
    studio->SpawnMiniCharacterIdle(m_CharId, this);
    studio->ShowOn(img_Preview.Get());
    StartCoroutine(IEShowNoThanks());
    StartListenToEvent();
}

void PopupLevelReward::OnDisable() {
    StopListenToEvent();
    MiniCharacterStudio::Instance()->ReleaseChar(this);
}

void PopupLevelReward::OnDestroy() {
    StopListenToEvent();
}

void PopupLevelReward::StartListenToEvent() {
    EventManager::AddListener(GameEvent::ADS_CHARACTER_2_LOGIC,
                              Listener::Of<&PopupLevelReward::OnWatchVideoRewardLogic>(this));
}

void PopupLevelReward::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::ADS_CHARACTER_2_LOGIC,
                                 Listener::Of<&PopupLevelReward::OnWatchVideoRewardLogic>(this));
}

engine::Routine PopupLevelReward::IEShowNoThanks() {
    co_await Yielders::Get(kNoThanksDelay);
    // The button is looked up again after the wait, since it may have gone in the meantime.
    if (engine::Button* noThanks = btn_NoThanks.Get()) {
        noThanks->gameObject().SetActive(true);
    }
}

// Closing from inside the opening would leave the open list half updated: wait for the frame to end.
engine::Routine PopupLevelReward::IECloseAtEndOfFrame() {
    co_await Yielders::EndOfFrame();
    OnClose();
}

void PopupLevelReward::OnWatchVideoReward() {
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->WatchRewardVideo(RewardType::CHARACTER_2);
    }
}

void PopupLevelReward::OnWatchVideoRewardLogic() {
    // An id of 0 means the last opening had no character to offer, so there is nothing to unlock.
    if (m_CharId == 0) {
        return;
    }
    // Both profile changes come before the two events, so a listener that reads the profile
    // already finds the character owned and selected.
    ProfileManager::UnlockNewCharacter(m_CharId);
    ProfileManager::SetSelectedCharacter(m_CharId);
    EventManagerWithParam<int>::CallEvent(GameEvent::CLAIM_CHAR, m_CharId);
    EventManagerWithParam<int>::CallEvent(GameEvent::EQUIP_CHAR, m_CharId);
    SoundManager::Instance()->PlaySoundBuySuccess();
    OnClose();
}

void PopupLevelReward::OnWatchVideoRewardAnim() {
    OnClose();
}

void PopupLevelReward::OnClose() {
    UICanvas::OnClose();
    // The win popup under it has just shown again with a preview of its own: only this offer's goes.
    MiniCharacterStudio::Instance()->ReleaseChar(this);
}

}  // namespace game
