#pragma once
// Small scenes for the physics tests: a floor, boxes, controllers and listeners that count what they hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"

namespace physics_test {

using namespace engine;

// Records every contact callback its object receives.
class Recorder : public Component, public ContactListener {
  public:
    void OnTriggerEnter(Collider& other) override {
        triggerEnters.push_back(Ref<GameObject>(&other.gameObject()));
    }
    void OnTriggerExit(Collider& other) override {
        triggerExits.push_back(Ref<GameObject>(&other.gameObject()));
    }
    void OnCollisionEnter(const Collision& c) override {
        collisionEnters.push_back(Ref<GameObject>(c.gameObject()));
        lastCollision = c;
    }
    void OnCollisionExit(const Collision& c) override {
        collisionExits.push_back(Ref<GameObject>(c.gameObject()));
    }
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        controllerHits.push_back(Ref<GameObject>(hit.gameObject()));
    }
    int CountEnters(const GameObject* o) const { return Count(triggerEnters, o); }
    int CountExits(const GameObject* o) const { return Count(triggerExits, o); }

    std::vector<Ref<GameObject>> triggerEnters, triggerExits, collisionEnters, collisionExits, controllerHits;
    Collision lastCollision;

  private:
    static int Count(const std::vector<Ref<GameObject>>& v, const GameObject* o) {
        int n = 0;
        for (const auto& r : v) {
            n += r.Get() == o ? 1 : 0;
        }
        return n;
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Layers::ResetNames();
    }
    void TearDown() override {
        Engine::Reset();
        Layers::ResetNames();
    }

    // A static box with its centre at `center`, rotated by Euler degrees.
    static GameObject* Box(const std::string& name, const Vec3& center, const Vec3& size,
                           const Vec3& euler = Vec3(0.0f)) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(center);
        o->transform().SetEulerAngles(euler);
        o->AddComponent<BoxCollider>(Vec3(0.0f), size);
        return o;
    }
    // A floor whose top face is y = 0.
    static GameObject* Floor() { return Box("Floor", Vec3(0, -0.5f, 0), Vec3(60, 1, 60)); }

    // A hider-sized controller standing with its feet at `feet` (capsule from 0 to 2 above the object).
    static CharacterController* Controller(const Vec3& feet, const std::string& name = "Hider") {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(feet);
        auto* cc = o->AddComponent<CharacterController>();
        cc->SetCenter(Vec3(0, 1, 0));
        return cc;
    }
    // Walks like the hider does: the wanted horizontal velocity, and a pull down while airborne.
    static void Walk(CharacterController* cc, const Vec3& velocity, float seconds, float fps) {
        const float dt = 1.0f / fps;
        const int frames = static_cast<int>(seconds * fps + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Engine::Step(dt);
            Vec3 motion = velocity * dt;
            motion.y = cc->isGrounded() ? 0.0f : -5.0f * dt;
            cc->Move(motion);
        }
    }
    // Lets a controller settle onto whatever is below it.
    static void Settle(CharacterController* cc) {
        for (int i = 0; i < 10; ++i) {
            cc->Move(Vec3(0, -0.1f, 0));
        }
    }
    static void Frames(int n, float dt = 1.0f / 90.0f) {
        for (int i = 0; i < n; ++i) {
            Engine::Step(dt);
        }
    }
};

}  // namespace physics_test
