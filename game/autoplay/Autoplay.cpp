#include "game/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UIService.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/KeyKey.h"
#include "game/player/Character.h"
#include "game/player/CharacterJoint.h"
#include "game/profile/GameData.h"
#include "game/profile/ProfileManager.h"
#include "game/services/HouseAdScreen.h"
#include "game/ui/GUIManager.h"
#include "game/ui/hud/PanelInGame.h"
#include "game/ui/popups/PopupLevelReward.h"
#include "game/ui/popups/PopupLose.h"
#include "game/ui/popups/PopupRateUs.h"
#include "game/ui/popups/PopupWin.h"
#include "game/ui/shop/PopupOutfit.h"
#include "game/ui/shop/UICharacterCard.h"
#include "game/ui/shop/UICharacterOutfit.h"
#include "game/ui/tutorial/PopupTutorial.h"

namespace game::autoplay {

namespace {
// A player looks at the home screen for a moment before pressing play.
constexpr float kHomeWait = 0.6f;
// Seconds between two plans of the way to the target.
constexpr float kReplanSeconds = 0.1f;
// Corners nearer than this count as reached (world units, x-z). Small, so the hider rounds corners instead of
// cutting them: the mesh keeps only a little more than the hider's radius from walls and ledges.
constexpr float kCornerReached = 0.12f;
// How far the bends of the way are moved out from what they bend round (world units).
constexpr float kCornerClearance = 0.3f;
// Further than this from the mesh, the hider first steps back onto it (world units, x-z).
constexpr float kOffMesh = 0.15f;
// Closer than this the bot heads straight for the target, whatever the mesh says (a door in a wall).
constexpr float kStraightRange = 1.0f;
// Moving less than this in kStuckWindow seconds while pushing counts as stuck.
constexpr float kStuckDistance = 0.3f;
constexpr float kStuckWindow = 1.2f;
// Seconds of the walk to a free spot when stuck, at most.
constexpr float kEscapeSeconds = 1.5f;
// Deadly ground nearer than this pushes the hider away (world units); what lies lower than kSurfaceHazardTop
// is the catch-all under the map.
constexpr float kHazardRange = 0.6f;
constexpr float kSurfaceHazardTop = -1.0f;
// Seekers and boxes within this gap ahead are passed around (world units).
constexpr float kBlockerRange = 0.8f;
constexpr float kHiderRadius = 0.32f;

float FlatDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}
}  // namespace

// ---- Entry points

void Configure(int levelsFrom, int levelsTo, int attempts) {
    engine::Engine::GetService<AutoplayBot>().Configure(levelsFrom, levelsTo, attempts);
}

void ConfigureDaily(CalendarDate date, int attempts) {
    engine::Engine::GetService<AutoplayBot>().ConfigureDaily(date, attempts);
}

bool Finished() {
    const AutoplayBot* bot = engine::Engine::FindService<AutoplayBot>();
    return bot != nullptr && bot->finished();
}

int ExitCode() {
    const AutoplayBot* bot = engine::Engine::FindService<AutoplayBot>();
    return bot != nullptr ? bot->exitCode() : 0;
}

void SetSteeringHook(SteeringHook hook) {
    engine::Engine::GetService<AutoplayBot>().steering = std::move(hook);
}

// ---- The bot

AutoplayBot::AutoplayBot() {
    EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&AutoplayBot::OnLevelStart>(this));
    EventManager::AddListener(GameEvent::CHAR_WIN, Listener::Of<&AutoplayBot::OnCharWin>(this));
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&AutoplayBot::OnCharSpotted>(this));
    EventManagerWithParam<BigNumber>::AddListener(GameEvent::CLAIM_GOLD_IN_GAME,
                                                  ListenerWith<BigNumber>::Of<&AutoplayBot::OnGold>(this));
}

