#pragma once
// A seeker. It stands on the level's navigation mesh, alternates between standing still and walking to
// random nearby points, runs after the hider when the hider comes close, and catches it once it has kept the
// hider in clear sight long enough. The first catch of a level raises CHAR_SPOTTED, which loses the level.
// Its vision cone (AIConeDetection) turns from its neutral colour towards red as the catch builds up.
//
// The behaviour is a state machine over four shared states (idle, patrol, chase, catch) that forward every
// step to the operations here; the kinds Enemy2…Enemy5 add nothing, Enemy1 catches on first sight.
//
// Seekers come from the pools: the level's spawn points take them out when the level starts and the level
// world returns them (Despawn) when it is torn down. Every enable starts a seeker afresh in Idle.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "game/core/IState.h"
#include "game/core/StateMachine.h"
#include "game/enemy/EnemyState.h"
#include "game/level/InGameObject.h"

namespace engine {
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace game {

class AIConeDetection;
class Character;

class Enemy : public InGameObject {
  public:
    Enemy() { m_ObjectType = ObjectType::ENEMY; }

    // Debug: seekers never see the hider (they still walk, chase and draw their cones).
    static inline bool s_BlindForDebug = false;

    // Moves the seeker on the navigation mesh.
    engine::Ref<engine::NavMeshAgent> nav_Agent;
    // Made at the first enable and kept across pool reuse.
    std::optional<StateMachine<Enemy>> m_StateMachine;
    // The vision cone, linked in the template.
    engine::Ref<AIConeDetection> m_FOV;
    EnemyState m_EnemyState = EnemyState::IDLE;
    // The tuning values: written by LoadDataConfig on every enable.
    float m_MoveSpd = 1.5f;
    float m_TurnSpd = 1.0f;
    // Seconds of sight gathered in this chase, 0 … m_CatchTimeMax.
    float m_CatchTime = 0.0f;
    float m_CatchTimeMax = 1.2f;
    float m_IdleTime = 0.0f;
    float m_IdleTimeMax = 2.0f;
    float m_PatrolTime = 0.0f;
    float m_PatrolTimeMax = 2.0f;
    // Eye point: position and forward direction of the sight test.
    engine::Ref<engine::GameObject> tf_ViewPoint;
    // The sight test reaches m_RangeCatch + 1.5 world units.
    float m_RangeCatch = 2.0f;
    // Layers that block sight.
    int viewMask = 0;
    // Full opening of sight, degrees.
    float m_RangeAngle = 70.0f;
    // Radius within which the seeker chases, world units.
    float m_RangeChase = 3.5f;
    // The hider, taken from the level world.
    engine::Ref<Character> m_Char;
    // Cone colour while nothing is seen.
    engine::Color m_CatchColorRange = engine::Color::White();
    // Radius of random patrol targets, world units.
    float m_PatrolRadius = 8.0f;
    // Origin of the wall test's ray.
    engine::Ref<engine::GameObject> tf_RayStartPoint;

    // ---- Operations
    virtual void LoadDataConfig();
    // The neutral cone colour: white here.
    virtual void SetFOV();
    virtual void OnIdleEnter();
    virtual void OnIdleExecute();
    virtual void OnIdleExit() {}
    virtual void OnPatrolEnter();
    virtual void OnPatrolExecute();
    virtual void OnPatrolExit() {}
    virtual void OnChaseEnter();
    virtual void OnChaseExecute();
    virtual void OnChaseExit();
    virtual void OnCatchEnter();
    virtual void OnCatchExecute() {}
    virtual void OnCatchExit() {}

    // LEVEL_START: the level world's current hider.
    void DetermineCharacter();
    void StartListenToEvent();
    void StopListenToEvent();
    void ChangeState(IState<Enemy>* state);

    // The hider's ray start lies within reach of the eye, strictly inside the half opening, with no wall
    // between.
    bool CanSeePlayer();
    // Something other than the hider lies on the ray from this seeker's ray start to the hider's, no farther
    // from this seeker than the hider is.
    bool IsThroughWall();
    // A navigable point near a random point of the ball of radius `dist` around `origin`, on the areas of
    // `layermask`; `origin` itself when the mesh has no point that near.
    engine::Vec3 RandomNavSphere(const engine::Vec3& origin, float dist, int layermask);

    void SetDestination(const engine::Vec3& point);
    void SetNavStopDist(float value);
    void SetNavSpd(float value);
    // Whether the agent moves and turns the seeker.
    void SetNavUpdatePosition(bool value);

    // The straight-line distance between the points is at most maxDistance (a hair of float noise allowed).
    static bool InRange(const engine::Vec3& origin, const engine::Vec3& des, float maxDistance);
    static float CalDistance(const engine::Vec3& origin, const engine::Vec3& des);

    // How far the catch has come, 0 … 1 (1 once caught, 0 unless chasing): what the cone's tint and the
    // catch meter show.
    float CatchFraction() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  protected:
    // Dead or won (or no hider at all): seekers stop chasing.
    bool HiderOutOfPlay() const;
    engine::Vec3 RootPosition() const;
    engine::Vec3 CharRootPosition() const;
    // Sets the agent's destination to where the seeker stands.
    void Stand();
    void SetTrigger(std::string_view name);

  private:
    // The lunge has landed: the agent takes up the hider's position and lets go of the seeker.
    void OnCatchLanded();
    // A hit on the hider, or on this seeker's own body, is never a wall.
    bool IsOwnOrHider(const engine::RaycastHit& hit) const;

    std::vector<engine::RaycastHit> m_WallHits;
};

}  // namespace game
