/*
 * Turns an object in place through a list of facings, holding each for its paired time. Start
 * checks the lists, picks the first target and takes the turning plane, and Update then runs one
 * of two movers each frame. Both movers share the current index, the target and a deadline in
 * scaled time: the turn ends when Reached passes, StartTimeCounting sets the deadline, and once it
 * is over Advance moves to the next entry. SetTarget keeps the direction's id and its vector in
 * step, because the spin choice reads the id while the turning reads the vector.
 */
#include "game/enemy/AIStaticPatrolling.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/enemy/AIConeDetection.h"

namespace game {

namespace {
// The facing test's window, degrees.
constexpr float kFacingDegrees = 1.0f;
}  // namespace

engine::Vec3 AIStaticPatrolling::DirectionOf(PATROLLINGDIRECTION d) {
    switch (d) {
        case PATROLLINGDIRECTION::D_LOOKAT_PZ:
            return {0, 0, 1};
        case PATROLLINGDIRECTION::D_LOOKAT_NZ:
            return {0, 0, -1};
        case PATROLLINGDIRECTION::D_LOOKAT_PX:
            return {1, 0, 0};
        case PATROLLINGDIRECTION::D_LOOKAT_NX:
            return {-1, 0, 0};
        // The directions along y suit 2D only: in 3D Reached drops y, which would leave them with
        // no length to measure an angle against.
        case PATROLLINGDIRECTION::D_2D_LOOKAT_DOWN:
            return {0, -1, 0};
        case PATROLLINGDIRECTION::D_2D_LOOKAT_UP:
            return {0, 1, 0};
        case PATROLLINGDIRECTION::D_2D_LOOKAT_RIGHT:
            return {1, 0, 0};
        case PATROLLINGDIRECTION::D_2D_LOOKAT_LEFT:
            return {-1, 0, 0};
    }
    // Reached only by a number outside the enum, such as one cast from bad data; it then faces +z.
    return {0, 0, 1};
}

// Stores a deadline, not a countdown: at time 12 with a wait of 3 it becomes 15. An index outside
// the list leaves the old deadline standing.
void AIStaticPatrolling::StartTimeCounting() {
    if (m_iCurrentPosition >= 0 && static_cast<std::size_t>(m_iCurrentPosition) < m_WaitingTime.size()) {
        m_fTimeToWait = engine::Time::time() + m_WaitingTime[static_cast<std::size_t>(m_iCurrentPosition)];
    }
}

void AIStaticPatrolling::SetTarget() {
    if (m_DirectionsToLook.empty()) {
        return;
    }
    // No range check here: Start clamps the index and Advance wraps it before either calls this.
    m_enDirectionToLook = m_DirectionsToLook[static_cast<std::size_t>(m_iCurrentPosition)];
    m_vDirectionToLook = DirectionOf(m_enDirectionToLook);
}

// Flattens both vectors into the turning plane first, so a tilt out of that plane cannot keep the
// target from being reached.
bool AIStaticPatrolling::Reached() const {
    engine::Vec3 f = transform().forward();
    engine::Vec3 t = m_vDirectionToLook;
    if (m_bIs2D) {
        f.z = 0;
        t.z = 0;
    } else {
        f.y = 0;
        t.y = 0;
    }
    return engine::Angle(f, t) < kFacingDegrees;
}

// Must run after SetTarget, since it looks up the new target's id. In 3D it gives the shorter way
// round: facing +x with -z as the target, f.x > 0 picks the positive turn about y, a quarter turn
// instead of three.
void AIStaticPatrolling::ChooseSpinSense() {
    const engine::Vec3 f = transform().forward();
    switch (m_enDirectionToLook) {
        case PATROLLINGDIRECTION::D_LOOKAT_NZ:
        case PATROLLINGDIRECTION::D_2D_LOOKAT_UP:
            m_bClockWise = f.x > 0;
            break;
        case PATROLLINGDIRECTION::D_LOOKAT_PZ:
        case PATROLLINGDIRECTION::D_2D_LOOKAT_DOWN:
            m_bClockWise = f.x <= 0;
            break;
        case PATROLLINGDIRECTION::D_LOOKAT_NX:
        case PATROLLINGDIRECTION::D_2D_LOOKAT_LEFT:
            m_bClockWise = m_bIs2D ? f.y > 0 : f.z <= 0;
            break;
        case PATROLLINGDIRECTION::D_LOOKAT_PX:
        case PATROLLINGDIRECTION::D_2D_LOOKAT_RIGHT:
            m_bClockWise = m_bIs2D ? f.y <= 0 : f.z > 0;
            break;
    }
}

void AIStaticPatrolling::Advance() {
    const int n = static_cast<int>(m_DirectionsToLook.size());
    // Wraps to the first entry after the last; with a single entry it picks the same one again.
    m_iCurrentPosition = m_iCurrentPosition + 1 < n ? m_iCurrentPosition + 1 : 0;
    SetTarget();
}

void AIStaticPatrolling::Start() {
    const std::size_t n = m_DirectionsToLook.size();
    m_ListsUsable = n > 0 && n == m_WaitingTime.size();
    if (!m_ListsUsable) {
        engine::LogWarning("DirectionsToLook and WaitingTime must have the same lenght!");
    }
    // The inner max keeps the upper bound from falling below 0 on an empty list, which std::clamp
    // does not allow. With three entries, a starting index of 5 becomes 2.
    m_iCurrentPosition = std::clamp(m_iCurrentPosition, 0, std::max(static_cast<int>(n) - 1, 0));
    SetTarget();
    m_bAlreadySetted = false;
    m_bRotateOnce = n == 1;
    // Read once, here: a cone overrides the object's own setting, and without one that setting
    // stands.
    if (const auto* cone = GetComponent<AIConeDetection>()) {
        m_bIs2D = cone->m_bIs2D;
    }
}

void AIStaticPatrolling::UpdateContinuous() {
    const float now = engine::Time::time();
    if (m_bAlreadySetted) {
        // m_bAlreadySetted means a wait is running. It ends strictly after the deadline, so while
        // scaled time stands still so does the object.
        if (!(now > m_fTimeToWait)) {
            return;
        }
        m_enPatrollingState = STATICPATROLLINGSTATE::PS_ROTATING;
        Advance();
        m_bAlreadySetted = false;
        ChooseSpinSense();
        // On into the turn in this same frame: a wait of 0 costs no frame of standing still.
    }
    if (!Reached()) {
        const engine::Vec3 localAxis = (m_bIs2D ? engine::Vec3(-1, 0, 0) : engine::Vec3(0, 1, 0)) *
                                       (m_bClockWise ? 1.0f : -1.0f);
        float step = m_Speed * engine::Time::deltaTime();
        // A turn that would pass over the target this frame stops on it: a fast turn must not circle it
        // for ever, stepping over the 1 degree window each time round.
        const engine::Vec3 w = transform().rotation() * localAxis;
        engine::Vec3 f = transform().forward();
        engine::Vec3 t = m_vDirectionToLook;
        // Removes the parts along the spin axis, leaving only what this turn can change; the
        // length test below skips the cap when nothing is left to measure.
        f -= w * glm::dot(f, w);
        t -= w * glm::dot(t, w);
        if (step > 0 && glm::length(f) > 1e-6f && glm::length(t) > 1e-6f) {
            float remaining = engine::SignedAngle(f, t, w);
            if (remaining < 0) {
                // Measures the angle in the direction of spin, 0 to 360: a target at -90 degrees
                // is 270 still to go. With 20 left and a step of 36, the turn is cut to 20.
                remaining += 360.0f;
            }
            step = std::min(step, remaining);
        }
        transform().Rotate(localAxis * step);
        return;
    }
    m_bAlreadySetted = true;
    StartTimeCounting();
    m_enPatrollingState = STATICPATROLLINGSTATE::PS_WAITING;
}

// Checks arrival and the end of the wait first, then blends the forward on every call, even while
// waiting, which closes the last fraction of a degree.
void AIStaticPatrolling::UpdateStepwise() {
    const float now = engine::Time::time();
    if (!m_bAlreadyReached && now > m_fTimeToWait && Reached()) {
        m_bAlreadyReached = true;
        StartTimeCounting();
        // With one direction this blocks Advance from then on, so the state stays at waiting.
        if (m_bRotateOnce) {
            m_bRotateAlready = true;
        }
        m_enPatrollingState = STATICPATROLLINGSTATE::PS_WAITING;
    }
    if (!m_bRotateAlready && m_bAlreadyReached && now > m_fTimeToWait) {
        Advance();
        m_bAlreadyReached = false;
        m_enPatrollingState = STATICPATROLLINGSTATE::PS_ROTATING;
    }

    m_vForward = transform().forward();
    // The two components that turn: x with z in 3D, x with y in 2D.
    float& a = m_vForward.x;
    // References into m_vForward: writing a and b below changes the vector itself, and its third
    // component is left alone.
    float& b = m_bIs2D ? m_vForward.y : m_vForward.z;
    const float ta = m_vDirectionToLook.x;
    const float tb = m_bIs2D ? m_vDirectionToLook.y : m_vDirectionToLook.z;
    float goalA = ta, goalB = tb;
    // More than a quarter turn away, head for the target's side first: blending straight at the opposite
    // direction would shrink the forward through nothing and flip it in one frame.
    if (a * ta + b * tb < 0) {
        // A perpendicular to the target, flipped if the forward leans the other way. Facing (0,-1)
        // with target (0,1), the side is (1,0) and the goal about (0.71,0.71); at k = 0.2 the
        // forward becomes about (0.14,-0.66), already swinging round.
        float sideA = tb, sideB = -ta;
        if (a * sideA + b * sideB < 0) {
            sideA = -sideA;
            sideB = -sideB;
        }
        // Half-way between that side and the target, so the blend crosses the side and carries on.
        goalA = (sideA + ta) * 0.70710678f;
        goalB = (sideB + tb) * 0.70710678f;
    }
    // The share of the gap closed this frame: speed 10 at 0.02 s gives 0.2. The cap at 1 keeps a
    // long frame from overshooting the goal.
    const float k = std::clamp(engine::Time::deltaTime() * m_Speed, 0.0f, 1.0f);
    a += (goalA - a) * k;
    b += (goalB - b) * k;
    if (glm::length(m_vForward) > 1e-6f) {
        // In 2D the forward can point along world up, so -z serves as the up vector there.
        transform().SetRotation(engine::LookRotation(
            m_vForward, m_bIs2D ? engine::Vec3(0, 0, -1) : engine::axis::Up));
    }
}

// Switching patrolling off does not stop the deadline: a wait due at 15, switched off at 13 and on
// again at 20, is over at once.
void AIStaticPatrolling::Update() {
    if (!m_bStartPatrolling || !m_ListsUsable) {
        return;
    }
    if (m_IsContinuous) {
        UpdateContinuous();
    } else {
        UpdateStepwise();
    }
}

}  // namespace game
