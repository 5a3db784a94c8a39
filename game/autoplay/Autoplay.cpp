#include "game/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/nav/NavMesh.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/flow/GameManager.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/KeyKey.h"
#include "game/player/Character.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PanelInGame.h"

namespace game::autoplay {

namespace {
// A player looks at the home screen for a moment before pressing play.
constexpr float kHomeWait = 0.6f;
// Seconds between two plans of the way to the target.
constexpr float kReplanSeconds = 0.25f;
// Corners nearer than this count as reached (world units, x-z).
constexpr float kCornerReached = 0.3f;
// Closer than this the bot heads straight for the target, whatever the mesh says (a door in a wall).
constexpr float kStraightRange = 1.0f;
// Moving less than this in kStuckWindow seconds while pushing counts as stuck.
constexpr float kStuckDistance = 0.25f;
constexpr float kStuckWindow = 0.8f;
constexpr float kSidestepSeconds = 0.45f;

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

void AutoplayBot::Configure(int levelsFrom, int levelsTo, int attempts) {
    levelsFrom_ = std::max(0, levelsFrom);
    levelsTo_ = std::max(levelsFrom_, levelsTo);
    attempts_ = std::max(1, attempts);
    attempt_ = 1;
    finished_ = finishing_ = false;
    exitCode_ = 0;
    wins_ = played_ = 0;
    results_.clear();
    if (levelsFrom_ > 0 && ProfileManager::GetLevel() != levelsFrom_) {
        ProfileManager::SetLevel(levelsFrom_);
    }
    engine::Log(levelsFrom_ > 0
                    ? "Autoplay: levels " + std::to_string(levelsFrom_) + "-" + std::to_string(levelsTo_)
                    : std::string("Autoplay: playing on"));
}

void AutoplayBot::OnLevelStart() {
    inLevel_ = true;
    level_ = ProfileManager::GetLevel();
    const GameManager* flow = GameManager::Instance();
    const PanelInGame* hud = flow->GetPanelInGame();
    caption_ = hud != nullptr ? hud->CaptionText() : std::string();
    startTime_ = engine::Time::timeAsDouble();
    gold_ = BigNumber();
    path_.Clear();
    replanIn_ = 0;
    stuckSeconds_ = sidestepSeconds_ = 0;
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
        engine::Log("Autoplay: level " + std::to_string(level_) + " lost at attempt " +
                    std::to_string(attempt_) + ", trying again");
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

void AutoplayBot::Finish(const LevelResult& r) {
    results_.push_back(r);
    ++played_;
    wins_ += r.won ? 1 : 0;
    engine::Log("Autoplay: level " + std::to_string(r.level) + " " + r.caption + " " +
                (r.won ? "WIN" : "LOSE") + " " + Seconds(r.seconds) + " s, gold " + r.gold.ToString() +
                ", attempt " + std::to_string(r.attempt));
    if (levelsFrom_ > 0 && r.level >= levelsTo_) {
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
        }
        return;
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
    Character* hider = engine::RefCast<Character>(InGameObjectsManager::Instance()->m_Char).Get();
    if (flow->m_LevelStart && !flow->m_LevelPause && hider != nullptr) {
        Steer(*hider);
        return;
    }
    ReleaseStick();
    Home();
}

void AutoplayBot::Home() {
    PanelInGame* hud = GameManager::Instance()->GetPanelInGame();
    engine::Button* play = hud != nullptr ? hud->btn_Play.Get() : nullptr;
    GUIManager* gui = GUIManager::Instance();
    const engine::GameObject* loading = gui != nullptr ? gui->GetGOPanelLoading() : nullptr;
    if (play == nullptr || !play->gameObject().activeInHierarchy() || !play->interactable() ||
        (loading != nullptr && loading->activeInHierarchy())) {
        homeSeconds_ = 0;
        return;
    }
    homeSeconds_ += engine::Time::unscaledDeltaTime();
    if (homeSeconds_ < kHomeWait) {
        return;
    }
    homeSeconds_ = 0;
    tapAt_ = engine::RectOf(play->gameObject()).ScreenRect().center();
    engine::Input::PushTouch({kTapFinger, tapAt_, engine::TouchPhase::Began});
    tapFrames_ = 1;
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

void AutoplayBot::Steer(Character& hider) {
    const float dt = engine::Time::deltaTime();
    const engine::Vec3 at = hider.transform().position();
    const engine::Vec3 target = TargetPosition();

    // The way along the mesh, planned a few times a second and again when the target changes.
    replanIn_ -= dt;
    if (replanIn_ <= 0 || FlatDistance(target, pathTarget_) > 0.01f) {
        engine::NavMesh::CalculatePath(at, target, engine::kAllNavAreas, path_);
        pathTarget_ = target;
        replanIn_ = kReplanSeconds;
    }
    engine::Vec3 heading = target;
    if (FlatDistance(at, target) > kStraightRange) {
        for (std::size_t i = 1; i < path_.corners.size(); ++i) {
            if (FlatDistance(at, path_.corners[i]) > kCornerReached) {
                heading = path_.corners[i];
                break;
            }
        }
    }
    engine::Vec3 desired(heading.x - at.x, 0, heading.z - at.z);
    const float length = glm::length(desired);
    desired = length > 1e-4f ? desired / length : engine::Vec3(0);

    // Stuck against something the mesh does not know (a pushed box): step aside for a moment.
    if (sidestepSeconds_ > 0) {
        sidestepSeconds_ -= dt;
        desired = glm::normalize(desired + sidestepSign_ * engine::Vec3(desired.z, 0, -desired.x) * 1.5f);
    } else {
        stuckSeconds_ += dt;
        if (stuckSeconds_ >= kStuckWindow) {
            if (FlatDistance(at, lastPosition_) < kStuckDistance && glm::length(desired) > 0) {
                sidestepSeconds_ = kSidestepSeconds;
                sidestepSign_ = -sidestepSign_;
            }
            stuckSeconds_ = 0;
            lastPosition_ = at;
        }
    }

    engine::Vec3 push = desired;
    if (steering) {
        push = steering(SteeringQuery{at, target, desired, &path_});
    }
    PushStick({push.x, push.z});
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