AutoplayBot::~AutoplayBot() {
    EventManager::RemoveListener(GameEvent::LEVEL_START, Listener::Of<&AutoplayBot::OnLevelStart>(this));
    EventManager::RemoveListener(GameEvent::CHAR_WIN, Listener::Of<&AutoplayBot::OnCharWin>(this));
    EventManager::RemoveListener(GameEvent::CHAR_SPOTTED, Listener::Of<&AutoplayBot::OnCharSpotted>(this));
    EventManagerWithParam<BigNumber>::RemoveListener(GameEvent::CLAIM_GOLD_IN_GAME,
                                                     ListenerWith<BigNumber>::Of<&AutoplayBot::OnGold>(this));
}

void AutoplayBot::ConfigureDaily(CalendarDate date, int attempts) {
    Start(0, 0, attempts);
    daily_ = date;
    engine::Log("Autoplay: daily " + date.ToString());
}

void AutoplayBot::Configure(int levelsFrom, int levelsTo, int attempts) {
    Start(levelsFrom, levelsTo, attempts);
    if (levelsFrom_ > 0 && ProfileManager::GetLevel() != levelsFrom_) {
        ProfileManager::SetLevel(levelsFrom_);
    }
    engine::Log(levelsFrom_ > 0
                    ? "Autoplay: levels " + std::to_string(levelsFrom_) + "-" + std::to_string(levelsTo_)
                    : std::string("Autoplay: playing on"));
}

void AutoplayBot::Start(int levelsFrom, int levelsTo, int attempts) {
    daily_.reset();
    levelsFrom_ = std::max(0, levelsFrom);
    levelsTo_ = std::max(levelsFrom_, levelsTo);
    attempts_ = std::max(1, attempts);
    attempt_ = 1;
    finished_ = finishing_ = false;
    exitCode_ = 0;
    wins_ = played_ = 0;
    results_.clear();
}

void AutoplayBot::OnLevelStart() {
    inLevel_ = true;
    level_ = ProfileManager::PlayingDaily() != nullptr ? 0 : ProfileManager::GetLevel();
    const GameManager* flow = GameManager::Instance();
    const PanelInGame* hud = flow->GetPanelInGame();
    caption_ = hud != nullptr ? hud->CaptionText() : std::string();
    startTime_ = engine::Time::timeAsDouble();
    gold_ = BigNumber();
    path_.Clear();
    replanIn_ = 0;
    stuckSeconds_ = escapeSeconds_ = 0;
    bestRemaining_ = 1e9f;
}

void AutoplayBot::OnGold(const BigNumber& gold) {
    gold_ = gold_ + gold;
}

void AutoplayBot::OnCharWin() {
    if (!inLevel_) {
        return;
    }
    inLevel_ = false;
    ReleaseStick();
    Finish({level_, caption_, true, static_cast<float>(engine::Time::timeAsDouble() - startTime_), gold_,
            attempt_});
    attempt_ = 1;
}

void AutoplayBot::OnCharSpotted() {
    if (!inLevel_) {
        return;
    }
    inLevel_ = false;
    ReleaseStick();
    const LevelResult result{level_, caption_,
                             false,  static_cast<float>(engine::Time::timeAsDouble() - startTime_),
                             gold_,  attempt_};
    if (attempt_ < attempts_) {
        engine::Log("Autoplay: " + Played(level_) + " lost at attempt " + std::to_string(attempt_) +
                    ", trying again");
        ++attempt_;
        return;
    }
    Finish(result);
    attempt_ = 1;
    // Given up: the next level of the range, as if the player had skipped this one.
    if (levelsFrom_ > 0 && level_ < levelsTo_) {
        ProfileManager::SetLevel(level_ + 1);
    }
}

std::string AutoplayBot::Played(int level) const {
    return level == 0 && daily_ ? "daily " + daily_->ToString() : "level " + std::to_string(level);
}

