/*
 * Holds a body's settings and velocity and passes them to Bullet while the body has a proxy. The
 * stored members are what Add reads when a collider joins, so the setters work in or out of the
 * world. Settings go through ApplySettings to the live body, but turning kinematic, or being
 * enabled or disabled, changes what kind of object the colliders are and places them again. While
 * a rigid Bullet body exists, its velocity is the current one and velocity_ may lag behind.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/physics/PhysicsInternal.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

// One NaN or infinity given to the solver would spread into the pose and to bodies in contact, so
// vectors are checked before they are stored or applied.
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bullet's factors only scale forces and impulses; a velocity set directly must respect the frozen axes too.
Vec3 Free(const Vec3& v, RigidbodyConstraints k, RigidbodyConstraints fx, RigidbodyConstraints fy,
          RigidbodyConstraints fz) {
    return {Has(k, fx) ? 0.0f : v.x, Has(k, fy) ? 0.0f : v.y, Has(k, fz) ? 0.0f : v.z};
}
Vec3 FreeLinear(const Vec3& v, RigidbodyConstraints k) {
    return Free(v, k, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                RigidbodyConstraints::FreezePositionZ);
}
Vec3 FreeAngular(const Vec3& v, RigidbodyConstraints k) {
    return Free(v, k, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                RigidbodyConstraints::FreezeRotationZ);
}

}  // namespace

void Rigidbody::OnEnable() {
    Rebuild();
}

void Rigidbody::OnDisable() {
    Rebuild();
}

// The colliders that move with this body are placed again: they become its shape, or static without it.
void Rigidbody::Rebuild() {
    // No world means no collider is enabled yet; each one finds this body when it joins.
    if (auto* world = Engine::FindService<PhysicsWorld>()) {
        world->impl().RefreshBody(gameObject());
    }
}

// Without a proxy there is nothing to update: the value waits in its member until Add applies it.
void Rigidbody::ApplySettings() {
    if (proxy_ != nullptr) {
        Engine::GetService<PhysicsWorld>().impl().ApplyBodySettings(*this);
    }
}

// The kind of a proxy is fixed when it is added, so a live change needs a rebuild. On a disabled
// body only the flag is stored, and OnEnable rebuilds later.
void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) {
        return;
    }
    kinematic_ = kinematic;
    if (isActiveAndEnabled()) {
        Rebuild();
    }
}

// Zero must be refused: Bullet reads mass 0 as immovable, and AddForce divides by mass_.
void Rigidbody::SetMass(float kg) {
    if (!std::isfinite(kg) || kg <= 0.0f) {
        LogWarning("Rigidbody mass on '" + gameObject().name() +
            "' refused: must be a positive number of kilograms");
        return;
    }
    mass_ = kg;
    ApplySettings();
}

void Rigidbody::SetFriction(float friction) {
    if (!std::isfinite(friction) || friction < 0.0f) {
        LogWarning("Rigidbody friction on '" + gameObject().name() + "' refused: must be zero or more");
        return;
    }
    friction_ = friction;
    ApplySettings();
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        LogWarning("Rigidbody drag on '" + gameObject().name() + "' refused: must be zero or more");
        return;
    }
    drag_ = drag;
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        LogWarning("Rigidbody angular drag on '" + gameObject().name() + "' refused: must be zero or more");
        return;
    }
    angularDrag_ = drag;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    ApplySettings();
}

// The current velocity is read before it is filtered, since the stored one may be old. Freezing y
// turns (3, -2, 0) into (3, 0, 0). It must then be written to Bullet, because the new factors only
// stop further forces and would let the old motion run on.
void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    velocity_ = FreeLinear(velocity(), constraints_);
    angularVelocity_ = FreeAngular(angularVelocity(), constraints_);
    ApplySettings();
    if (proxy_ != nullptr && proxy_->kind == physics_detail::Kind::Dynamic) {
        proxy_->rigid()->setLinearVelocity(physics_detail::ToBt(velocity_));
        proxy_->rigid()->setAngularVelocity(physics_detail::ToBt(angularVelocity_));
    }
}

// Only the rotation bits are set or cleared, so frozen position axes stay frozen.
void Rigidbody::SetFreezeRotation(bool freeze) {
    const auto bits = static_cast<std::uint32_t>(constraints_);
    const auto rot = static_cast<std::uint32_t>(RigidbodyConstraints::FreezeRotation);
    SetConstraints(static_cast<RigidbodyConstraints>(freeze ? (bits | rot) : (bits & ~rot)));
}

// A kinematic body has a Bullet body too, so this returns the velocity Bullet derived from its
// movement and not the stored one.
Vec3 Rigidbody::velocity() const {
    if (proxy_ != nullptr) {
        if (btRigidBody* body = proxy_->rigid()) {
            return physics_detail::FromBt(body->getLinearVelocity());
        }
    }
    return velocity_;
}

// On a kinematic body, or outside the world, the value is only stored; Add hands it to Bullet when
// the body becomes dynamic.
void Rigidbody::SetVelocity(const Vec3& v) {
    if (!Finite(v)) {
        LogWarning("Rigidbody velocity on '" + gameObject().name() + "' refused: not a finite vector");
        return;
    }
    velocity_ = FreeLinear(v, constraints_);
    if (proxy_ != nullptr && proxy_->kind == physics_detail::Kind::Dynamic) {
        btRigidBody* body = proxy_->rigid();
        body->setLinearVelocity(physics_detail::ToBt(velocity_));
        body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (proxy_ != nullptr) {
        if (btRigidBody* body = proxy_->rigid()) {
            return physics_detail::FromBt(body->getAngularVelocity());
        }
    }
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!Finite(w)) {
        LogWarning("Rigidbody angular velocity on '" + gameObject().name() + "' refused: not a finite vector");
        return;
    }
    angularVelocity_ = FreeAngular(w, constraints_);
    if (proxy_ != nullptr && proxy_->kind == physics_detail::Kind::Dynamic) {
        btRigidBody* body = proxy_->rigid();
        body->setAngularVelocity(physics_detail::ToBt(angularVelocity_));
        body->activate(true);
    }
}

// Force and Acceleration act over the next step, Impulse and VelocityChange at once. For 2 kg, a
// value of 10 and a step of 0.02 s without drag, Force adds 0.1 to the speed, Acceleration 0.2,
// Impulse 5 and VelocityChange 10. Kinematic bodies ignore all four.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        LogWarning("Rigidbody force on '" + gameObject().name() + "' refused: not a finite vector");
        return;
    }
    if (kinematic_) {
        return;
    }
    if (proxy_ == nullptr || proxy_->kind != physics_detail::Kind::Dynamic) {
        // Out of the world only the instant kinds can be kept, as a velocity for when it returns.
        if (mode == ForceMode::Impulse) {
            velocity_ += force / mass_;
        } else if (mode == ForceMode::VelocityChange) {
            velocity_ += force;
        }
        return;
    }
    btRigidBody* body = proxy_->rigid();
    const btVector3 f = physics_detail::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying by it first makes the result independent
            // of mass.
            body->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body->applyCentralImpulse(f * mass_);
            break;
    }
    body->activate(true);
}

// A body that is kinematic or out of the world never counts as sleeping.
bool Rigidbody::IsSleeping() const {
    if (proxy_ == nullptr || proxy_->kind != physics_detail::Kind::Dynamic) {
        return false;
    }
    return !proxy_->object3d->isActive();
}

// A kinematic body is unaffected: Add disabled its deactivation, and Bullet's activate does not
// replace that state.
void Rigidbody::WakeUp() {
    if (proxy_ != nullptr) {
        proxy_->object3d->activate(true);
    }
}

}  // namespace engine
