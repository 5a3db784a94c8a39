#pragma once
// Private to engine/physics: the world's record of each collider and the Bullet objects behind it. Game code
// includes Physics.h instead and never sees Bullet.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/GameObject.h"

namespace engine::physics_detail {

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// A collider's shape with the object's scale applied, in the object's frame.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vec3 center{0.0f};        // offset of the shape's centre from the object's origin (object axes, scaled)
    Vec3 halfExtents{0.5f};   // box
    float radius = 0.5f;      // sphere, capsule
    float halfHeight = 0.0f;  // capsule: half the distance between the two cap centres, along y
    const std::vector<Vec3>* vertices = nullptr;  // mesh, object frame, unscaled
    const std::vector<int>* indices = nullptr;
    Vec3 meshScale{1.0f};
    bool upright = false;  // character controller: never tilted by the object's rotation
};

enum class Kind {
    Static,      // no body: never moves on its own; may be moved by its transform
    Dynamic,     // carries a dynamic body
    Kinematic,   // carries a kinematic body
    Follower,    // moves with a body carried by another collider
    Controller,  // a character controller's capsule
};

// Broadphase groups; each group's mask lists the groups it needs contacts with. Static-vs-static,
// static-vs-kinematic and static-vs-trigger produce nothing anyone listens to, so they never pair.
inline constexpr int kGroupStatic = 1 << 0;
inline constexpr int kGroupKinematic = 1 << 1;
inline constexpr int kGroupDynamic = 1 << 2;
inline constexpr int kGroupTrigger = 1 << 3;
inline constexpr int kMaskStatic = kGroupDynamic;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
inline constexpr int kMaskDynamic = kGroupStatic | kGroupKinematic | kGroupDynamic | kGroupTrigger;
inline constexpr int kMaskTrigger = kGroupKinematic | kGroupDynamic;

struct Proxy {
    Collider* collider = nullptr;  // valid while the proxy exists: colliders leave the world before they die
    std::uint64_t id = 0;          // the collider's handle identity, orders contact pairs
    GameObject* object = nullptr;
    const GameObject* ownerKey = nullptr;  // colliders with the same key (one body) never touch each other
    Rigidbody* body = nullptr;             // the body this collider carries (Dynamic, Kinematic)
    Ref<Rigidbody> attached;               // the body this collider moves with (re-parenting may outlive it)
    Kind kind = Kind::Static;
    bool trigger = false;
    bool moving = false;  // re-read before every query
    int steps = 0;        // fixed steps since it entered the world
    std::size_t index = 0;
    std::size_t moverIndex = SIZE_MAX;

    ShapeDesc desc;
    Vec3 scale{1.0f};  // lossy scale the shape was built for
    Vec3 objPos{0.0f};
    Quat objRot{1, 0, 0, 0};
    btTransform pose;  // world placement of the shape's centre

    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object3d;  // a btRigidBody when it carries a body
    // Character controller: the capsule grown by the skin, for sweeps and overlap recovery.
    std::unique_ptr<btCapsuleShape> sweepShape;
    std::unique_ptr<btCollisionObject> probe;

    btRigidBody* rigid() const {
        return kind == Kind::Dynamic || kind == Kind::Kinematic ? static_cast<btRigidBody*>(object3d.get())
                                                                : nullptr;
    }
    bool isDynamicBody() const {
        return kind == Kind::Dynamic || (kind == Kind::Follower && attached && !attached->isKinematic());
    }
};

inline Proxy* ProxyOf(const btCollisionObject* o) {
    return o != nullptr ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}