void AutoplayBot::Finish(const LevelResult& r) {
    results_.push_back(r);
    ++played_;
    wins_ += r.won ? 1 : 0;
    engine::Log("Autoplay: " + Played(r.level) + " " + r.caption + " " + (r.won ? "WIN" : "LOSE") + " " +
                Seconds(r.seconds) + " game seconds, gold " + r.gold.ToString() + ", attempt " +
                std::to_string(r.attempt));
    if ((levelsFrom_ > 0 && r.level >= levelsTo_) || daily_) {
        finishing_ = true;
    }
}

// ---- Frames

void AutoplayBot::OnFrameStart() {
    if (dropTouches_) {
        // The finger lifted last frame: its touch goes, or the UI would see it lift again.
        engine::Input::BeginFrame();
        dropTouches_ = false;
    }
    if (finished_) {
        return;
    }
    GameManager* flow = GameManager::Instance();
    if (flow == nullptr || flow->IsChanging) {
        homeSeconds_ = 0;
        return;
    }
    if (finishing_) {
        // Wait for the last win's result to play out, so the next start finds a settled profile.
        if (PanelInGame* hud = flow->GetPanelInGame();
            hud != nullptr && hud->g_Play && hud->g_Play->activeInHierarchy()) {
            finished_ = true;
            exitCode_ = wins_ == played_ ? 0 : 1;
            engine::Log("Autoplay: " + std::to_string(wins_) + " of " + std::to_string(played_) +
                        " levels won");
            engine::Engine::RequestQuit();
            return;
        }
    }
    if (tapFrames_ > 0) {
        // Lift the finger the frame after it came down, where it came down.
        engine::Input::PushTouch({kTapFinger, tapAt_, engine::TouchPhase::Ended});
        tapFrames_ = 0;
        dropTouches_ = true;
        return;
    }
    // Only a loaded play scene has a HUD; asking for the level world before would make one.
    if (flow->GetPanelInGame() == nullptr) {
        homeSeconds_ = 0;
        return;
    }
    // An ad over the level (a retry's between-levels ad): closed first, as a player would.
    if (CloseAd()) {
        ReleaseStick();
        return;
    }
    Character* hider = engine::RefCast<Character>(InGameObjectsManager::Instance()->m_Char).Get();
    if (flow->LevelRunning() && !flow->m_LevelPause && hider != nullptr && !finishing_) {
        Steer(*hider);
        return;
    }
    ReleaseStick();
    Home();
}

void AutoplayBot::Home() {
    GUIManager* gui = GUIManager::Instance();
    const engine::GameObject* loading = gui != nullptr ? gui->GetGOPanelLoading() : nullptr;
    if (loading != nullptr && loading->activeInHierarchy()) {
        homeSeconds_ = 0;
        return;
    }
    if (CloseAd()) {
        return;
    }
    // The shop lesson over everything else: only what it lifts takes a tap, so follow it as a player would.
    if (PopupTutorial* tutorial = engine::FindObjectOfType<PopupTutorial>();
        tutorial != nullptr && tutorial->gameObject().activeInHierarchy() && tutorial->Lifted() != nullptr) {
        TapWhenReady(tutorial->LiftedButton());
        return;
    }
    // A popup on screen: claim after a win, retry after a loss, as a player would.
    if (UICanvas* popup = gui != nullptr ? gui->GetCurrentPopup() : nullptr;
        popup != nullptr && popup->gameObject().activeInHierarchy()) {
        engine::Button* choice = nullptr;
        if (const auto* win = dynamic_cast<PopupWin*>(popup)) {
            choice = WinChoice(*win);
        } else if (const auto* lose = dynamic_cast<PopupLose*>(popup)) {
            // The last level given up: home, where the run ends.
            choice = finishing_ ? lose->btn_Home.Get() : lose->btn_Retry.Get();
        } else if (const auto* offer = dynamic_cast<PopupLevelReward*>(popup)) {
            // The free character would be put in use: the bot says no thanks, and plays on with its own.
            TapWhenReady(offer->btn_NoThanks.Get());
            return;
        } else if (const auto* rate = dynamic_cast<PopupRateUs*>(popup)) {
            // Asked to rate the game: not now, so the bot's runs leave the question for the player.
            TapWhenReady(rate->btn_NotNow.Get());
            return;
        } else if (auto* shop = dynamic_cast<PopupOutfit*>(popup)) {
            Shop(*shop);
            return;
        }
        if (TapWhenReady(choice)) {
            if (const auto* win = dynamic_cast<PopupWin*>(popup); win != nullptr && choice == win->btn_X3Reward.Get()) {
                x3Level_ = win->m_LevelWon;
            }
        }
        return;
    }
    if (GoShopping()) {
        return;
    }
    PanelInGame* hud = GameManager::Instance()->GetPanelInGame();
    TapWhenReady(hud != nullptr ? hud->btn_Play.Get() : nullptr);
}

