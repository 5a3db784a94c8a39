/*
 * Each update passes the patrol's waiting state to the lamp and draws the heading line; without a
 * patrol it does neither.
 */
#include "game/enemy/EnemyAIDynamicPatrolling.h"

#include "engine/render/DebugLines.h"

namespace game {

void EnemyAIDynamicPatrolling::Update() {
    if (const AIDynamicPatrolling* patrol = m_Patrol.Get()) {
        Paint(patrol->DynamicPatrollingState() == AIDynamicPatrolling::DPATROLLINGSTATE::PS_WAITING);
        engine::DebugLines::Line(transform().position(), patrol->NextPointToReach(), engine::Color::White());
    }
}

}  // namespace game
