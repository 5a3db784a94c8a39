#pragma once
// The agents' crowd over one NavDetourMesh (DetourCrowd underneath, native or in the browser). Agents are
// slots by index; the engine plans their paths itself and hands them over (AdoptPath).
#include <memory>

#include "engine/nav/NavDetourMesh.h"
#include "engine/runtime/Math.h"

namespace engine {

// What the crowd needs to know of one agent.
struct NavCrowdAgentParams {
    // Update flags, the library's own values.
    static constexpr unsigned char kAnticipateTurns = 1;
    static constexpr unsigned char kObstacleAvoidance = 2;
    static constexpr unsigned char kSeparation = 4;
    static constexpr unsigned char kOptimizeVisibility = 8;
    static constexpr unsigned char kOptimizeTopology = 16;

    float radius = 0;
    float height = 0;
    float maxAcceleration = 0;
    float maxSpeed = 0;
    float collisionQueryRange = 0;
    float pathOptimizationRange = 0;
    float separationWeight = 0;
    unsigned char updateFlags = 0;
    unsigned char obstacleAvoidanceType = 0;
    unsigned char queryFilterType = 0;
};

class NavDetourCrowd {
  public:
    // Where an agent's move request stands, as the crowd keeps it.
    enum class Target { None, Failed, Valid, Requesting, WaitingForQueue, WaitingForPath, Velocity };

    struct State;
    // nullptr when the crowd cannot be set up.
    static std::unique_ptr<NavDetourCrowd> Create(int maxAgents, float maxAgentRadius, NavDetourMesh& mesh);
    explicit NavDetourCrowd(std::unique_ptr<State> state);
    ~NavDetourCrowd();
    NavDetourCrowd(const NavDetourCrowd&) = delete;
    NavDetourCrowd& operator=(const NavDetourCrowd&) = delete;

    // Changes four values of avoidance setting 0, keeping the library's defaults for the rest.
    void SetAvoidance(float velBias, int adaptiveDivs, int adaptiveRings, int adaptiveDepth);
    // A slot index, or -1 when the crowd is full.
    int AddAgent(const Vec3& position, const NavCrowdAgentParams& params);
    void UpdateAgentParameters(int index, const NavCrowdAgentParams& params);
    void RemoveAgent(int index);
    void RequestMoveTarget(int index, NavPolyRef ref, const Vec3& position);
    void RequestMoveVelocity(int index, const Vec3& velocity);
    void Update(float dt);

    Vec3 Position(int index) const;
    Vec3 Velocity(int index) const;
    Target TargetState(int index) const;
    // The end of the agent's corridor and its first polygon (0 when it has none).
    Vec3 CorridorTarget(int index) const;
    NavPolyRef CorridorFirstPoly(int index) const;
    // Gives the agent a path planned elsewhere, as if the crowd had planned it (after RequestMoveTarget).
    void AdoptPath(int index, const Vec3& end, const NavPolyRef* path, int count, bool partial);
    // Next corners of the agent's corridor (flags as NavDetourMesh::FindStraightPath).
    int FindCorners(int index, Vec3* corners, unsigned char* flags, int maxCorners) const;

  private:
    std::unique_ptr<State> state_;
};

}  // namespace engine
