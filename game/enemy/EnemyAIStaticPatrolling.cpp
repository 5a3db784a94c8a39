/*
 * Each update turns the patrol's waiting state into the lamp's colour, if a patrol exists.
 */
#include "game/enemy/EnemyAIStaticPatrolling.h"

namespace game {

void EnemyAIStaticPatrolling::Update() {
    if (const AIStaticPatrolling* patrol = m_Patrol.Get()) {
        Paint(patrol->PatrollingState() == AIStaticPatrolling::STATICPATROLLINGSTATE::PS_WAITING);
    }
}

}  // namespace game