bool AutoplayBot::CloseAd() {
    HouseAdScreen* ads = HouseAdScreen::Find();
    if (ads == nullptr || !ads->IsFullScreenShown()) {
        return false;
    }
    if (ads->SecondsLeft() <= 0) {
        TapWhenReady(ads->btn_Close.Get());
    } else {
        homeSeconds_ = 0;
    }
    return true;
}

engine::Button* AutoplayBot::WinChoice(const PopupWin& win) {
    // Every third level the bot watches the x3 video first, as a player saving for a character would.
    constexpr int kX3Every = 3;
    const int won = win.m_LevelWon;
    if (won % kX3Every == 0 && x3Level_ != won) {
        engine::Button* x3 = win.btn_X3Reward.Get();
        if (x3 != nullptr && x3->gameObject().activeInHierarchy() && x3->interactable()) {
            return x3;
        }
    }
    return win.btn_Claim.Get();
}

bool AutoplayBot::GoShopping() {
    // Now and then, at a home screen from level 2 on (level 1 starts by itself); a run of the day's level
    // plays that one level and nothing else.
    constexpr int kShopEvery = 4;
    const int level = ProfileManager::GetLevel();
    if (daily_ || level < 2 || level % kShopEvery != 0 || shoppedLevel_ == level) {
        return false;
    }
    buying_ = 0;
    BigNumber cheapest;
    for (const auto& [id, entry] : GameData::Instance()->GetCharacterDataConfig()) {
        if (!entry.CheckAds() && !ProfileManager::IsOwned(id) && ProfileManager::IsEnoughGold(entry.m_Price) &&
            (buying_ == 0 || cheapest > entry.m_Price)) {
            buying_ = id;
            cheapest = entry.m_Price;
        }
    }
    if (buying_ == 0) {
        shoppedLevel_ = level;
        return false;
    }
    playing_ = ProfileManager::GetSelectedCharacter();
    PanelInGame* hud = GameManager::Instance()->GetPanelInGame();
    TapWhenReady(hud != nullptr ? hud->btn_Outfit.Get() : nullptr);
    return true;
}

void AutoplayBot::Shop(PopupOutfit& shop) {
    const int level = ProfileManager::GetLevel();
    if (buying_ != 0 && !ProfileManager::IsOwned(buying_)) {
        if (ViewInShop(shop, buying_)) {
            TapWhenReady(shop.btn_BuyByGold.Get());
        }
        return;
    }
    if (buying_ != 0) {
        engine::Log("Autoplay: bought " + std::to_string(buying_));
        buying_ = 0;
    }
    // The purchase put the new character in use; the bot plays on with the one it had, so that its runs
    // stay comparable whatever it has bought.
    if (playing_ != 0 && ProfileManager::GetSelectedCharacter() != playing_) {
        if (ViewInShop(shop, playing_)) {
            TapWhenReady(shop.btn_Equip.Get());
        }
        return;
    }
    shoppedLevel_ = level;
    TapWhenReady(shop.btn_Close.Get());
}

