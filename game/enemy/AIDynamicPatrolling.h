#pragma once
// Walks its object along a path of checkpoint objects at a fixed speed, waiting a set time at each, either
// round and round (m_Loop) or back and forth. It moves the transform itself, on the plane of its starting
// height, and turns it to face the way it walks; a checkpoint counts as reached within √1.2 world units
// horizontally, whatever its height.
//
// The path and the wait list must be as long as each other and not empty: otherwise the fault is logged and
// the object stays still. A path of one checkpoint is walked to and then kept.
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "game/enemy/TimeCountManager.h"

namespace game {

class AIDynamicPatrolling : public engine::Component {
  public:
    enum class DPATROLLINGSTATE : int { PS_WALKING = 0, PS_WAITING = 1 };

    // ---- Settings
    std::vector<engine::Ref<engine::GameObject>> m_PatrolPath;
    // Seconds of waiting at each checkpoint, one per checkpoint.
    std::vector<float> m_PatrolPathWaitTiming;
    bool m_Loop = true;
    // World units a second.
    float m_fSpeed = 2.0f;

    // ---- Working state
    int m_PatrolPathLenght = 0;
    int m_PatrolCurrentStep = 0;
    // Compared with the squared horizontal distance to the checkpoint.
    float m_DistanceLimit = 1.2f;
    float m_vOriginalYPosition = 0;
    float m_fTimeToWait = 0;
    engine::Ref<engine::GameObject> m_PatrolCheckPoint;
    TimeCountManager m_tcmTimeManager;
    engine::Vec3 m_vCurrentPosition{0};
    engine::Vec3 m_vDirectionToLook{0};
    bool m_Backward = false;
    bool m_bAlreadySetted = false;
    bool m_bWarningEnded = false;
    bool m_bStartPatrolling = true;
    DPATROLLINGSTATE m_enumPatrollingState = DPATROLLINGSTATE::PS_WAITING;

    bool ActivePatrolling() const { return m_bStartPatrolling; }
    void SetActivePatrolling(bool value) { m_bStartPatrolling = value; }
    const engine::Vec3& DirectionToLook() const { return m_vDirectionToLook; }
    // Where the checkpoint being walked to stands (the object's own position when there is none).
    engine::Vec3 NextPointToReach() const;
    DPATROLLINGSTATE DynamicPatrollingState() const { return m_enumPatrollingState; }
    // False after a start that found the lists unusable: the object then stays where it is.
    bool ListsUsable() const { return m_ListsUsable; }

    void Start() override;
    void Update() override;

  private:
    // The step after the current one, by loop or back and forth.
    void NextCheckpoint();
    engine::Vec3 CheckpointPosition(int step) const;

    bool m_ListsUsable = false;
};

}  // namespace game
