/*
 * Presents a won level: its gold, its caption and the reward bar, then leads home through the
 * claim button. PopupCaller sets m_LevelWon and calls Setup before showing it. OnEnable may run
 * again for the same win, when the level-reward popup closes above it, and m_OpenAgain keeps the
 * opening effects from repeating. A full bar leads to the level-reward popup, a watched video
 * triples the level's gold in FlowLinks, and OnClaim closes the popup and reloads the scene.
 */
#include "game/ui/popups/PopupWin.h"

#include <algorithm>
#include <string>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/level/EffectKeys.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/PrefabManager.h"
#include "game/profile/ProfileManager.h"
#include "game/services/AdsManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/BlockPanel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/effects/Flyer.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/popups/LevelExit.h"
#include "game/ui/popups/PopupCaller.h"
#include "game/ui/tutorial/PopupTutorial.h"
#include "game/ui/tutorial/TutorialManager.h"

namespace game {

namespace {
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) {
        t->SetText(text);
    }
}

// The level's gold as its label shows it, "+12". The plus is a char: GCC 12 warns -Wrestrict inside
// std::string when a string literal is put before a temporary string, a false alarm of its own (its bug
// 105329) that a char does not raise.
std::string GoldWon(const BigNumber& gold) {
    return '+' + gold.ToString();
}

void StopEffects() {
    if (SoundManager* sound = SoundManager::Instance()) {
        if (engine::AudioSource* fx = sound->m_IngameShootingFx.Get()) {
            fx->Stop();
        }
    }
}
}  // namespace

float PopupWin::RewardFor(int level) {
    // From level 7 on the count runs one behind, so levels 6 and 7 both give 0.2. Levels 1 to 5
    // give 0.2, 0.4, 0.6, 0.8 and 1; after that the bar is full at 11, 16, 21 and so on.
    const int n = level <= 6 ? level : level - 1;
    const float result = static_cast<float>(n % 5) / 5.0f;
    // A multiple of five leaves remainder 0, which means a full bar, not an empty one. The exact
    // 1.0f returned here is what lets IERewardFill test for a full bar with ==.
    return result == 0.0f ? 1.0f : result;
}

void PopupWin::Awake() {
    m_ID = UIID::POPUP_WIN;
    Init(false);
    m_Canvas = GetComponent<engine::Canvas>();
    // The click handlers test this reference at each tap, so they do nothing once the popup is
    // gone.
    const engine::Ref<PopupWin> self(this);
    GUIManager::AddClickEvent(btn_Claim.Get(), [self] {
        if (PopupWin* p = self.Get()) {
            p->OnClaim();
        }
    });
    GUIManager::AddClickEvent(btn_X3Reward.Get(), [self] {
        if (PopupWin* p = self.Get()) {
            p->OnX3Reward();
        }
    });
}

void PopupWin::Setup() {
    // Marks the next OnEnable as the first showing of a new win. Without it a second win on the
    // same popup object would count as a return and skip the sound, the coins and the bar.
    m_OpenAgain = false;
}

