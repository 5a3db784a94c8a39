/*
 * Turns the joystick axes into a direction and lets the current state act on it. Update writes
 * m_MoveInput, then steps the state machine, whose shared states call back into the idle, run, win
 * and die methods here. Awake must have fetched the axis ids and OnEnable built the machine before
 * that works. A catch merely sets m_DisableMove; the next idle or run step finds it through
 * CheckCanMove and switches to the die state.
 */
#include "game/player/Character.h"

#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Animator.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Joystick.h"
#include "game/core/EventManager.h"
#include "game/level/FlowLinks.h"
#include "game/player/P_DieState.h"
#include "game/player/P_IdleState.h"
#include "game/player/P_RunState.h"
#include "game/player/P_WinState.h"

namespace game {

namespace {
constexpr float kRadToDeg = 57.29578f;
}  // namespace

engine::Vec3 Character::RayStartPoint() const {
    if (const engine::GameObject* point = tf_RayStartPoint.Get()) {
        return point->transform().position();
    }
    return transform().position();
}

float Character::GetRotateAngle() const {
    const float target = std::atan2(m_MoveInput.x, m_MoveInput.z) * kRadToDeg;
    // Zero input gives t = 0, so the heading holds instead of turning to the 0 that atan2 returns.
    const float t = glm::length(m_MoveInput) * engine::Time::deltaTime() * turnSpeed;
    // The remainder lies within ±180: from 170 to -170 the difference -340 becomes 20, so the
    // angle grows towards 190 rather than swinging back.
    const float d = std::remainder(target - angle, 360.0f);
    return angle + d * std::min(t, 1.0f);
}

void Character::ChangeState(IState<Character>* state) {
    if (m_StateMachine) {
        m_StateMachine->ChangeState(state);
    }
}

void Character::CheckCanMove() {
    if (m_DisableMove) {
        ChangeState(P_DieState::Instance());
    }
}

void Character::SetTrigger(const char* name) {
    if (engine::Animator* anim = anim_Owner.Get()) {
        anim->SetTrigger(name);
    }
}

// ---- States

void Character::OnIdleEnter() {
    CheckCanMove();
    if (IsRunning()) {
        ChangeState(P_RunState::Instance());
        return;
    }
    m_CharState = CharState::IDLE;
}

void Character::OnIdleExecute() {
    // Entering the die state zeroes m_MoveInput, so the test below then fails and cannot restart
    // the run.
    CheckCanMove();
    if (IsRunning()) {
        ChangeState(P_RunState::Instance());
    }
}

void Character::OnRunEnter() {
    CheckCanMove();
    if (!IsRunning() || m_DisableMove) {
        ChangeState(P_IdleState::Instance());
        return;
    }
    m_CharState = CharState::RUN;
}

void Character::OnRunExecute() {
    CheckCanMove();
    angle = GetRotateAngle();
    const engine::Vec3 motion = m_MoveInput * engine::Time::deltaTime() * kRunFactor * m_MoveSpd;
    if (engine::CharacterController* cc = cc_Owner.Get()) {
        cc->Move(motion);
    } else {
        transform().Translate(motion);
    }
    // Only the heading is applied, so the downward part of the motion never tilts the hider.
    Owner().SetRotation(engine::FromEuler(engine::Vec3(0, angle, 0)));
    if (m_MoveInput.x == 0.0f && m_MoveInput.z == 0.0f) {
        ChangeState(P_IdleState::Instance());
    }
}

void Character::OnWinEnter() {
    m_CharState = CharState::WIN;
    SetTrigger(kWinTrigger);
}

void Character::OnDieEnter() {
    m_CharState = CharState::DIE;
    SetTrigger(kDieTrigger);
    // Update stops rewriting m_MoveInput once the level ends, so the last push would otherwise
    // stay and keep the run animation on.
    m_MoveInput = engine::Vec3(0);
    // The joystick lets go too, so a finger still down does not read as a push on the next level.
    if (engine::Joystick* joystick = engine::FindObjectOfType<engine::Joystick>()) {
        joystick->ResetInput();
    }
    engine::Input::SetAxis(m_AxisX, 0);
    engine::Input::SetAxis(m_AxisY, 0);
}

// ---- Lifecycle

void Character::Awake() {
    InGameObject::Awake();
    m_AxisX = engine::Input::Axis("Mouse X");
    m_AxisY = engine::Input::Axis("Mouse Y");
    // A controller assigned beforehand is kept. If none is found, the hider moves by its transform
    // and counts as grounded.
    if (!cc_Owner) {
        cc_Owner = GetComponent<engine::CharacterController>();
    }
}

void Character::OnEnable() {
    m_StateMachine.emplace(*this);
    m_StateMachine->Init(P_IdleState::Instance());
    StartListenToEvent();
}

void Character::Start() {
    // A hider just placed has not touched anything yet: a move of nothing finds the ground it stands on, so
    // its first step is not taken for a step in the air.
    if (engine::CharacterController* cc = cc_Owner.Get()) {
        cc->Move(engine::Vec3(0));
    }
}

void Character::OnDisable() {
    StopListenToEvent();
}

void Character::OnDestroy() {
    // The listener is bound to this object, so it must not outlive it.
    StopListenToEvent();
}

void Character::StartListenToEvent() {
    EventManager::AddListener(GameEvent::CHAR_SPOTTED, Listener::Of<&Character::Disable>(this));
}

void Character::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::CHAR_SPOTTED, Listener::Of<&Character::Disable>(this));
}

void Character::Update() {
    if (FlowLinks::LevelRunning() && !FlowLinks::LevelPaused()) {
        const float x = engine::Input::GetAxis(m_AxisX);
        const float z = engine::Input::GetAxis(m_AxisY);
        const engine::CharacterController* cc = cc_Owner.Get();
        const bool grounded = cc == nullptr || cc->isGrounded();
        const float y = grounded ? 0.0f : engine::Physics::gravity().y / 10.0f;
        const engine::Vec3 input(x, y, z);
        const float length = glm::length(input);
        // Normalising includes the fall: a full push of x = 1 with y = -0.98 becomes about (0.71,
        // -0.70), so floor speed drops in the air.
        m_MoveInput = length > 0.0f ? input / length : engine::Vec3(0);
    }
    if (engine::Animator* anim = anim_Owner.Get()) {
        anim->SetBool(kIsRunning, IsRunning());
    }
    if (m_StateMachine) {
        m_StateMachine->ExecuteStateUpdate();
    }
}

void Character::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag(kDeadColliderTag) && FlowLinks::LevelRunning()) {
        FlowLinks::EndLevel(GameEvent::CHAR_SPOTTED);
        return;
    }
    const InGameObject* touched = InGameObject::Of(other);
    if (touched != nullptr && touched->m_ObjectType == ObjectType::DOOR && FlowLinks::LevelRunning()) {
        // The win state's steps never call CheckCanMove, so this flag does not turn the win into a
        // death. EndLevel comes last, when m_CharState is already WIN.
        m_DisableMove = true;
        ChangeState(P_WinState::Instance());
        FlowLinks::EndLevel(GameEvent::CHAR_WIN);
    }
}

}  // namespace game
