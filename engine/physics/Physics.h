#pragma once
// Queries against the physics world, and the one header game code includes for physics (3D and 2D).
//
// Rays hit solid colliders only (never triggers) on the layers of the mask. A ray that starts inside a box,
// sphere, capsule or character controller does not hit that collider, so a seeker's own body never blocks its
// sight. Mesh colliders are surfaces and are hit from either side. Queries see every move made so far:
// bodies, controllers and moving colliders are re-read before each query; a static collider that is moved for
// the first time is noticed at the next fixed step.
#include <limits>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"

namespace engine {

class GameObject;
class Transform;

struct RaycastHit {
    Vec3 point{0.0f};       // world point where the ray entered the collider
    Vec3 normal{0.0f};      // unit surface normal there, facing the ray's origin
    float distance = 0.0f;  // world units from the ray's origin
    Ref<Collider> collider;

    // The struck collider's object, transform and body; nullptr once it is gone (or without a body).
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kAllLayers = ~0;
    // Every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << Layers::kIgnoreRaycast);

    // Nearest hit along the ray (direction need not be unit length; zero hits nothing) within maxDistance.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    // Every collider the ray enters within maxDistance, once each, nearest first. `out` is cleared and
    // reused, so a caller that keeps it allocates nothing once it has grown. Returns the count.
    static int RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                          std::vector<RaycastHit>& out);
    // The segment from start to end: the hit nearest to start, if any.
    static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit,
                         int layerMask = kDefaultRaycastLayers);
    static bool Linecast(const Vec3& start, const Vec3& end, int layerMask = kDefaultRaycastLayers);

    // The world's gravity (the default when no world exists yet), metres per second².
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    // Reads every moving collider's transform now (queries already do this themselves).
    static void SyncTransforms();
};

}  // namespace engine