void PopupWin::OnEnable() {
    const BigNumber& gold = FlowLinks::LevelGold();
    // A win ends the lose streak that PopupLose counts. This and the sound belong to the first
    // showing only.
    if (!m_OpenAgain) {
        FlowLinks::Losses() = 0;
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlaySoundWinLong(false);
        }
    }
    if (engine::Button* x3 = btn_X3Reward.Get()) {
        x3->gameObject().SetActive(true);
    }
    const InGameObjectsManager* level = InGameObjectsManager::Instance();
    const bool daily = level->m_LoadedDaily;
    // The daily check comes first, so a day's level carries the daily caption whatever its map
    // type. The level number appears only for a level that is neither daily nor bonus.
    const std::string label = daily ? std::string(InGameObjectsManager::kDailyCaption)
                              : level->LoadedMapType() == MapType::BONUS ? std::string("BONUS LEVEL")
                                                                          : "LEVEL " + std::to_string(m_LevelWon);
    SetText(txt_Level, label);
    if (engine::GameObject* bar = g_RewardBar.Get()) {
        bar->SetActive(!daily);
    }
    SetText(txt_GoldLevel, GoldWon(gold));
    SetText(txt_TotalGold, ProfileManager::GetGold());
    if (MiniCharacterStudio* studio = MiniCharacterStudio::Instance()) {
        studio->SpawnMiniCharacter("Win", this);
        studio->ShowOn(img_Char.Get());
    }
    if (!m_OpenAgain) {
        // Set before the effects start, so a later OnEnable for this win refreshes the labels and
        // the preview but plays nothing again.
        m_OpenAgain = true;
        engine::Log("PopupWin: " + label + ", gold +" + gold.ToString() +
                    (daily ? std::string() : ", bar " + std::to_string(RewardFor(m_LevelWon)).substr(0, 3)));
        SpawnGoldEffect();
        if (!daily) {
            RewardFill();
        }
    }
    // Added at each showing and removed in OnDisable, so the video events reach the popup only
    // while it is enabled.
    EventManager::AddListener(GameEvent::ADS_GOLD_2_LOGIC, Listener::Of<&PopupWin::OnX3RewardLogic>(this));
    EventManager::AddListener(GameEvent::ADS_GOLD_2_ANIM, Listener::Of<&PopupWin::OnX3RewardAnim>(this));
}

void PopupWin::OnDisable() {
    StopListenToEvent();
    // The preview is there while the popup shows it; the level reward over it has its own by now.
    if (MiniCharacterStudio* studio = MiniCharacterStudio::Instance()) {
        studio->ReleaseChar(this);
    }
}

void PopupWin::OnDestroy() {
    StopListenToEvent();
}

void PopupWin::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::ADS_GOLD_2_LOGIC, Listener::Of<&PopupWin::OnX3RewardLogic>(this));
    EventManager::RemoveListener(GameEvent::ADS_GOLD_2_ANIM, Listener::Of<&PopupWin::OnX3RewardAnim>(this));
}

void PopupWin::SpawnGoldEffect() {
    const engine::GameObject* start = m_GoldEffectStart.Get();
    const engine::GameObject* target = m_GoldEffectTarget.Get();
    // Both ends of the flight are needed; without either, no coins are spawned.
    if (start == nullptr || target == nullptr) {
        return;
    }
    const engine::Vec3 from = start->transform().position();
    const engine::Vec3 to = target->transform().position();
    PrefabManager* prefabs = PrefabManager::Instance();
    InGameObjectsManager* level = InGameObjectsManager::Instance();
    for (int i = 0; i < kCoins; ++i) {
        engine::GameObject* coin = prefabs->SpawnEffectPrefabPool(ToString(EffectKeys::GoldEffect1), from);
        if (coin == nullptr) {
            return;
        }
        // The parent is set first because changing it can alter the coin's local values; scale and
        // start position are then set on top.
        coin->transform().SetParent(&transform(), true);
        coin->transform().SetLocalScale(engine::Vec3(1));
        coin->transform().SetPosition(from);
        Flyer* flyer = coin->GetComponent<Flyer>();
        if (flyer == nullptr) {
            continue;
        }
        // Registering the coin with the level is what lets RemoveEffectFlyer clear it if the popup
        // closes or a video starts during the flight.
        level->AddEffectFlyer(*flyer);
        flyer->FlyToTargetOneSide(to, [] {}, true, -1, 0.3f);
    }
}

void PopupWin::RewardFill() {
    StartCoroutine(IERewardFill());
}

