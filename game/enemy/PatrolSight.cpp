/*
 * Turns time in view into a catch. Each Update switches the sibling patrols on or off, adds or
 * drains sight time, tints the fan by the resulting fraction and, once the time is full, makes the
 * catch that ends the level. The caught flag then holds the patrol still until the next enable
 * resets it.
 */
#include "game/enemy/PatrolSight.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/core/EventManager.h"
#include "game/enemy/AIDynamicPatrolling.h"
#include "game/enemy/AIStaticPatrolling.h"
#include "game/enemy/Enemy.h"
#include "game/enemy/FieldOfView.h"
#include "game/enemy/SeekerTuning.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/player/Character.h"

namespace game {

float PatrolSight::CatchFraction() const {
    if (m_Caught) {
        return 1.0f;
    }
    // A maximum of zero yields 0 here instead of a division by zero.
    return m_CatchTimeMax > 0 ? std::clamp(m_CatchTime / m_CatchTimeMax, 0.0f, 1.0f) : 0.0f;
}

bool PatrolSight::Sees(const engine::Vec3& feet) const {
    const FieldOfView* view = m_View.Get();
    if (view == nullptr) {
        return false;
    }
    if (std::fabs(feet.y - transform().position().y) >= kFloorSlack) {
        return false;
    }
    const engine::Vec3 o = view->transform().position();
    // The fan lies flat: the hider is judged where it stands on the fan's plane.
    const engine::Vec3 at(feet.x, o.y, feet.z);
    const engine::Vec3 d = at - o;
    const float distance = glm::length(d);
    if (distance > view->viewRadius) {
        return false;
    }
    // A hider standing on the fan's origin has no direction to measure, so the angle test is
    // skipped. Elsewhere half the opening counts to each side: 60 degrees reaches 30 left and 30
    // right.
    if (distance > 1e-5f) {
        engine::Vec3 forward = view->transform().forward();
        forward.y = 0;
        if (engine::Angle(forward, d) > view->viewDrawingAngle * 0.5f) {
            return false;
        }
    }
    return !engine::Physics::Linecast(o, at, view->obstacleMask);
}

bool PatrolSight::CanSeePlayer() const {
    const Character* c = m_Char.Get();
    if (Enemy::s_BlindForDebug || c == nullptr || c->m_CharState == CharState::DIE ||
        c->m_CharState == CharState::WIN) {
        return false;
    }
    return Sees(c->Owner().position());
}

void PatrolSight::DetermineCharacter() {
    if (InGameObjectsManager* world = InGameObjectsManager::Instance()) {
        m_Char = engine::RefCast<Character>(world->m_Char);
    }
}

void PatrolSight::Awake() {
    if (!m_View) {
        m_View = GetComponentInChildren<FieldOfView>(true);
    }
    m_Static = GetComponent<AIStaticPatrolling>();
    m_Dynamic = GetComponent<AIDynamicPatrolling>();
}

void PatrolSight::OnEnable() {
    m_CatchTimeMax = SeekerTuning::Get().catchTimeMax;
    m_CatchTime = 0;
    m_Caught = false;
    // Lies outside 0 to 1, so the first Update after an enable sets the tint even at fraction 0.
    m_Tinted = -1;
    EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&PatrolSight::DetermineCharacter>(this));
    // Also asked at once, because a patrol enabled after LEVEL_START was raised would otherwise
    // have no hider until the next one.
    DetermineCharacter();
}

void PatrolSight::OnDisable() {
    EventManager::RemoveListener(GameEvent::LEVEL_START,
                                 Listener::Of<&PatrolSight::DetermineCharacter>(this));
}

void PatrolSight::SetPatrolling(bool on) {
    if (AIStaticPatrolling* s = m_Static.Get()) {
        s->SetActivePatrolling(on);
    }
    if (AIDynamicPatrolling* d = m_Dynamic.Get()) {
        d->SetActivePatrolling(on);
    }
}

void PatrolSight::Update() {
    const bool running = FlowLinks::LevelRunning();
    // Comes before the early return so that a caught patrol is told to stop every frame.
    SetPatrolling(running && !m_Caught);
    if (m_Caught) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    m_CatchTime += running && CanSeePlayer() ? dt : -dt;
    // Keeps a long unseen spell from building a debt that would delay the next catch. With a
    // maximum of 1.2, 0.9 s seen and then 0.3 s hidden leaves 0.6, a fraction of 0.5.
    m_CatchTime = std::clamp(m_CatchTime, 0.0f, m_CatchTimeMax);
    const float t = CatchFraction();
    // Tweens only when the fraction has changed, so a steady fan does not start a new tween each
    // frame.
    if (FieldOfView* view = m_View.Get(); view != nullptr && t != m_Tinted) {
        const engine::Color calm = view->normalColor;
        view->SetNormalColor(engine::Lerp(calm, engine::Color(1, 0, 0, calm.a), t));
        m_Tinted = t;
    }
    if (running && m_CatchTime >= m_CatchTimeMax) {
        Catch();
    }
}

void PatrolSight::Catch() {
    m_Caught = true;
    engine::Log(gameObject().name() + ": caught the hider");
    SetPatrolling(false);
    engine::Transform& root = transform();
    if (const Character* c = m_Char.Get()) {
        const engine::Vec3 here = root.position();
        const engine::Vec3 there = c->Owner().position();
        // Aiming at the patrol's own height turns it without tilting; a hider straight above or
        // below gives no heading, so the turn is skipped.
        const engine::Vec3 level(there.x, here.y, there.z);
        if (glm::distance(level, here) > 1e-4f) {
            root.LookAt(level);
        }
    }
    if (FieldOfView* view = m_View.Get()) {
        view->SetNormalColor();
    }
    if (FlowLinks::LevelRunning()) {
        FlowLinks::EndLevel(GameEvent::CHAR_SPOTTED);
    }
}

}  // namespace game
