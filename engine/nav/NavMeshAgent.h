#pragma once
// Moves its object over the active navigation mesh: plans a path to a destination, follows it around walls
// and steps aside for other agents (DetourCrowd underneath). The navigation service advances every agent
// once a frame before the components' Update, by the scaled frame time, so a time scale of 0 stops them.
//
// With updatePosition the agent writes its object's world position every frame, at the height of the mesh
// surface; moving the object from outside (a teleport, a tween) places the agent where the object now is.
// Without it the agent still walks its path but leaves the object to the game, and nextPosition() tells
// where it has got to. With updateRotation it turns the object's forward towards its velocity.
#include "engine/nav/NavTypes.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class NavigationService;

class NavMeshAgent : public Component {
  public:
    // Top speed, world units per second (>= 0).
    float speed() const { return speed_; }
    void SetSpeed(float unitsPerSecond);
    // How quickly the agent reaches its speed and brakes, world units per second squared (>= 0).
    float acceleration() const { return acceleration_; }
    void SetAcceleration(float unitsPerSecondSquared);
    // How fast updateRotation turns the object, degrees per second (>= 0).
    float angularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float degreesPerSecond) {
        angularSpeed_ = degreesPerSecond < 0 ? 0 : degreesPerSecond;
    }
    // The agent brakes so as to come to rest this far from the end of its path, world units (>= 0).
    float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float units) { stoppingDistance_ = units < 0 ? 0 : units; }
    // Body used to keep agents apart, world units (> 0). The mesh itself keeps 0.3 from walls (see
    // NavBakeSettings::erosionRadius), so a body may brush a wall.
    float radius() const { return radius_; }
    void SetRadius(float units);
    float height() const { return height_; }
    void SetHeight(float units);

    bool updatePosition() const { return updatePosition_; }
    // Turned back on, the agent takes up the object's position as the game left it.
    void SetUpdatePosition(bool on);
    bool updateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool on) { updateRotation_ = on; }
    // A stopped agent brakes and stands but keeps its destination; unstopped, it sets off again.
    bool isStopped() const { return stopped_; }
    void SetIsStopped(bool stopped);

    // Plans a path at once to the point of the mesh nearest to target and starts along it. A destination
    // within stoppingDistance of the agent is reached on the spot: the agent stands. One that others already
    // crowd counts as reached once the agent, within a body's width of it, gets no nearer for half a second.
    // False, with nothing changed, when the agent is not on a mesh or target is not near the mesh
    // (NavMeshData:: kSearchHalfExtents). An unreachable target is accepted: pathStatus() says Partial and
    // the agent goes as near as it can.
    bool SetDestination(const Vec3& target);
    // Places the agent (and its object, whatever updatePosition says) on the point of the mesh nearest to
    // position, with no path and no speed. False, with nothing changed, when there is no mesh near it.
    bool Warp(const Vec3& position);
    // Forgets the destination; the agent brakes and stands.
    void ResetPath();

    // The point on the mesh the agent was last sent to.
    Vec3 destination() const { return destination_; }
    // World units per second.
    Vec3 velocity() const;
    // Where the simulation has the agent (the object's position too, while updatePosition is on).
    Vec3 nextPosition() const { return position_; }
    // Length of the rest of the path, world units; 0 without a destination.
    float remainingDistance() const;
    // Whether the agent is still on its way: true until it has braked to a stand at the end of its path (a
    // stopped agent keeps its path).
    bool hasPath() const;
    // Paths are planned when the destination is set, so only a replan after the mesh changed under the
    // agent can be pending.
    bool pathPending() const;
    NavPathStatus pathStatus() const;
    bool isOnNavMesh() const { return index_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavigationService;
    enum class Motion { Idle, Moving, Arrived };

    // Joins the service's crowd at a point near `where`; false when the mesh is not within reach.
    bool Attach(const Vec3& where);
    void Detach();
    // The object was moved by someone else since the agent last wrote it: follow it there. Off the mesh,
    // tries to join it again.
    void AdoptObjectPosition();
    bool Plan();
    void Hold();
    float Remaining() const;
    float PathLength() const;
    bool ShouldBrake(float remaining) const;
    void ApplyParams();
    // Frame steps, called by the service.
    void BeforeStep();
    void AfterStep(float dt);
    void WriteTransform(float dt);

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    bool stopped_ = false;

    NavigationService* service_ = nullptr;  // set while enabled
    int index_ = -1;                        // slot in the crowd; -1 while off the mesh
    Motion motion_ = Motion::Idle;
    bool braking_ = false;  // arrived, not yet at rest
    NavPathStatus status_ = NavPathStatus::Invalid;
    Vec3 position_{0, 0, 0};  // simulated position
    bool placed_ = false;     // position_ has been on a mesh
    Vec3 written_{0, 0, 0};   // object position after the agent last wrote it
    bool wrote_ = false;
    Vec3 lastTry_{0, 0, 0};  // where joining the mesh last failed
    bool tried_ = false;
    bool reportedOff_ = false;
    Vec3 destination_{0, 0, 0};
    Vec3 pathEnd_{0, 0, 0};  // where the path ends: the destination, or the nearest reachable point
    // Progress towards the path's end, to tell a taken spot from a slow approach.
    Vec3 stallEnd_{0, 0, 0};
    float stallBest_ = 0;
    float stallTime_ = 0;
};

}  // namespace engine
