#pragma once
// The catch of a patrol (a turning sentry or a walking guard), by the seekers' rule: the hider kept in clear
// sight for catchTimeMax seconds (1.2) is caught, and sight lost drains the time at the same rate. Clear
// sight means exactly what the patrol's view fan on the floor shows: the hider's feet, on the fan's own
// floor, within its radius and opening, with no obstacle on the line from the fan's origin. The fan tints
// from its neutral colour towards red as the catch builds, and the catch meter reads the same fraction.
//
// The patrol only moves while a level is being played; a catch stops it, turns it to the hider and raises
// CHAR_SPOTTED (the first catch of a level only).
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"

namespace game {

class AIDynamicPatrolling;
class AIStaticPatrolling;
class Character;
class FieldOfView;

class PatrolSight : public engine::Component {
  public:
    // Feet more than this far above or below the fan's floor stand on another floor, world units.
    static constexpr float kFloorSlack = 0.5f;

    engine::Ref<FieldOfView> m_View;
    // Seconds of sight gathered, 0 … m_CatchTimeMax.
    float m_CatchTime = 0;
    float m_CatchTimeMax = 1.2f;
    engine::Ref<Character> m_Char;
    bool m_Caught = false;

    // How far the catch has come, 0 … 1 (1 once caught).
    float CatchFraction() const;
    // The hider stands where the fan reaches, on its floor.
    bool CanSeePlayer() const;
    // Whether the point (feet of someone) lies in the fan: the test CanSeePlayer makes of the hider.
    bool Sees(const engine::Vec3& feet) const;

    void DetermineCharacter();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Catch();
    void SetPatrolling(bool on);

    engine::Ref<AIStaticPatrolling> m_Static;
    engine::Ref<AIDynamicPatrolling> m_Dynamic;
    float m_Tinted = -1;
};

}  // namespace game
