/*
 * Keeps a Bullet world in step with the engine's colliders and turns its contacts into enter and
 * exit callbacks. A collider in the world has one Proxy, which owns its Bullet object and shape;
 * collider, body and Bullet object point back at it, so Add and Remove set and clear those links
 * together. A step pulls changed transforms in, simulates, writes dynamic poses out, then compares
 * the sorted list of touching pairs with that of the step before. Callbacks run last, when the
 * proxy and pair lists are no longer being walked, because they may add or remove colliders.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/runtime/Log.h"

namespace engine {

// ---- service ----------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {}
// Defaulted here and not in the header, because unique_ptr needs the full WorldImpl type to delete
// it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(float dt) {
    impl_->Step(dt);
}
Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}
void PhysicsWorld::SetGravity(const Vec3& g) {
    impl_->SetGravity(g);
}
std::size_t PhysicsWorld::colliderCount() const {
    return impl_->count();
}

namespace physics_detail {
namespace {

// Solid contacts closer than this count as touching: resting bodies hover within a few millimetres.
constexpr float kTouchDistance = 0.01f;
// Steps a controller's bump keeps a contact with a dynamic body alive (0.1 s).
constexpr long kTouchLingerSteps = 5;

// Exact comparison is enough for poses: ApplyPose and WriteBack store the values the transform
// gave, so an untouched object compares equal.
bool SameVec(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool SameQuat(const Quat& a, const Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// Differences up to 1e-6 per axis are ignored, because a changed scale means building the whole
// shape again, while a changed position only moves it.
bool ScaleChanged(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    return d.x > 1e-6f || d.y > 1e-6f || d.z > 1e-6f;
}

}  // namespace

// Installing this callback replaces Bullet's own group and mask test, so that test is repeated
// here and must pass in both directions. After it, two proxies with the same ownerKey are kept
// apart, so the colliders of one body never push each other. An object without a Proxy is judged
// by its masks alone.
bool WorldImpl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                          (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!collides) {
        return false;
    }
    const Proxy* a = ProxyOf(p0);
    const Proxy* b = ProxyOf(p1);
    return a == nullptr || b == nullptr || a->ownerKey != b->ownerKey;
}

// The world holds pointers to the dispatcher, broadphase, solver and configuration. Members are
// built in declaration order and destroyed in reverse, so those four must be declared before
// world_.
WorldImpl::WorldImpl() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    proxies_.reserve(256);
    movers_.reserve(64);
    current_.reserve(64);
    previous_.reserve(64);
    events_.reserve(64);
    touches_.reserve(16);
}

WorldImpl::~WorldImpl() {
    // Bullet objects leave the world before they are deleted; colliders still alive forget their records.
    while (!proxies_.empty()) {
        Proxy& p = *proxies_.back();
        if (btRigidBody* rb = p.rigid()) {
            world_.removeRigidBody(rb);
        } else {
            world_.removeCollisionObject(p.object3d.get());
        }
        // With the link cleared, a collider that is disabled or changed later finds no proxy, and
        // Remove or ShapeChanged returns at once.
        if (p.collider != nullptr && p.collider->IsAlive()) {
            p.collider->proxy_ = nullptr;
        }
        if (p.body != nullptr && p.body->IsAlive()) {
            p.body->proxy_ = nullptr;
        }
        proxies_.pop_back();
    }
}

// ---- membership -------------------------------------------------------------------------------------------

void WorldImpl::BuildShape(Proxy& p) {
    const ShapeDesc& d = p.desc;
    switch (d.type) {
        case ShapeType::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(glm::max(d.halfExtents, Vec3(1e-4f))));
            // The margin lies inside the box's extents; thin boxes need a thinner one to keep their corners.
            const float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
            // Half the smallest half extent, within limits: 0.02 gives a margin of 0.01, while 0.5
            // would give 0.25 and is held at 0.04.
            box->setMargin(std::clamp(smallest * 0.5f, 1e-4f, 0.04f));
            p.shape = std::move(box);
            break;
        }
        case ShapeType::Sphere:
            p.shape = std::make_unique<btSphereShape>(std::max(d.radius, 1e-4f));
            break;
        case ShapeType::Capsule:
            // Bullet's capsule height is the distance between the centres of the two end spheres,
            // without the caps. Radius 0.5 and halfHeight 0.5 pass a height of 1 and make a
            // capsule 2 units tall.
            p.shape = std::make_unique<btCapsuleShape>(std::max(d.radius, 1e-4f), 2.0f * d.halfHeight);
            break;
        case ShapeType::Mesh: {
            auto mesh = std::make_unique<btTriangleMesh>();
            const auto& v = *d.vertices;
            const auto& idx = *d.indices;
            // One or two indices left over at the end are ignored: seven indices make two
            // triangles. The last argument of addTriangle merges equal vertices.
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                mesh->addTriangle(ToBt(v[static_cast<std::size_t>(idx[i])] * d.meshScale),
                                  ToBt(v[static_cast<std::size_t>(idx[i + 1])] * d.meshScale),
                                  ToBt(v[static_cast<std::size_t>(idx[i + 2])] * d.meshScale), true);
            }
            // The shape reads its triangles from the mesh but does not own it, so the proxy must
            // keep the mesh as long as the shape. Moving the unique_ptr does not move the mesh
            // itself.
            p.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            p.mesh = std::move(mesh);
            break;
        }
    }
    // Add gives this kind only to a CharacterController, which makes the static_cast valid. The
    // sweep capsule is wider by the skin: radius 0.5 and skin 0.08 make 0.58, and the ends reach
    // 0.08 further as well. The probe survives a shape change and only receives the new capsule.
    if (p.kind == Kind::Controller) {
        auto* cc = static_cast<CharacterController*>(p.collider);
        p.sweepShape = std::make_unique<btCapsuleShape>(d.radius + cc->skinWidth(), 2.0f * d.halfHeight);
        if (!p.probe) {
            p.probe = std::make_unique<btCollisionObject>();
            p.probe->setUserPointer(&p);
        }
        p.probe->setCollisionShape(p.sweepShape.get());
    }
}

void WorldImpl::ReadPose(Proxy& p, Vec3& pos, Quat& rot, Vec3& scale) const {
    const Transform& t = p.object->transform();
    pos = t.position();
    rot = t.rotation();
    scale = t.lossyScale();
}

// Moves the Bullet object to an object pose and remembers that pose for SyncProxy to compare with.
// Velocity is left alone, so a dynamic body that is teleported keeps its speed.
void WorldImpl::ApplyPose(Proxy& p, const Vec3& pos, const Quat& rot) {
    p.objPos = pos;
    p.objRot = rot;
    // An upright shape ignores the object's rotation, and its centre offset is not rotated either.
    // Otherwise the offset turns with the object: centre (0, 1, 0) under a quarter turn about z
    // becomes (-1, 0, 0).
    if (p.desc.upright) {
        p.pose.setIdentity();
        p.pose.setOrigin(ToBt(pos + p.desc.center));
    } else {
        p.pose.setRotation(ToBt(rot));
        p.pose.setOrigin(ToBt(pos + rot * p.desc.center));
    }
    btCollisionObject* o = p.object3d.get();
    o->setWorldTransform(p.pose);
    if (p.kind == Kind::Kinematic) {
        // Bullet derives a kinematic body's velocity from where it stood at the last step: leave that alone.
    } else {
        o->setInterpolationWorldTransform(p.pose);
        if (p.kind == Kind::Dynamic) {
            o->activate(true);
        }
    }
    // There is no handle while Add is still preparing the object, as the box is computed when it
    // joins. Later the box must be refreshed at once, or queries before the next step would search
    // the old place.
    if (o->getBroadphaseHandle() != nullptr) {
        world_.updateSingleAabb(o);
    }
}

void WorldImpl::AddMover(Proxy& p) {
    if (p.moverIndex != SIZE_MAX) {
        return;
    }
    p.moverIndex = movers_.size();
    movers_.push_back(&p);
    // The new mover may need syncing although no transform has changed since the last pass, so the
    // shortcut in SyncMovers is cancelled.
    moversSyncedAt_ = kNeverSynced;
}

// Fills the gap with the last mover, so removal takes constant time but does not keep the order.
// The index is reset at the very end because p may itself be the last mover, and the line that
// updates last would then write its old index back.
void WorldImpl::RemoveMover(Proxy& p) {
    if (p.moverIndex == SIZE_MAX) {
        return;
    }
    Proxy* last = movers_.back();
    movers_[p.moverIndex] = last;
    last->moverIndex = p.moverIndex;
    movers_.pop_back();
    p.moverIndex = SIZE_MAX;
}

// Builds the Proxy completely before anything points at it, so the early return for an empty mesh
// leaves no trace. A dead, disabled or already present collider is ignored, which is why Rebuild
// on a disabled collider only removes it.
void WorldImpl::Add(Collider& c) {
    if (c.proxy_ != nullptr || !c.IsAlive() || !c.isActiveAndEnabled()) {
        return;
    }
    auto owned = std::make_unique<Proxy>();
    Proxy& p = *owned;
    p.collider = &c;
    p.id = IdentityOf(c);
    p.object = &c.gameObject();
    auto* cc = dynamic_cast<CharacterController*>(&c);
    Rigidbody* rb = cc != nullptr ? nullptr : c.attachedRigidbody();
    p.attached = Ref<Rigidbody>(rb);
    p.trigger = cc == nullptr && c.isTrigger();
    // One collider becomes the shape of a body: the first solid one to join that sits on the
    // body's own object. With a box, a sphere and a child trigger joining in that order, the box
    // is simulated and the other two are followers placed from their transforms. Controllers
    // disregard a Rigidbody.
    if (cc != nullptr) {
        p.kind = Kind::Controller;
    } else if (rb != nullptr && !p.trigger && rb->proxy_ == nullptr && &rb->gameObject() == p.object) {
        p.kind = rb->isKinematic() ? Kind::Kinematic : Kind::Dynamic;
        p.body = rb;
    } else if (rb != nullptr) {
        p.kind = Kind::Follower;
    }
    p.ownerKey = rb != nullptr ? &rb->gameObject() : p.object;

    Vec3 pos, scale;
    Quat rot;
    ReadPose(p, pos, rot, scale);
    p.scale = scale;
    c.Describe(p.desc, scale);
    if (p.desc.type == ShapeType::Mesh && p.desc.indices->empty()) {
        return;  // a mesh without triangles has nothing to collide with; it joins once it has some
    }
    if (p.kind == Kind::Dynamic && p.desc.type == ShapeType::Mesh) {
        LogWarning("MeshCollider on '" + p.object->name() +
            "': a triangle mesh cannot be simulated; the body is kinematic");
        p.kind = Kind::Kinematic;
    }
    BuildShape(p);

    if (p.kind == Kind::Dynamic || p.kind == Kind::Kinematic) {
        // Mass 0 tells Bullet that forces cannot move the body. No motion state is passed; poses
        // go in through ApplyPose and come out through WriteBack.
        const float mass = p.kind == Kind::Dynamic ? rb->mass() : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            p.shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, p.shape.get(), inertia);
        info.m_restitution = 0.0f;
        p.object3d = std::make_unique<btRigidBody>(info);
    } else {
        p.object3d = std::make_unique<btCollisionObject>();
        p.object3d->setCollisionShape(p.shape.get());
    }
    btCollisionObject* o = p.object3d.get();
    // The Proxy lives on the heap, so this pointer stays valid when proxies_ grows or its entries
    // are swapped.
    o->setUserPointer(&p);
    int flags = o->getCollisionFlags();
    if (p.kind == Kind::Static) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else if (p.kind != Kind::Dynamic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (p.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    o->setCollisionFlags(flags);
    if (p.kind != Kind::Dynamic) {
        // Nothing but dynamic bodies may fall asleep: a sleeping trigger or kinematic shape reports nothing.
        o->forceActivationState(DISABLE_DEACTIVATION);
    }
    ApplyPose(p, pos, rot);
    if (p.kind == Kind::Kinematic) {
        // ApplyPose leaves this transform alone for kinematic bodies, so it is still at the
        // origin. Without setting it once, the first step would read the distance from the origin
        // as a huge velocity.
        o->setInterpolationWorldTransform(p.pose);
    }

    // These defaults serve controllers, kinematic bodies and solid followers. The trigger test
    // comes first because a trigger without a body has the Static kind and would otherwise land in
    // the static group.
    int group = kGroupKinematic;
    int mask = kMaskKinematic;
    if (p.trigger) {
        group = kGroupTrigger;
        mask = kMaskTrigger;
    } else if (p.kind == Kind::Static) {
        group = kGroupStatic;
        mask = kMaskStatic;
    } else if (p.kind == Kind::Dynamic) {
        group = kGroupDynamic;
        mask = kMaskDynamic;
    }
    if (btRigidBody* body = p.rigid()) {
        world_.addRigidBody(body, group, mask);
    } else {
        world_.addCollisionObject(o, group, mask);
    }

    p.moving = p.kind != Kind::Static;
    p.index = proxies_.size();
    proxies_.push_back(std::move(owned));
    if (p.moving) {
        AddMover(p);
    }
    c.proxy_ = &p;
    // The settings follow addRigidBody because that call gives a dynamic body the world's gravity,
    // which useGravity may have to switch off. ApplyBodySettings finds the body through proxy_, so
    // the link must be set before it. The stored velocity then resumes the motion saved by Remove.
    if (p.body != nullptr) {
        p.body->proxy_ = &p;
        ApplyBodySettings(*p.body);
        if (p.kind == Kind::Dynamic) {
            btRigidBody* body = p.rigid();
            body->setLinearVelocity(ToBt(p.body->velocity_));
            body->setAngularVelocity(ToBt(p.body->angularVelocity_));
        }
    }
}

void WorldImpl::Remove(Collider& c) {
    Proxy* p = c.proxy_;
    if (p == nullptr) {
        return;
    }
    // The velocity is copied out only from a dynamic body. One that turns kinematic while moving
    // at (3, 0, 0) therefore keeps that value and continues with it when it becomes dynamic again,
    // unless it was set in between.
    if (p->body != nullptr) {
        if (btRigidBody* body = p->rigid(); body != nullptr && p->kind == Kind::Dynamic) {
            p->body->velocity_ = FromBt(body->getLinearVelocity());
            p->body->angularVelocity_ = FromBt(body->getAngularVelocity());
        }
        p->body->proxy_ = nullptr;
    }
    if (btRigidBody* body = p->rigid()) {
        world_.removeRigidBody(body);
    } else {
        world_.removeCollisionObject(p->object3d.get());
    }
    const std::uint64_t id = p->id;
    // Forgetting the pairs means a removed collider causes no exit event. If it is added again
    // while still touching, as in Rebuild, the next step reports an enter. Touches hold raw Proxy
    // pointers, so they must go before the Proxy is deleted.
    std::erase_if(previous_, [id](const Pair& q) { return q.lo == id || q.hi == id; });
    std::erase_if(touches_, [p](const Touch& t) { return t.controller == p || t.other == p; });
    RemoveMover(*p);
    const std::size_t index = p->index;
    c.proxy_ = nullptr;
    // Only the owning pointers are swapped; the Proxy that moves into the gap needs its index
    // corrected. The pop then deletes the removed Proxy with its Bullet objects, so p must not be
    // used after it.
    if (index + 1 != proxies_.size()) {
        std::swap(proxies_[index], proxies_.back());
        proxies_[index]->index = index;
    }
    proxies_.pop_back();
}

void WorldImpl::Rebuild(Collider& c) {
    Remove(c);
    Add(c);
}

void WorldImpl::ShapeChanged(Collider& c) {
    Proxy* pp = c.proxy_;
    if (pp == nullptr) {
        return;
    }
    Proxy& p = *pp;
    Vec3 pos, scale;
    Quat rot;
    ReadPose(p, pos, rot, scale);
    p.scale = scale;
    c.Describe(p.desc, scale);
    // Remove deletes the Proxy, so p is dangling from here on. The collider can join again through
    // Add once its mesh has triangles.
    if (p.desc.type == ShapeType::Mesh && p.desc.indices->empty()) {
        Remove(c);
        return;
    }
    // The object keeps its place in the broadphase (and its contacts); only its shape is swapped.
    std::unique_ptr<btCollisionShape> oldShape = std::move(p.shape);
    // The old shapes stay in locals until the function returns, so the Bullet object never points
    // at a deleted shape while the new one is built.
    std::unique_ptr<btTriangleMesh> oldMesh = std::move(p.mesh);
    std::unique_ptr<btCapsuleShape> oldSweep = std::move(p.sweepShape);
    BuildShape(p);
    btCollisionObject* o = p.object3d.get();
    o->setCollisionShape(p.shape.get());
    if (btRigidBody* body = p.rigid(); body != nullptr && p.kind == Kind::Dynamic) {
        btVector3 inertia(0, 0, 0);
        const float mass = p.body->mass();
        p.shape->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        body->updateInertiaTensor();
    }
    // The cached collision algorithms of these pairs were chosen for the old shape, so they are
    // dropped and made afresh in the next step. previous_ is not touched: a contact that is still
    // found then raises no event.
    if (o->getBroadphaseHandle() != nullptr) {
        world_.getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher_);
    }
    ApplyPose(p, pos, rot);
}

void WorldImpl::RefreshBody(GameObject& root) {
    std::vector<Collider*> colliders;
    root.GetComponentsInChildren<Collider>(colliders);
    std::vector<Ref<Collider>> refs(colliders.begin(), colliders.end());
    // The references are there so that a collider destroyed during the loop reads as null. A
    // collider that is already the body's shape keeps that role, because rb->proxy_ is cleared
    // only when its own turn comes.
    for (auto& r : refs) {
        if (Collider* c = r.Get()) {
            Rebuild(*c);
        }
    }
}

// Copies the settings of a Rigidbody to its Bullet body; without a proxy nothing happens, and Add
// calls this again on joining. A kinematic body takes only the friction. A drag of 2 becomes a
// damping of 1 - exp(-2), about 0.86, so the speed falls by the factor exp(-2 * dt) per step
// whatever dt is.
void WorldImpl::ApplyBodySettings(Rigidbody& rb) {
    Proxy* p = rb.proxy_;
    if (p == nullptr) {
        return;
    }
    btRigidBody* body = p->rigid();
    if (body == nullptr) {
        return;
    }
    body->setFriction(rb.friction());
    if (p->kind != Kind::Dynamic) {
        return;
    }
    btVector3 inertia(0, 0, 0);
    p->shape->calculateLocalInertia(rb.mass(), inertia);
    body->setMassProps(rb.mass(), inertia);
    body->updateInertiaTensor();
    // Bullet keeps (1 - damping) of the velocity per second; our drag is a decay rate per second.
    body->setDamping(1.0f - std::exp(-rb.drag()), 1.0f - std::exp(-rb.angularDrag()));
    int bodyFlags = body->getFlags();
    // The flag is needed besides the zero vector: without it, a later gravity change on the world
    // would give this body gravity again.
    if (rb.useGravity()) {
        body->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(world_.getGravity());
    } else {
        body->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints k = rb.constraints();
    body->setLinearFactor(btVector3(Has(k, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                    Has(k, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                    Has(k, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    body->setAngularFactor(btVector3(Has(k, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                     Has(k, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                     Has(k, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    // A sleeping body is not simulated, so new gravity or freed axes would show no effect until
    // something woke it.
    body->activate(true);
}

// ---- stepping ---------------------------------------------------------------------------------------------

bool WorldImpl::SyncProxy(Proxy& p) {
    Vec3 pos, scale;
    Quat rot;
    ReadPose(p, pos, rot, scale);
    bool changed = false;
    if (ScaleChanged(scale, p.scale)) {
        ShapeChanged(*p.collider);
        return true;
    }
    if (!SameVec(pos, p.objPos) || !SameQuat(rot, p.objRot)) {
        ApplyPose(p, pos, rot);
        changed = true;
    }
    return changed;
}

void WorldImpl::SyncMovers() {
    // Queries come in bursts (a frame's sight tests, a bot weighing its ways): between two of them with no
    // transform touched anywhere, the moving shapes are where they were.
    const std::uint64_t changes = Transform::changeCount();
    // The count is taken before the loop, so a transform that changes during it makes the next
    // call walk the movers again.
    if (changes == moversSyncedAt_) {
        return;
    }
    for (std::size_t i = 0; i < movers_.size(); ++i) {
        SyncProxy(*movers_[i]);
    }
    moversSyncedAt_ = changes;
}

// Keeps one entry per controller and other shape; repeated bumps refresh its step and contact
// data. The normal must point from the other shape to the controller, as CollectContacts passes it
// on in that sense.
void WorldImpl::NoteTouch(Proxy& controller, Proxy& other, const Vec3& point, const Vec3& normal) {
    for (Touch& t : touches_) {
        if (t.controller == &controller && t.other == &other) {
            t.point = point;
            t.normal = normal;
            t.lastStep = stepCount_;
            return;
        }
    }
    touches_.push_back({&controller, &other, point, normal, stepCount_});
}

void WorldImpl::Step(float dt) {
    ++stepCount_;
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        Proxy& p = *proxies_[i];
        // A static collider placed right after it was made stays static; one moved later is a moving shape.
        if (SyncProxy(p) && !p.moving && p.steps > 0) {
            p.moving = true;
            AddMover(p);
        }
    }
    // With zero substeps Bullet advances by exactly dt in one go, without collecting leftover time
    // or interpolating poses.
    world_.stepSimulation(dt, 0, dt);
    // Step only asks whether this count is above zero; the cap keeps it from overflowing.
    for (auto& p : proxies_) {
        if (p->steps < 1000000) {
            ++p->steps;
        }
    }
    WriteBack();
    CollectContacts();
    Deliver();
}

// Sleeping bodies are skipped, as their pose has not changed. Taking the rotated centre off undoes
// the offset from ApplyPose: an origin of (4, 0, 0) with a rotated centre of (-1, 0, 0) puts the
// object at (5, 0, 0).
void WorldImpl::WriteBack() {
    for (Proxy* p : movers_) {
        if (p->kind != Kind::Dynamic || !p->object3d->isActive()) {
            continue;
        }
        const btTransform& wt = p->object3d->getWorldTransform();
        const Quat rot = glm::normalize(FromBt(wt.getRotation()));
        const Vec3 pos = FromBt(wt.getOrigin()) - rot * p->desc.center;
        Transform& t = p->object->transform();
        t.SetRotation(rot);
        t.SetPosition(pos);
        // Keep what the transform reads back, so the next sync does not take rounding for a teleport.
        p->objPos = t.position();
        p->objRot = t.rotation();
        p->pose = wt;
    }
}

void WorldImpl::CollectContacts() {
    current_.clear();
    // Stores a pair with the lower id first, so it has one key whichever order Bullet reports. The
    // normal is flipped along with the order and so points from b to a: ids 7 and 3 with normal
    // (0, 1, 0) are stored as 3, 7 and (0, -1, 0).
    auto addPair = [this](const Proxy& x, const Proxy& y, bool trigger, const Vec3& point,
                          const Vec3& normalYtoX) {
        Pair q;
        q.trigger = trigger;
        q.point = point;
        if (x.id < y.id) {
            q.lo = x.id;
            q.hi = y.id;
            q.a = Ref<Collider>(x.collider);
            q.b = Ref<Collider>(y.collider);
            q.normal = normalYtoX;
        } else {
            q.lo = y.id;
            q.hi = x.id;
            q.a = Ref<Collider>(y.collider);
            q.b = Ref<Collider>(x.collider);
            q.normal = -normalYtoX;
        }
        current_.push_back(q);
    };

    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) {
            continue;
        }
        const Proxy* a = ProxyOf(m->getBody0());
        const Proxy* b = ProxyOf(m->getBody1());
        if (a == nullptr || b == nullptr || a == b) {
            continue;
        }
        const bool trigger = a->trigger || b->trigger;
        // Solids need a dynamic body on one side to report through manifolds. Bumps of a
        // controller come in through touches_ below.
        if (!trigger && !a->isDynamicBody() && !b->isDynamicBody()) {
            continue;
        }
        // A trigger needs a real overlap; solids count as touching a little before.
        float best = trigger ? 1e-6f : kTouchDistance;
        int found = -1;
        // Picks the deepest point below the limit; overlap has a negative distance. For solids
        // with 0.004, -0.002 and 0.02, the second is taken.
        for (int j = 0; j < n; ++j) {
            const float d = m->getContactPoint(j).getDistance();
            if (d < best) {
                best = d;
                found = j;
            }
        }
        if (found < 0) {
            continue;
        }
        const btManifoldPoint& pt = m->getContactPoint(found);
        // Halfway between the two surfaces: the point is on both when they touch, and fair when they overlap.
        const Vec3 point = 0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
        addPair(*a, *b, trigger, point, FromBt(pt.m_normalWorldOnB));
    }
    // A bump noted at step 100 counts through step 105 and is dropped at 106. The last entry fills
    // the gap, so k does not advance after a removal.
    for (std::size_t k = 0; k < touches_.size();) {
        const Touch& t = touches_[k];
        if (stepCount_ - t.lastStep > kTouchLingerSteps) {
            touches_[k] = touches_.back();
            touches_.pop_back();
            continue;
        }
        addPair(*t.controller, *t.other, false, t.point, t.normal);
        ++k;
    }

    auto less = [](const Pair& x, const Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; };
    auto same = [](const Pair& x, const Pair& y) { return x.lo == y.lo && x.hi == y.hi; };
    // The merge below needs both lists sorted by the same key and free of duplicates. A pair can
    // be found by a manifold and a touch at once, or by several manifolds; which copy survives is
    // not fixed.
    std::sort(current_.begin(), current_.end(), less);
    current_.erase(std::unique(current_.begin(), current_.end(), same), current_.end());

    events_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    // Walks both lists together: a pair only in the current one is an enter, only in the previous
    // one an exit, and in both no event. Previous (1,2), (3,4) and current (1,2), (2,5) give enter
    // (2,5), then exit (3,4).
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && less(current_[i], previous_[j]))) {
            events_.push_back({current_[i++], true});
        } else if (i == current_.size() || less(previous_[j], current_[i])) {
            events_.push_back({previous_[j++], false});
        } else {
            ++i;
            ++j;
        }
    }
    previous_.swap(current_);
}

void WorldImpl::Deliver() {
    // Callbacks may add or remove colliders, but nothing they do touches events_ until the next step.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const ContactEvent ev = events_[i];
        Collider* a = ev.pair.a.Get();
        Collider* b = ev.pair.b.Get();
        // An earlier callback of this step may have destroyed a collider or taken it out of the
        // world; its remaining events are dropped.
        if (a == nullptr || b == nullptr || !a->inWorld() || !b->inWorld()) {
            continue;
        }
        if (ev.pair.trigger) {
            auto deliver = [&ev](Collider& self, Collider& other) {
                NotifyListeners(self.gameObject(), other, [&](ContactListener& l) {
                    if (ev.enter) {
                        l.OnTriggerEnter(other);
                    } else {
                        l.OnTriggerExit(other);
                    }
                });
            };
            deliver(*a, *b);
            // The first side's listeners may have destroyed either collider. If one was only
            // disabled, the second side is still told.
            if (a->IsAlive() && b->IsAlive()) {
                deliver(*b, *a);
            }
            continue;
        }
        auto deliver = [&ev](Collider& self, Collider& other, const Vec3& normal) {
            Collision col;
            col.collider = Ref<Collider>(&other);
            col.rigidbody = Ref<Rigidbody>(other.attachedRigidbody());
            col.point = ev.pair.point;
            col.normal = normal;
            NotifyListeners(self.gameObject(), other, [&](ContactListener& l) {
                if (ev.enter) {
                    l.OnCollisionEnter(col);
                } else {
                    l.OnCollisionExit(col);
                }
            });
        };
        // The stored normal points from b to a, so a gets it as it is and b gets it reversed. Both
        // sides thus see a normal pointing from the other collider towards themselves.
        deliver(*a, *b, ev.pair.normal);
        if (a->IsAlive() && b->IsAlive()) {
            deliver(*b, *a, -ev.pair.normal);
        }
    }
}

}  // namespace physics_detail
}  // namespace engine