bool AutoplayBot::ViewInShop(PopupOutfit& shop, int id) {
    if (shop.m_SelectedCharacter == id) {
        return true;
    }
    UICharacterOutfit* outfit = shop.m_UICharacterOutfit.Get();
    engine::ScrollList* list = outfit != nullptr ? outfit->m_ScrollList.Get() : nullptr;
    if (list == nullptr) {
        return false;
    }
    // Its card in full view, or the list brought to its row first, as a flick would.
    engine::GameObject* cell = list->CellForIndex(id - 1);
    const engine::UIRect view = engine::RectOf(list->gameObject()).ScreenRect();
    const engine::UIRect card = cell != nullptr ? engine::RectOf(*cell).ScreenRect() : engine::UIRect{};
    if (cell == nullptr || !view.Contains(card.min) || !view.Contains(card.max)) {
        const float row = static_cast<float>((id - 1) / std::max(1, list->columns));
        list->SetScrollPosition(row * (list->cellSize.y + list->spacing.y));
        return false;
    }
    if (const auto* face = cell->GetComponent<UICharacterCard>()) {
        TapWhenReady(face->btn_LoadChar.Get());
    }
    return false;
}

bool AutoplayBot::TapWhenReady(engine::Button* button) {
    // Tapped once it has been on screen, takes taps and is what a finger on its middle would hit (not under
    // a fading popup or the dark layer), for a moment.
    const engine::UIService* ui = engine::Engine::FindService<engine::UIService>();
    const engine::Vec2 at =
        button != nullptr ? engine::RectOf(button->gameObject()).ScreenRect().center() : engine::Vec2(0);
    if (button == nullptr || ui == nullptr || !button->gameObject().activeInHierarchy() ||
        !button->interactable() || !ui->Raycast(at).interactable || ui->Raycast(at).handler != button) {
        homeSeconds_ = 0;
        return false;
    }
    homeSeconds_ += engine::Time::unscaledDeltaTime();
    if (homeSeconds_ < kHomeWait) {
        return false;
    }
    homeSeconds_ = 0;
    tapAt_ = at;
    engine::Input::PushTouch({kTapFinger, tapAt_, engine::TouchPhase::Began});
    tapFrames_ = 1;
    return true;
}

engine::Vec3 AutoplayBot::TargetPosition() const {
    const MapController* map = InGameObjectsManager::Instance()->m_Map.Get();
    if (map == nullptr) {
        return {0, 0, 0};
    }
    const auto next = static_cast<std::size_t>(std::max(0, KeyKey::m_KeyNo));
    if (next < map->m_Keys.size()) {
        if (const KeyKey* key = map->m_Keys[next].Get()) {
            return key->transform().position();
        }
    }
    if (const Door* door = map->m_Door.Get()) {
        return door->transform().position();
    }
    return {0, 0, 0};
}

bool AutoplayBot::HeadingForDoor() const {
    const MapController* map = InGameObjectsManager::Instance()->m_Map.Get();
    return map != nullptr && static_cast<std::size_t>(std::max(0, KeyKey::m_KeyNo)) >= map->m_Keys.size();
}

