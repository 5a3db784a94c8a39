#pragma once
// Keeps its object in place and turns it through a list of compass directions, waiting a set time at each.
//
// Continuous mode turns at m_Speed degrees a second about the object's own vertical axis (its own x axis in
// 2D), in the sense the spin table picks for each new direction, and waits once it faces the target within
// 1 degree. Stepwise mode blends the forward direction towards each target and waits there; with a single
// direction it turns to it once and stays.
//
// The two lists must be as long as each other and not empty: otherwise the fault is logged and the object
// stays still. A vision cone on the same object decides whether the turning happens in the x-y plane (2D).
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace game {

class AIStaticPatrolling : public engine::Component {
  public:
    enum class PATROLLINGDIRECTION : int {
        D_LOOKAT_PZ = 0,
        D_LOOKAT_NZ = 1,
        D_LOOKAT_PX = 2,
        D_LOOKAT_NX = 3,
        D_2D_LOOKAT_DOWN = 4,
        D_2D_LOOKAT_UP = 5,
        D_2D_LOOKAT_RIGHT = 6,
        D_2D_LOOKAT_LEFT = 7,
    };
    enum class STATICPATROLLINGSTATE : int { PS_ROTATING = 0, PS_WAITING = 1 };

    // The unit vector a direction stands for.
    static engine::Vec3 DirectionOf(PATROLLINGDIRECTION d);

    // ---- Settings
    std::vector<PATROLLINGDIRECTION> m_DirectionsToLook;
    // Seconds of waiting at each direction, one per direction.
    std::vector<float> m_WaitingTime;
    // Degrees a second in continuous mode; the blend rate (per second) in stepwise mode.
    float m_Speed = 10.0f;
    bool m_IsContinuous = false;
    bool m_bIs2D = false;

    // ---- Working state
    float m_fTimeToWait = 0;  // a moment of scaled time
    int m_iCurrentPosition = 0;
    bool m_bClockWise = true;
    bool m_bAlreadySetted = false;
    bool m_bRotateOnce = false;
    bool m_bRotateAlready = false;
    bool m_bAlreadyReached = false;
    bool m_bStartPatrolling = true;
    engine::Vec3 m_vDirectionToLook{0, 0, 1};
    PATROLLINGDIRECTION m_enDirectionToLook = PATROLLINGDIRECTION::D_LOOKAT_PZ;
    STATICPATROLLINGSTATE m_enPatrollingState = STATICPATROLLINGSTATE::PS_ROTATING;
    engine::Vec3 m_vForward{0, 0, 1};

    bool ActivePatrolling() const { return m_bStartPatrolling; }
    void SetActivePatrolling(bool value) { m_bStartPatrolling = value; }
    const engine::Vec3& DirectionToLook() const { return m_vDirectionToLook; }
    PATROLLINGDIRECTION DirectionIDToLook() const { return m_enDirectionToLook; }
    STATICPATROLLINGSTATE PatrollingState() const { return m_enPatrollingState; }
    // False after a start that found the lists unusable: the object then stays as it is.
    bool ListsUsable() const { return m_ListsUsable; }

    // m_fTimeToWait = now + the wait of the current direction.
    void StartTimeCounting();

    void Start() override;
    void Update() override;

  private:
    // The current entry's direction becomes the target (an empty list leaves it).
    void SetTarget();
    // The object faces the target within 1 degree, in the turning plane.
    bool Reached() const;
    // The spin sense for the new target from the current forward.
    void ChooseSpinSense();
    void UpdateContinuous();
    void UpdateStepwise();
    void Advance();

    bool m_ListsUsable = false;
};

}  // namespace game
