#pragma once
// The hider the player steers with the on-screen joystick. It moves only while a level runs, turns smoothly
// towards where it runs, and ends the level: touching the door wins it, touching deadly ground loses it. A
// seeker's catch (CHAR_SPOTTED) stops it for good and it dies. Its behaviour is a state machine over four
// shared states (idle, run, win, die); every check reads the input as it is at that moment, so a state
// change made inside a step is seen by the rest of that step.
#include <optional>

#include "engine/physics/ContactListener.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "game/core/IState.h"
#include "game/core/StateMachine.h"
#include "game/level/InGameObject.h"

namespace engine {
class CharacterController;
class Collider;
class GameObject;
}  // namespace engine

namespace game {

// The hider's last state as written by a state's entry; seekers stop chasing on DIE and WIN.
enum class CharState : int { IDLE = 0, RUN = 1, DIE = 2, WIN = 3 };

class Character : public InGameObject, public engine::ContactListener {
  public:
    // Names of the hider's animation parameters and of the trigger tag of deadly ground.
    static constexpr const char* kIsRunning = "IsRunning";
    static constexpr const char* kWinTrigger = "Win";
    static constexpr const char* kDieTrigger = "Die";
    static constexpr const char* kDeadColliderTag = "DeadCollider";

    Character() { m_ObjectType = ObjectType::CHAR; }

    engine::Ref<engine::CharacterController> cc_Owner;
    // Made anew each time the hider is enabled.
    std::optional<StateMachine<Character>> m_StateMachine;
    CharState m_CharState = CharState::IDLE;
    // The direction of movement, unit length or zero.
    engine::Vec3 m_MoveInput{0, 0, 0};
    // Running speed factor: world units per second are kRunFactor × m_MoveSpd (each character template sets
    // its own).
    float m_MoveSpd = 700;
    static constexpr float kRunFactor = 3.0f;
    // World units per second at a full push of the joystick.
    float RunSpeed() const { return kRunFactor * m_MoveSpd; }
    // How fast the heading follows the direction of movement.
    float turnSpeed = 8;
    // Heading in degrees about the vertical axis (0 faces world +Z, 90 faces +X); never wrapped.
    float angle = 0;
    // Caught or won: the hider never moves again in this level.
    bool m_DisableMove = false;
    // The point seekers aim their line-of-sight ray at.
    engine::Ref<engine::GameObject> tf_RayStartPoint;

    // The world point seekers aim at (the hider's position when the template has no such point).
    engine::Vec3 RayStartPoint() const;

    bool IsRunning() const { return m_MoveInput.x != 0.0f || m_MoveInput.z != 0.0f; }
    // The heading for this frame: the remaining turn to the direction of movement, the shorter way,
    // covered by |input| × frame time × turnSpeed (at most all of it).
    float GetRotateAngle() const;
    void ChangeState(IState<Character>* state);
    // After a catch or a win, the die state.
    void CheckCanMove();
    // CHAR_SPOTTED: the hider is caught.
    void Disable() { m_DisableMove = true; }

    virtual void OnIdleEnter();
    virtual void OnIdleExecute();
    virtual void OnIdleExit() {}
    virtual void OnRunEnter();
    virtual void OnRunExecute();
    virtual void OnRunExit() {}
    virtual void OnWinEnter();
    virtual void OnWinExecute() {}
    virtual void OnWinExit() {}
    virtual void OnDieEnter();
    virtual void OnDieExecute() {}
    virtual void OnDieExit() {}

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void StartListenToEvent();
    void StopListenToEvent();

  private:
    void SetTrigger(const char* name);

    engine::AxisId m_AxisX;
    engine::AxisId m_AxisY;
};

}  // namespace game