void AutoplayBot::Steer(Character& hider) {
    const float dt = engine::Time::deltaTime();
    const engine::Vec3 at = hider.transform().position();
    const engine::Vec3 target = TargetPosition();

    // The way along the mesh, planned a few times a second and again when the target changes.
    replanIn_ -= dt;
    if (replanIn_ <= 0 || FlatDistance(target, pathTarget_) > 0.01f) {
        engine::NavMesh::CalculatePath(at, target, engine::kAllNavAreas, path_);
        WidenCorners();
        pathTarget_ = target;
        replanIn_ = kReplanSeconds;
    }
    engine::Vec3 heading = target;
    engine::NavMeshHit onMesh;
    if (engine::NavMesh::SamplePosition(at, onMesh, 1.0f, engine::kAllNavAreas) &&
        FlatDistance(at, onMesh.position) > kOffMesh) {
        // Pushed off the mesh (a ledge, a box): back onto it before following the way.
        heading = onMesh.position;
    } else if (FlatDistance(at, target) > kStraightRange) {
        for (std::size_t i = 1; i < corners_.size(); ++i) {
            if (FlatDistance(at, corners_[i]) > kCornerReached) {
                heading = corners_[i];
                break;
            }
        }
    }
    engine::Vec3 desired(heading.x - at.x, 0, heading.z - at.z);
    const float length = glm::length(desired);
    desired = length > 1e-4f ? desired / length : engine::Vec3(0);
    desired = AvoidWhatIsInTheWay(at, desired, target);

    // No nearer to the target for a while (a seeker in a corridor, a box): a short walk to a free spot close
    // by, from where the way may be open again.
    const float remaining =
        path_.status == engine::NavPathStatus::Invalid ? FlatDistance(at, target) : path_.Length();
    if (escapeSeconds_ > 0) {
        escapeSeconds_ -= dt;
        engine::Vec3 away(escapeTo_.x - at.x, 0, escapeTo_.z - at.z);
        if (glm::length(away) > kCornerReached) {
            desired = AvoidWhatIsInTheWay(at, glm::normalize(away), escapeTo_);
        } else {
            escapeSeconds_ = 0;
        }
        if (escapeSeconds_ <= 0) {
            bestRemaining_ = remaining;
            stuckSeconds_ = 0;
        }
    } else if (remaining < bestRemaining_ - kStuckDistance) {
        bestRemaining_ = remaining;
        stuckSeconds_ = 0;
    } else if ((stuckSeconds_ += dt) >= kStuckWindow) {
        stuckSeconds_ = 0;
        bestRemaining_ = remaining;
        if (FindEscape(at)) {
            escapeSeconds_ = kEscapeSeconds;
        }
    }

    engine::Vec3 push = desired;
    if (steering) {
        push = steering(SteeringQuery{at, target, desired, &path_, HeadingForDoor()});
    }
    PushStick({push.x, push.z});
}

bool AutoplayBot::FindEscape(const engine::Vec3& position) {
    // Rays over the mesh start on it.
    engine::NavMeshHit here;
    const engine::Vec3 at = engine::NavMesh::SamplePosition(position, here, 1.0f, engine::kAllNavAreas)
                                ? here.position
                                : position;
    // Of a few free spots in reach, the one furthest from the seekers: one that blocks the way is mostly one
    // that is itself held up by the hider, and goes on once the hider makes room.
    const auto roomFromSeekers = [](const engine::Vec3& p) {
        float nearest = 3.0f;
        for (const engine::Ref<InGameObject>& enemy : InGameObjectsManager::Instance()->m_Enemies) {
            if (const InGameObject* e = enemy.Get(); e != nullptr && e->gameObject().activeInHierarchy()) {
                nearest = std::min(nearest, FlatDistance(p, e->transform().position()));
            }
        }
        return nearest;
    };
    bool found = false;
    float best = -1;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const float heading = engine::Random::Range(0.0f, 6.2831853f);
        const float reach = engine::Random::Range(1.2f, 3.0f);
        const engine::Vec3 wanted = at + engine::Vec3(std::sin(heading), 0, std::cos(heading)) * reach;
        engine::NavMeshHit spot;
        if (!engine::NavMesh::SamplePosition(wanted, spot, 0.6f, engine::kAllNavAreas)) {
            continue;
        }
        engine::NavMeshHit blocked;
        if (engine::NavMesh::Raycast(at, spot.position, blocked, engine::kAllNavAreas)) {
            continue;
        }
        const float score = roomFromSeekers(spot.position) + engine::Random::Range(0.0f, 0.3f);
        if (score > best) {
            best = score;
            escapeTo_ = spot.position;
            found = true;
        }
    }
    return found;
}

