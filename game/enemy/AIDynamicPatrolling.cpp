/*
 * Walks the object along its checkpoints, pausing at each for the time listed beside it. Start
 * checks the two lists and aims at the first checkpoint; Update then moves while no pause is
 * running and tests for arrival every frame. On arrival it sets the end of the pause and already
 * picks the next checkpoint and direction, so the walker waits with its next leg prepared.
 */
#include "game/enemy/AIDynamicPatrolling.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace game {

namespace {
// How fast the walker turns to face its way: the blend rate of its forward, per second.
constexpr float kTurnBlend = 30.2f;

engine::Vec3 UnitOrZero(const engine::Vec3& v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : engine::Vec3(0);
}
}  // namespace

// A step outside the path or an absent checkpoint gives the walker's own position, so the
// direction computed from it comes out as zero instead of pointing somewhere arbitrary.
engine::Vec3 AIDynamicPatrolling::CheckpointPosition(int step) const {
    if (step < 0 || static_cast<std::size_t>(step) >= m_PatrolPath.size()) {
        return transform().position();
    }
    const engine::GameObject* point = m_PatrolPath[static_cast<std::size_t>(step)].Get();
    return point != nullptr ? point->transform().position() : transform().position();
}

engine::Vec3 AIDynamicPatrolling::NextPointToReach() const {
    return CheckpointPosition(m_PatrolCurrentStep);
}

void AIDynamicPatrolling::Start() {
    const std::size_t n = m_PatrolPath.size();
    // Both lists are indexed by the same step, so patrolling stays off unless they have equal,
    // non-zero length.
    m_ListsUsable = n > 0 && n == m_PatrolPathWaitTiming.size();
    if (!m_ListsUsable) {
        engine::LogWarning("PatrolPath lenght and PatrolPathWaitTiming lenght must be the same!");
    }
    m_vCurrentPosition = transform().position();
    m_vOriginalYPosition = m_vCurrentPosition.y;
    m_PatrolPathLenght = static_cast<int>(n);
    // The inner max keeps the upper bound at 0 for an empty path, as clamp needs a range that is
    // not reversed.
    m_PatrolCurrentStep = std::clamp(m_PatrolCurrentStep, 0, std::max(m_PatrolPathLenght - 1, 0));
    if (n > 0) {
        m_PatrolCheckPoint = m_PatrolPath[static_cast<std::size_t>(m_PatrolCurrentStep)];
        // A unit direction like every later leg's: the first leg is walked at m_fSpeed, however long.
        m_vDirectionToLook = UnitOrZero(CheckpointPosition(m_PatrolCurrentStep) - m_vCurrentPosition);
    }
    m_tcmTimeManager = TimeCountManager{};
}

void AIDynamicPatrolling::NextCheckpoint() {
    const int n = m_PatrolPathLenght;
    // With one checkpoint, turning round would step to -1.
    if (n <= 1) {
        return;  // one checkpoint: it stays the one to keep
    }
    // For three checkpoints, looping visits 0, 1, 2, 0, while going back and forth visits 0, 1, 2,
    // 1, 0, 1. The end points are not repeated at a turn.
    if (m_Loop) {
        m_PatrolCurrentStep = m_PatrolCurrentStep + 1 < n ? m_PatrolCurrentStep + 1 : 0;
    } else if (m_Backward) {
        if (m_PatrolCurrentStep > 0) {
            --m_PatrolCurrentStep;
        } else {
            m_Backward = false;
            ++m_PatrolCurrentStep;
        }
    } else if (m_PatrolCurrentStep < n - 1) {
        ++m_PatrolCurrentStep;
    } else {
        m_Backward = true;
        --m_PatrolCurrentStep;
    }
}

void AIDynamicPatrolling::Update() {
    if (!m_bStartPatrolling || !m_ListsUsable || m_PatrolPath.empty()) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    // m_fTimeToWait is a moment on the timer, not a duration; m_bWarningEnded lets the walker go
    // before it is reached.
    if (m_tcmTimeManager.TimePassed() > m_fTimeToWait || m_bWarningEnded) {
        if (m_bAlreadySetted) {
            m_enumPatrollingState = DPATROLLINGSTATE::PS_WALKING;
        }
        m_bAlreadySetted = false;
        // The position is accumulated in m_vCurrentPosition, not read back from the transform, so
        // a move made on the transform alone is overwritten by the next step. Height stays at its
        // starting value.
        m_vCurrentPosition.x += m_vDirectionToLook.x * m_fSpeed * dt;
        m_vCurrentPosition.z += m_vDirectionToLook.z * m_fSpeed * dt;
        m_vCurrentPosition.y = m_vOriginalYPosition;
        transform().SetPosition(m_vCurrentPosition);

        engine::Vec3 forward = transform().forward();
        // At 60 frames a second k is about 0.5, half the remaining turn per frame. The clamp makes
        // a long frame finish the turn rather than overshoot it.
        const float k = std::clamp(dt * kTurnBlend, 0.0f, 1.0f);
        forward.x += (m_vDirectionToLook.x - forward.x) * k;
        forward.z += (m_vDirectionToLook.z - forward.z) * k;
        if (glm::length(forward) > 1e-6f) {
            transform().SetRotation(engine::LookRotation(forward));
        }
    }

    const engine::Vec3 here = transform().position();
    const engine::GameObject* checkpoint = m_PatrolCheckPoint.Get();
    const engine::Vec3 there = checkpoint != nullptr ? checkpoint->transform().position() : here;
    const float dx = there.x - here.x, dz = there.z - here.z;
    // The limit is compared with the squared distance, so 0.25 means half a unit. An absent
    // checkpoint counts as distance 0 and, with a positive limit, is passed over.
    if (dx * dx + dz * dz < m_DistanceLimit) {
        if (!m_bAlreadySetted) {
            // Set once per stop: arriving at 12 with a wait of 2 gives 14.
            m_fTimeToWait = m_PatrolPathWaitTiming[static_cast<std::size_t>(m_PatrolCurrentStep)] +
                            m_tcmTimeManager.TimePassed();
            m_bAlreadySetted = true;
        }
        m_enumPatrollingState = DPATROLLINGSTATE::PS_WAITING;
        const int before = m_PatrolCurrentStep;
        NextCheckpoint();
        m_PatrolCheckPoint = m_PatrolPath[static_cast<std::size_t>(m_PatrolCurrentStep)];
        // The one checkpoint of a single-point path is kept, not circled.
        m_vDirectionToLook =
            m_PatrolCurrentStep == before ? engine::Vec3(0) : UnitOrZero(CheckpointPosition(m_PatrolCurrentStep) - here);
    }
}

}  // namespace game