engine::Routine PopupWin::IERewardFill() {
    engine::Image* bar = img_RewardBar.Get();
    if (bar != nullptr) {
        bar->SetFillAmount(0);
    }
    const float result = RewardFor(m_LevelWon);
    if (result == 1.0f) {
        // The dark layer over the popup: its buttons take no taps while the bar fills completely.
        const engine::Canvas* canvas = m_Canvas.Get();
        BlockPanel::Instance()->SetupBlock((canvas != nullptr ? canvas->sortingOrder() : 0) + 1);
    }
    float t = 0;
    do {
        // Adds up frame times until about one second has passed. The fill is the target times that
        // share, so a target of 0.6 stands at 0.3 after half a second; the clamp keeps a long last
        // frame from overshooting.
        t += engine::Time::deltaTime();
        // The image is looked up anew each time round, because it may be gone after the wait for
        // the next frame.
        if (engine::Image* b = img_RewardBar.Get()) {
            b->SetFillAmount(result * std::clamp(t, 0.0f, 1.0f));
        }
        co_await engine::NextFrame{};
    } while (t < 1.0f);
    if (engine::Image* b = img_RewardBar.Get()) {
        b->SetFillAmount(result);
    }
    // Gold characters still to be won. With none left, even a full bar opens no reward popup, and
    // the dark layer is taken down so the buttons work again. With some left and a partly filled
    // bar nothing more happens, as no layer was put up.
    const int left = ProfileManager::GetTotalGoldChar() - ProfileManager::GetTotaOwnedlGoldChar();
    if (left < 1) {
        BlockPanel::Instance()->Close();
    } else if (result == 1.0f) {
        // Coins still in flight are cleared before the reward popup opens.
        InGameObjectsManager::Instance()->RemoveEffectFlyer();
        // The level-reward popup takes the layer away when it opens; without one the popup must stay
        // tappable.
        if (!PopupCaller::OpenLevelRewardPopup()) {
            BlockPanel::Instance()->Close();
        }
    }
}

void PopupWin::OnX3Reward() {
    // Reads the mark without taking it: once an exit is under way no video starts, but asking for
    // a video does not use up the claim.
    if (m_ExitTaken) {
        return;
    }
    StopEffects();
    InGameObjectsManager::Instance()->RemoveEffectFlyer();
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->WatchRewardVideo(RewardType::GOLD_2);
    }
}

void PopupWin::OnX3RewardLogic() {
    BigNumber& gold = FlowLinks::LevelGold();
    // Twice the gold on top of the gold itself makes three times: 12 gives 24 extra, the profile
    // gets those 24, and the level's gold and its label become 36. The extra must be worked out
    // before gold changes, since gold refers to the shared value.
    const BigNumber extra = gold * BigNumber(2);
    ProfileManager::AddGold(extra);
    gold = gold + extra;
    SetText(txt_GoldLevel, GoldWon(gold));
    SetText(txt_TotalGold, ProfileManager::GetGold());
    if (engine::Button* x3 = btn_X3Reward.Get()) {
        x3->gameObject().SetActive(false);
    }
    SpawnGoldEffect();
    FadeIn(0.35f);
}

void PopupWin::OnClose() {
    StopEffects();
    UICanvas::OnClose();
    if (MiniCharacterStudio* studio = MiniCharacterStudio::Instance()) {
        studio->ReleaseChar(this);
    }
    InGameObjectsManager::Instance()->RemoveEffectFlyer();
    BlockPanel::Instance()->Close();
}

void PopupWin::OnClaim() {
    if (!TakeExit()) {
        return;
    }
    engine::Log("PopupWin: claim");
    OnClose();
    // Copied out because the callback runs after the reload, when the popup may no longer exist.
    const int won = m_LevelWon;
    LevelExit::Reload(LevelExit::To::Home, [won] {
        EventManager::CallEvent(GameEvent::LEVEL_END);
        if (AdsManager* ads = AdsManager::Instance()) {
            ads->Ad();
        }
        // A lesson the player backed out of comes back here, where it begins.
        TutorialManager::OfferAgain();
        // The lesson goes before the rating question, and only one of them is opened on the way
        // home.
        if (TutorialManager::CheckTutorial(TutorialType::SHOP_BUYBYGOLD)) {
            PopupCaller::OpenTutorialPopup(false);
            if (PopupTutorial* tutorial = PopupCaller::GetTutorialPopup()) {
                tutorial->SetupTutShopByBuyGold_ClickShopIcon();
            }
        } else {
            PopupCaller::OfferRateUs(won);
        }
        // The caption takes the profile's level, not the one just won, because the home screen
        // shows the level to play next.
        engine::Log("Claimed: " + InGameObjectsManager::Caption(InGameObjectsManager::Instance()->LoadedMapType(),
                                                                ProfileManager::GetLevel()) +
                    " at its home screen");
    });
}

}  // namespace game