void AutoplayBot::WidenCorners() {
    // The way bends round the corners of walls, ledges and water as tightly as the mesh allows, which is
    // about the hider's own width: each bend is moved out, away from what it bends round, as far as the mesh
    // lets.
    corners_.assign(path_.corners.begin(), path_.corners.end());
    for (std::size_t i = 1; i + 1 < path_.corners.size(); ++i) {
        const engine::Vec3& c = path_.corners[i];
        engine::Vec3 in = c - path_.corners[i - 1];
        engine::Vec3 out = path_.corners[i + 1] - c;
        in.y = out.y = 0;
        if (glm::length(in) < 1e-4f || glm::length(out) < 1e-4f) {
            continue;
        }
        engine::Vec3 outward = glm::normalize(in) - glm::normalize(out);
        if (glm::length(outward) < 1e-3f) {
            continue;
        }
        outward = glm::normalize(outward);
        const engine::Vec3 wanted = c + outward * kCornerClearance;
        engine::NavMeshHit hit;
        corners_[i] = engine::NavMesh::Raycast(c, wanted, hit, engine::kAllNavAreas)
                          ? (c + hit.position) * 0.5f
                          : wanted;
    }
}

void AutoplayBot::SeeTheMap() {
    hazards_.clear();
    blockers_.clear();
    const MapController* map = InGameObjectsManager::Instance()->m_Map.Get();
    seenMap_ = const_cast<MapController*>(map);
    if (map == nullptr) {
        return;
    }
    // What a player sees of the level: water, lava and deadly ground (not the catch-all under the map), and
    // the boxes that lie about.
    for (engine::BoxCollider* box : engine::FindObjectsOfType<engine::BoxCollider>()) {
        const engine::GameObject& o = box->gameObject();
        if (o.CompareTag(Character::kDeadColliderTag)) {
            const engine::Vec3 scale = o.transform().lossyScale();
            const engine::Vec3 centre = o.transform().TransformPoint(box->center());
            const engine::Vec3 half = box->size() * scale * 0.5f;
            if (centre.y + half.y > kSurfaceHazardTop) {
                hazards_.push_back(
                    {{centre.x - half.x, centre.z - half.z}, {centre.x + half.x, centre.z + half.z}});
            }
        } else if (o.CompareTag(CharacterJoint::kObstacleTag)) {
            blockers_.emplace_back(&const_cast<engine::GameObject&>(o));
        }
    }
}

