#include "game/enemy/Enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/runtime/Animator.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/tween/Tween.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/enemy/AIConeDetection.h"
#include "game/enemy/E_CatchState.h"
#include "game/enemy/E_ChaseState.h"
#include "game/enemy/E_IdleState.h"
#include "game/enemy/E_PatrolState.h"
#include "game/enemy/SeekerTuning.h"
#include "game/level/FlowLinks.h"
#include "game/level/InGameObjectsManager.h"
#include "game/player/Character.h"

namespace game {

namespace {
// Length of the wall test's ray, world units.
constexpr float kWallRayLength = 5.0f;
// Distances and angles are compared in double with this much slack, so a hider placed at exactly the chase
// radius counts as inside and one at exactly the half opening as outside, whatever the float rounding of
// the positions.
constexpr double kDistanceSlack = 1e-5;
constexpr double kAngleSlack = 1e-4;  // degrees
constexpr const char* kCharacterTag = "Character";

// Unsigned angle in degrees between two directions; 0 when either is (nearly) zero.
double AngleDegrees(const engine::Vec3& a, const engine::Vec3& b) {
    const glm::dvec3 da(a), db(b);
    const double cross = glm::length(glm::cross(da, db));
    const double dot = glm::dot(da, db);
    if (cross == 0.0 && dot == 0.0) {
        return 0.0;
    }
    return std::atan2(cross, dot) * 57.29577951308232;
}
}  // namespace

// ---- Helpers

bool Enemy::InRange(const engine::Vec3& origin, const engine::Vec3& des, float maxDistance) {
    return glm::distance(glm::dvec3(origin), glm::dvec3(des)) <=
           static_cast<double>(maxDistance) + kDistanceSlack;
}

float Enemy::CalDistance(const engine::Vec3& origin, const engine::Vec3& des) {
    return glm::distance(origin, des);
}

float Enemy::CatchFraction() const {
    if (m_EnemyState == EnemyState::CATCH) {
        return 1.0f;
    }
    // Sight time is kept when a chase ends and started afresh by the next one: outside a chase it counts
    // for nothing.
    if (m_EnemyState != EnemyState::CHASE) {
        return 0.0f;
    }
    return m_CatchTimeMax > 0 ? std::clamp(m_CatchTime / m_CatchTimeMax, 0.0f, 1.0f) : 0.0f;
}

engine::Vec3 Enemy::RootPosition() const {
    return Owner().position();
}

engine::Vec3 Enemy::CharRootPosition() const {
    const Character* c = m_Char.Get();
    return c != nullptr ? c->Owner().position() : RootPosition();
}

bool Enemy::HiderOutOfPlay() const {
    const Character* c = m_Char.Get();
    return c == nullptr || c->m_CharState == CharState::DIE || c->m_CharState == CharState::WIN;
}

void Enemy::Stand() {
    SetDestination(RootPosition());
}

void Enemy::SetTrigger(std::string_view name) {
    if (engine::Animator* anim = anim_Owner.Get()) {
        anim->SetTrigger(name);
    }
}

// ---- Configuration

void Enemy::LoadDataConfig() {
    const SeekerTuning& t = SeekerTuning::Get();
    m_MoveSpd = t.moveSpeed;
    m_TurnSpd = t.turnSpeed;
    m_CatchTimeMax = t.catchTimeMax;
    m_IdleTimeMax = t.idleTimeMax;
    m_PatrolTimeMax = t.patrolTimeMax;
    m_RangeCatch = t.rangeCatch;
    m_RangeAngle = t.rangeAngle;
    m_RangeChase = t.rangeChase;
    m_PatrolRadius = t.patrolRadius;
}

void Enemy::SetFOV() {
    m_CatchColorRange = engine::Color::White();
}

void Enemy::DetermineCharacter() {
    m_Char = engine::RefCast<Character>(InGameObjectsManager::Instance()->m_Char);
}

void Enemy::StartListenToEvent() {
    EventManager::AddListener(GameEvent::LEVEL_START, Listener::Of<&Enemy::DetermineCharacter>(this));
}

void Enemy::StopListenToEvent() {
    EventManager::RemoveListener(GameEvent::LEVEL_START, Listener::Of<&Enemy::DetermineCharacter>(this));
}

void Enemy::ChangeState(IState<Enemy>* state) {
    if (m_StateMachine) {
        m_StateMachine->ChangeState(state);
    }
}

// ---- Sight

bool Enemy::CanSeePlayer() {
    const Character* c = m_Char.Get();
    if (s_BlindForDebug || c == nullptr) {
        return false;
    }
    const engine::GameObject* eye = tf_ViewPoint.Get();
    const engine::Transform& view = eye != nullptr ? eye->transform() : Owner();
    const engine::Vec3 from = view.position();
    // Aimed at the hider's ray start, which stands as high above its feet as the eye stands above the
    // seeker's: a hider on the same floor is then seen level, right beside the seeker as at its reach, so
    // the fan drawn on the floor is where it is seen.
    const engine::Vec3 to = c->RayStartPoint();
    if (!InRange(from, to, m_RangeCatch + 1.5f)) {
        return false;
    }
    if (!(AngleDegrees(view.forward(), to - from) < static_cast<double>(m_RangeAngle) * 0.5 - kAngleSlack)) {
        return false;
    }
    return !engine::Physics::Linecast(from, to, viewMask);
}

bool Enemy::IsOwnOrHider(const engine::RaycastHit& hit) const {
    const engine::Transform* struck = hit.transform();
    if (struck == nullptr) {
        return true;
    }
    if (struck->IsChildOf(Owner()) || struck->IsChildOf(transform())) {
        return true;
    }
    const Character* c = m_Char.Get();
    return c != nullptr && (struck->IsChildOf(c->Owner()) || struck->IsChildOf(c->transform()));
}

bool Enemy::IsThroughWall() {
    const Character* c = m_Char.Get();
    if (c == nullptr) {
        return false;
    }
    const engine::GameObject* rayStart = tf_RayStartPoint.Get();
    const engine::Vec3 start = rayStart != nullptr ? rayStart->transform().position() : RootPosition();
    const engine::Vec3 towards = c->RayStartPoint() - start;
    const float length = glm::length(towards);
    if (length < 1e-6f) {
        return false;
    }
    if (engine::Physics::RaycastAll(start, towards / length, kWallRayLength,
                                    engine::Physics::kDefaultRaycastLayers, m_WallHits) == 0) {
        return false;
    }
    const engine::Vec3 root = RootPosition();
    const float d = CalDistance(root, c->Owner().position());
    for (const engine::RaycastHit& hit : m_WallHits) {
        if (IsOwnOrHider(hit)) {
            continue;
        }
        const engine::GameObject* struck = hit.gameObject();
        if (struck->CompareTag(kCharacterTag)) {
            continue;
        }
        if (InRange(root, hit.point, d)) {
            return true;
        }
    }
    return false;
}

engine::Vec3 Enemy::RandomNavSphere(const engine::Vec3& origin, float dist, int layermask) {
    const engine::Vec3 randomPoint = engine::Random::insideUnitSphere() * dist + origin;
    engine::NavMeshHit hit;
    // A leg with no navigable point near its random target is spent standing.
    if (!engine::NavMesh::SamplePosition(randomPoint, hit, dist, layermask)) {
        return origin;
    }
    return hit.position;
}

// ---- Agent

void Enemy::SetDestination(const engine::Vec3& point) {
    if (engine::NavMeshAgent* agent = nav_Agent.Get()) {
        agent->SetDestination(point);
    }
}

void Enemy::SetNavStopDist(float value) {
    if (engine::NavMeshAgent* agent = nav_Agent.Get()) {
        agent->SetStoppingDistance(value);
    }
}

void Enemy::SetNavSpd(float value) {
    if (engine::NavMeshAgent* agent = nav_Agent.Get()) {
        agent->SetSpeed(value);
    }
}

void Enemy::SetNavUpdatePosition(bool value) {
    if (engine::NavMeshAgent* agent = nav_Agent.Get()) {
        agent->SetUpdatePosition(value);
        agent->SetUpdateRotation(value);
    }
}

// ---- States

void Enemy::OnIdleEnter() {
    m_IdleTime = 0;
    m_EnemyState = EnemyState::IDLE;
    SetTrigger(ConfigKeys::e_Idle);
}

void Enemy::OnIdleExecute() {
    if (HiderOutOfPlay()) {
        Stand();
        return;
    }
    if (InRange(RootPosition(), CharRootPosition(), m_RangeChase)) {
        ChangeState(E_ChaseState::Instance());
        return;
    }
    Stand();
    m_IdleTime += engine::Time::deltaTime();
    if (m_IdleTime > m_IdleTimeMax) {
        ChangeState(E_PatrolState::Instance());
    }
}

void Enemy::OnPatrolEnter() {
    m_PatrolTime = 0;
    m_EnemyState = EnemyState::PATROL;
    SetTrigger(ConfigKeys::e_Run);
    SetDestination(RandomNavSphere(RootPosition(), m_PatrolRadius, -1));
}

void Enemy::OnPatrolExecute() {
    // Whatever the hider's state: a seeker on its way may still turn to one lying dead or at the door.
    if (m_Char && InRange(RootPosition(), CharRootPosition(), m_RangeChase)) {
        ChangeState(E_ChaseState::Instance());
        return;
    }
    m_PatrolTime += engine::Time::deltaTime();
    if (m_PatrolTime > m_PatrolTimeMax) {
        ChangeState(E_IdleState::Instance());
    }
}

void Enemy::OnChaseEnter() {
    SetDestination(CharRootPosition());
    m_CatchTime = 0;
    m_EnemyState = EnemyState::CHASE;
    SetTrigger(ConfigKeys::e_Run);
}

void Enemy::OnChaseExecute() {
    if (HiderOutOfPlay()) {
        Stand();
        return;
    }
    if (!InRange(RootPosition(), CharRootPosition(), m_RangeChase)) {
        ChangeState(E_IdleState::Instance());
        return;
    }
    SetDestination(CharRootPosition());
    const float dt = engine::Time::deltaTime();
    // The wall test only runs once the hider is in sight.
    if (CanSeePlayer() && !IsThroughWall()) {
        m_CatchTime += dt;
    } else {
        m_CatchTime -= dt;
    }
    m_CatchTime = std::clamp(m_CatchTime, 0.0f, m_CatchTimeMax);
    if (AIConeDetection* fov = m_FOV.Get()) {
        const float t = m_CatchTimeMax > 0 ? m_CatchTime / m_CatchTimeMax : 1.0f;
        fov->SetNormalColor(engine::Lerp(m_CatchColorRange, engine::Color::Red(), t));
    }
    if (m_CatchTime >= m_CatchTimeMax) {
        ChangeState(E_CatchState::Instance());
    }
}

void Enemy::OnChaseExit() {
    if (AIConeDetection* fov = m_FOV.Get()) {
        fov->SetNormalColor(m_CatchColorRange);
    }
}

void Enemy::OnCatchEnter() {
    m_EnemyState = EnemyState::CATCH;
    engine::Transform& root = Owner();
    const engine::Vec3 target = CharRootPosition();
    // Face the hider without tipping over when it stands on another floor.
    const engine::Vec3 here = root.position();
    const engine::Vec3 level(target.x, here.y, target.z);
    if (glm::distance(level, here) > 1e-4f) {
        root.LookAt(level);
    }
    const engine::Ref<Enemy> self(this);
    engine::Tweens::Move(root, target, SeekerTuning::Get().lungeSeconds).OnComplete([self] {
        if (Enemy* enemy = self.Get()) {
            enemy->OnCatchLanded();
        }
    });
    SetTrigger(ConfigKeys::e_Catch);
    // Only the first catch ends the level.
    if (FlowLinks::LevelRunning()) {
        FlowLinks::EndLevel(GameEvent::CHAR_SPOTTED);
    }
}

void Enemy::OnCatchLanded() {
    if (engine::NavMeshAgent* agent = nav_Agent.Get()) {
        agent->Warp(CharRootPosition());
    }
    SetNavUpdatePosition(false);
}

// ---- Lifecycle

void Enemy::Awake() {
    InGameObject::Awake();
    // Room for every wall a sight line may cross, so a chase across the level never grows it mid-play.
    m_WallHits.reserve(32);
    if (!nav_Agent) {
        nav_Agent = GetComponent<engine::NavMeshAgent>();
    }
    if (!m_FOV) {
        m_FOV = GetComponentInChildren<AIConeDetection>(true);
    }
}

void Enemy::OnEnable() {
    StartListenToEvent();
    LoadDataConfig();
    DetermineCharacter();
    SetNavUpdatePosition(true);
    SetNavStopDist(SeekerTuning::Get().stoppingDistance);
    SetNavSpd(m_MoveSpd);
    SetFOV();
    m_CatchTime = 0;
    if (!m_StateMachine) {
        m_StateMachine.emplace(*this);
    }
    m_StateMachine->Init(E_IdleState::Instance());
}

void Enemy::OnDisable() {
    StopListenToEvent();
    // A lunge or a turn still running would land on a seeker back in its pool, or on the next level's.
    engine::Tweens::Kill(Owner());
}

void Enemy::OnDestroy() {
    StopListenToEvent();
}

void Enemy::Update() {
    if (m_StateMachine) {
        m_StateMachine->ExecuteStateUpdate();
    }
}

}  // namespace game
