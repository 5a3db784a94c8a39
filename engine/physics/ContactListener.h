#pragma once
// What a component implements to hear about contacts. The world finds listeners on an object by dynamic_cast,
// so a component opts in by also deriving from ContactListener:
//
//   class KeyKey : public engine::Component, public engine::ContactListener {
//       void OnTriggerEnter(engine::Collider& other) override;
//   };
//
// Trigger and collision callbacks run during the fixed step, after Bullet has stepped (never from inside
// it), on the components of BOTH objects, and only on components that are enabled on active objects. A
// callback may destroy or deactivate anything, its own object included; the remaining deliveries notice.
//
// Enter fires once when two colliders start to touch (a trigger: start to overlap) and again only after
// they have been apart for a step. When a collider leaves the world (disabled, its object deactivated or
// destroyed) its contacts end silently: no exit is sent, and the next contact after it returns is an enter.
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"

namespace engine {

class Collider;
class CharacterController;
class GameObject;
class Rigidbody;

// A solid contact as seen by one of the two objects.
struct Collision {
    Ref<Collider> collider;    // the other collider
    Ref<Rigidbody> rigidbody;  // the other collider's body, when it has one
    Vec3 point{0.0f};          // world point of the contact
    Vec3 normal{0.0f};         // unit normal, pointing from the other collider towards this object

    GameObject* gameObject() const;  // the other collider's object, nullptr once it is gone
};

// A surface the character controller struck during Move, sent to the controller's own object only.
struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;    // what was struck
    Vec3 point{0.0f};          // world point of the contact
    Vec3 normal{0.0f};         // surface normal at the contact, pointing towards the controller
    Vec3 moveDirection{0.0f};  // unit direction of the Move that struck it
    float moveLength = 0.0f;   // world units the Move asked for

    GameObject* gameObject() const;  // the struck collider's object
};

class ContactListener {
  public:
    virtual ~ContactListener() = default;
    // `other` is the collider on the other side; it is alive for the duration of the call.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

  protected:
    ContactListener() = default;
    ContactListener(const ContactListener&) = default;
    ContactListener& operator=(const ContactListener&) = default;
};

}  // namespace engine