engine::Vec3 AutoplayBot::AvoidWhatIsInTheWay(const engine::Vec3& at, const engine::Vec3& desired,
                                              const engine::Vec3& target) {
    if (!seenMap_ || seenMap_.Get() != InGameObjectsManager::Instance()->m_Map.Get()) {
        SeeTheMap();
    }
    if (glm::length(desired) < 1e-4f) {
        return desired;
    }
    const engine::Vec2 p(at.x, at.z);
    engine::Vec2 want(desired.x, desired.z);
    // Deadly ground close by: no step towards it, and a nudge away, so the hider slides past along its edge.
    for (const Hazard& h : hazards_) {
        const engine::Vec2 closest = glm::clamp(p, h.min, h.max);
        const float d = glm::length(p - closest);
        if (d <= 1e-4f || d >= kHazardRange) {
            continue;
        }
        const engine::Vec2 away = (p - closest) / d;
        const float towards = -glm::dot(want, away);
        if (towards > 0) {
            want += away * towards;
        }
        want += away * (kHazardRange - d) / kHazardRange;
    }
    // A seeker or a box straight ahead, nearer than the target: passed on the side the way leans to.
    const float toTarget = FlatDistance(at, target);
    const auto goAround = [&](const engine::Vec3& centre, float radius) {
        const engine::Vec2 to = engine::Vec2(centre.x, centre.z) - p;
        const float distance = glm::length(to);
        const float gap = distance - radius - kHiderRadius;
        if (distance < 1e-4f || gap > kBlockerRange || distance > toTarget) {
            return;
        }
        const engine::Vec2 ahead = to / distance;
        const float wantLength = glm::length(want);
        if (wantLength < 1e-4f || glm::dot(ahead, want / wantLength) < 0.5f) {
            return;
        }
        // The side with room to pass: on the mesh and away from deadly ground; the way's own lean breaks
        // ties.
        engine::Vec2 side(-ahead.y, ahead.x);
        const float reach = radius + kHiderRadius + 0.35f;
        const auto room = [&](engine::Vec2 s) {
            const engine::Vec3 pass(centre.x + s.x * reach, centre.y, centre.z + s.y * reach);
            engine::NavMeshHit hit;
            float score = engine::NavMesh::SamplePosition(pass, hit, 0.3f, engine::kAllNavAreas) &&
                                  FlatDistance(hit.position, pass) < 0.1f
                              ? 0.0f
                              : -4.0f;
            for (const Hazard& h : hazards_) {
                const float d = glm::length(engine::Vec2(pass.x, pass.z) -
                                            glm::clamp(engine::Vec2(pass.x, pass.z), h.min, h.max));
                score -= std::max(0.0f, 1.0f - d) * 3.0f;
            }
            return score + (glm::dot(s, want) > 0 ? 0.5f : 0.0f);
        };
        if (room(-side) > room(side)) {
            side = -side;
        }
        want = want / wantLength + side * (kBlockerRange - std::max(gap, 0.0f)) / kBlockerRange * 1.2f;
    };
    for (const engine::Ref<InGameObject>& enemy : InGameObjectsManager::Instance()->m_Enemies) {
        if (const InGameObject* e = enemy.Get(); e != nullptr && e->gameObject().activeInHierarchy()) {
            goAround(e->transform().position(), 0.45f);
        }
    }
    for (const engine::Ref<engine::GameObject>& box : blockers_) {
        if (const engine::GameObject* b = box.Get()) {
            goAround(b->transform().position(), 0.6f);
        }
    }
    const float length = glm::length(want);
    return length > 1e-4f ? engine::Vec3(want.x / length, 0, want.y / length) : desired;
}

void AutoplayBot::PushStick(const engine::Vec2& push) {
    if (!stick_) {
        stick_ = engine::FindObjectOfType<engine::Joystick>();
    }
    const engine::Joystick* stick = stick_.Get();
    if (stick == nullptr) {
        return;
    }
    const engine::RectTransform& zone = engine::RectOf(const_cast<engine::GameObject&>(stick->gameObject()));
    const engine::UIRect screen = zone.ScreenRect();
    const float unitsToPixels = zone.rect().width() > 0 ? screen.width() / zone.rect().width() : 1.0f;
    const float radius = stick->EffectiveRadius() * unitsToPixels;
    if (!stickDown_) {
        stickOrigin_ = screen.center();
        engine::Input::PushTouch({kStickFinger, stickOrigin_, engine::TouchPhase::Began});
        stickDown_ = true;
        return;
    }
    // Past the rim reads as a full push, like a thumb that overshoots.
    const float strength = glm::length(push);
    const engine::Vec2 to =
        strength > 1e-4f ? stickOrigin_ + push / std::max(strength, 1.0f) * radius * 1.3f : stickOrigin_;
    engine::Input::PushTouch({kStickFinger, to, engine::TouchPhase::Moved});
}

void AutoplayBot::ReleaseStick() {
    if (!stickDown_) {
        return;
    }
    engine::Input::PushTouch({kStickFinger, stickOrigin_, engine::TouchPhase::Ended});
    stickDown_ = false;
    dropTouches_ = true;
}

}  // namespace game::autoplay