inline Proxy* ProxyOf(const btBroadphaseProxy* p) {
    return p != nullptr ? ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

inline std::uint64_t IdentityOf(const Object& o) {
    return (static_cast<std::uint64_t>(o.SlotIndex()) << 32) | o.Generation();
}

// Two colliders in contact during a step. `a` has the smaller identity.
struct Pair {
    std::uint64_t lo = 0, hi = 0;
    Ref<Collider> a, b;
    bool trigger = false;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // from b towards a
};

struct ContactEvent {
    Pair pair;
    bool enter = true;
};

// Calls `f` on every enabled contact listener of the object while it and `other` stay alive.
template <class F>
void NotifyListeners(GameObject& object, const Collider& other, F&& f) {
    Ref<GameObject> self(&object);
    for (std::size_t i = 0;; ++i) {
        GameObject* o = self.Get();
        if (o == nullptr || !other.IsAlive()) {
            return;
        }
        const auto& comps = o->components();
        if (i >= comps.size()) {
            return;
        }
        Component* c = comps[i].get();
        if (!c->IsAlive() || !c->isActiveAndEnabled()) {
            continue;
        }
        if (auto* l = dynamic_cast<ContactListener*>(c)) {
            f(*l);
        }
    }
}

// The world behind PhysicsWorld. Methods are spread over PhysicsWorld.cpp (membership, stepping, contacts),
// Physics.cpp (rays) and CharacterController.cpp (moves).
class WorldImpl {
  public:
    WorldImpl();
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // Membership.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Rebuild(Collider& c);  // remove and add again (body or trigger changed)
    void ShapeChanged(Collider& c);
    // Colliders at and below `root` that belong to a body there are added again.
    void RefreshBody(GameObject& root);
    std::size_t count() const { return proxies_.size(); }

    // Stepping.
    void Step(float dt);
    void SyncMovers();
    Vec3 gravity() const { return FromBt(world_.getGravity()); }
    void SetGravity(const Vec3& g) { world_.setGravity(ToBt(g)); }
    // Body settings changed on a Rigidbody that is in the world.
    void ApplyBodySettings(Rigidbody& rb);

    // Rays: `dir` is unit length; `maxDistance` may be infinite.
    bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned mask, RaycastHit* hit);
    int RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned mask,
                   std::vector<RaycastHit>& out);
    // A ray against one collider only (no mask, no trigger filter).
    static bool RayProxy(const Proxy& p, const Vec3& origin, const Vec3& dir, float maxDistance, float& t,
                         Vec3& normal);

    // Character controller.
    CollisionFlags Move(CharacterController& cc, const Vec3& motion);

    btDiscreteDynamicsWorld& bullet() { return world_; }

  private:
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    // A controller bumping a dynamic body. It keeps the contact alive for a few steps after the last bump,
    // since a pushed body moves off between bumps.
    struct Touch {
        Proxy* controller;
        Proxy* other;
        Vec3 point;
        Vec3 normal;  // from other towards the controller
        long lastStep;
    };
    void NoteTouch(Proxy& controller, Proxy& other, const Vec3& point, const Vec3& normal);
    struct SweepHit {
        bool hit = false;
        float fraction = 1.0f;
        Vec3 normal{0.0f};
        Vec3 point{0.0f};
        Proxy* proxy = nullptr;
    };
    struct MoveResult;

    void BuildShape(Proxy& p);
    void ReadPose(Proxy& p, Vec3& pos, Quat& rot, Vec3& scale) const;
    void ApplyPose(Proxy& p, const Vec3& pos, const Quat& rot);
    bool SyncProxy(Proxy& p);
    void AddMover(Proxy& p);
    void RemoveMover(Proxy& p);
    void WriteBack();
    void CollectContacts();
    void Deliver();
    // Broadphase-limited length for a ray of infinite reach.
    float ClipRay(const Vec3& origin, const Vec3& dir, float maxDistance);

    SweepHit Sweep(const Proxy& cc, const Vec3& from, const Vec3& motion);
    Vec3 RecoverFromOverlap(Proxy& cc, Vec3 center);
    void Attempt(Proxy& cc, const CharacterController& c, const Vec3& start, const Vec3& motion, float lift,
                 bool snap, MoveResult& r);
    void Slide(Proxy& cc, const CharacterController& c, Vec3& pos, const Vec3& move, MoveResult& r);
    bool Walkable(const CharacterController& c, const Vec3& n) const;
    Vec3 SurfaceNormal(const SweepHit& h, const Vec3& moveDir, float* height = nullptr) const;

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    PairFilter filter_;

    std::vector<std::unique_ptr<Proxy>> proxies_;
    std::vector<Proxy*> movers_;
    // Transform::changeCount() when the movers were last read.
    static constexpr std::uint64_t kNeverSynced = ~std::uint64_t{0};
    std::uint64_t moversSyncedAt_ = kNeverSynced;
    std::vector<Pair> current_;
    std::vector<Pair> previous_;
    std::vector<ContactEvent> events_;
    std::vector<Touch> touches_;
    long stepCount_ = 0;
};

}  // namespace engine::physics_detail
