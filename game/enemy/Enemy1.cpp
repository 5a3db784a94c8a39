/*
 * Runs a seeker that skips the chase: its idle and patrol steps both test sight first and switch
 * straight to the catch state when it succeeds. Otherwise their timers decide between standing,
 * turning on the spot and wandering.
 */
#include "game/enemy/Enemy1.h"

#include <cmath>

#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/tween/Tween.h"
#include "game/enemy/E_CatchState.h"
#include "game/enemy/E_IdleState.h"
#include "game/enemy/E_PatrolState.h"
#include "game/enemy/SeekerTuning.h"
#include "game/level/LevelLinks.h"

namespace game {

void Enemy1::LoadDataConfig() {
    // The base load writes the shared tuning fields, so this kind's idle time is set after it or
    // could be overwritten.
    Enemy::LoadDataConfig();
    m_IdleTimeMax = SeekerTuning::Get().idleTimeMaxEnemy1;
}

bool Enemy1::SeesHiderOnItsFloor() {
    return CanSeePlayer() && !IsThroughWall() &&
           std::fabs(RootPosition().y - CharRootPosition().y) < kSameFloorHeight;
}

void Enemy1::OnIdleExecute() {
    if (SeesHiderOnItsFloor()) {
        ChangeState(E_CatchState::Instance());
        return;
    }
    if (HiderOutOfPlay()) {
        Stand();
        return;
    }
    Stand();
    m_IdleTime += engine::Time::deltaTime();
    if (m_IdleTime > m_IdleTimeMax) {
        if (LevelLinks::RulesLevel() >= kFirstWanderingLevel) {
            ChangeState(E_PatrolState::Instance());
            return;
        }
        // This branch stays in the idle state, so the timer is cleared here to make the next turn
        // wait a full m_IdleTimeMax.
        m_IdleTime = 0;
        const float heading = static_cast<float>(engine::Random::Range(-360, 360));
        engine::Tweens::Rotate(Owner(), engine::Vec3(0, heading, 0), kTurnSeconds);
    }
}

void Enemy1::OnPatrolExecute() {
    if (SeesHiderOnItsFloor()) {
        ChangeState(E_CatchState::Instance());
        return;
    }
    m_PatrolTime += engine::Time::deltaTime();
    if (m_PatrolTime > m_PatrolTimeMax) {
        ChangeState(E_IdleState::Instance());
    }
}

}  // namespace game
