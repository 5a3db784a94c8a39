// Rigidbodies: simulated and kinematic bodies, their settings, and the world's life with the engine.
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Checks rigidbodies by building small scenes, stepping the engine and comparing transforms,
// velocities and ray hits with values worked out by hand. A collider without an enabled body stays
// static; adding or enabling a body lets it move, and the simulation then writes the placement
// back to the transform. Tests that need an exact amount of simulated time step by 0.02 directly,
// while the others run frames and look at the outcome. Setters are often checked before any step,
// which pins down what takes effect at once.
class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, DynamicBoxFallsRestsAndWritesItsPlacementBack) {
    Floor();
    GameObject* crate = Box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    auto* rb = crate->AddComponent<Rigidbody>();
    // The first wait must end while the crate is still dropping, as the speed check needs it in
    // motion; the longer one below lets it settle.
    Frames(45);
    EXPECT_LT(crate->transform().position().y, 3.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    Frames(200);
    // The position is the box's centre, so a unit cube at rest on the floor sits at half its
    // height.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
    // Rays find it where its transform says.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject(), crate);
    EXPECT_EQ(hit.rigidbody(), rb);
    // From y 5 down to the crate's top at 0.5 + 0.5 = 1 leaves 4.
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
}

TEST_F(BodyTest, OffsetCentreAndChildCollidersMoveWithTheBody) {
    Floor();
    GameObject* cart = GameObject::Create("Cart");
    cart->transform().SetPosition(Vec3(0, 2, 0));
    // The centre is raised by half the height, which puts the bottom face at the object's origin;
    // the cart therefore rests at y 0 and not 0.5.
    cart->AddComponent<BoxCollider>(Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    auto* rb = cart->AddComponent<Rigidbody>();
    // Keeps the cart upright, so the flag stays straight above it and under the ray cast down at x
    // 0, z 0.
    rb->SetFreezeRotation(true);
    GameObject* flag = GameObject::Create("Flag", &cart->transform());
    flag->transform().SetLocalPosition(Vec3(0, 2, 0));
    // The flag has no body of its own, so its sphere has to travel with the cart's body.
    flag->AddComponent<SphereCollider>(Vec3(0), 0.25f);
    Frames(240);
    // The box's bottom (origin) rests on the floor; the child sphere neither pushes the body nor lags behind.
    EXPECT_NEAR(cart->transform().position().y, 0.0f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject(), flag);
    // The sphere's top is at 2 + 0.25 = 2.25 once the cart rests at 0, so a flag left behind at
    // its starting height would be hit sooner.
    EXPECT_NEAR(hit.distance, 5.0f - 2.25f, 0.03f);
}

TEST_F(BodyTest, ConstraintsAndGravityAreHonoured) {
    GameObject* spinner = Box("Spinner", Vec3(0, 5, 0), Vec3(1, 1, 1));
    auto* rb = spinner->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
    // Both velocities include a part the constraints must cancel: the spin entirely, and the 3
    // along x. Only the 1 along z may show in the result.
    rb->SetAngularVelocity(Vec3(0, 5, 0));
    rb->SetVelocity(Vec3(3, 0, 1));
    Frames(45);
    const Vec3 p = spinner->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);
    EXPECT_GT(p.z, 0.4f);
    // A dot product of 1 with the identity quaternion means that the body has not turned.
    EXPECT_NEAR(glm::dot(spinner->transform().rotation(), Quat(1, 0, 0, 0)), 1.0f, 1e-5f);
}

TEST_F(BodyTest, DragSlowsABodyByItsRatePerSecond) {
    GameObject* puck = Box("Puck", Vec3(0, 5, 0), Vec3(1, 1, 1));
    auto* rb = puck->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(1.0f);
    rb->SetVelocity(Vec3(0, 0, 4));
    // Fifty steps of 0.02 make exactly one second, so a drag of 1 leaves 4 / e, about 1.47. Losing
    // a fiftieth at every step would give 4 × 0.98^50, about 1.46, which the tolerance also
    // admits.
    for (int i = 0; i < 50; ++i) {
        Engine::Step(0.02f);
    }
    EXPECT_NEAR(rb->velocity().z, 4.0f * std::exp(-1.0f), 0.05f);
}

TEST_F(BodyTest, ImpulsesAndForcesMoveDynamicBodiesOnly) {
    GameObject* crate = Box("Crate", Vec3(0, 5, 0), Vec3(1, 1, 1));
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetMass(2);
    rb->AddForce(Vec3(4, 0, 0), ForceMode::Impulse);
    // An impulse is divided by the mass, 4 / 2 = 2, and shows before any step. The velocity change
    // below ignores the mass and adds its full 1.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    rb->AddForce(Vec3(1, 0, 0), ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
    rb->AddForce(Vec3(0, 100, 0), ForceMode::Force);  // 50 m/s² for one step
    // A force acts over time, so it needs a step of known length: 50 × 0.02 = 1.
    Engine::Step(0.02f);
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4f);

    rb->SetKinematic(true);
    // The step above has moved the crate, so it is put back at a known place that the exact
    // comparison below can use.
    crate->transform().SetPosition(Vec3(0, 5, 0));
    rb->AddForce(Vec3(100, 0, 0), ForceMode::Impulse);
    Frames(5);
    EXPECT_EQ(crate->transform().position(), Vec3(0, 5, 0));
}

TEST_F(BodyTest, BodyAddedAfterItsColliderAndRemovedAgain) {
    Floor();
    GameObject* crate = Box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    Frames(10);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 3.0f);  // static so far
    auto* rb = crate->AddComponent<Rigidbody>();
    Frames(30);
    const float fallen = crate->transform().position().y;
    EXPECT_LT(fallen, 3.0f);
    // Disabling the body leaves the collider in place, so the crate must hang in the air at the
    // height it had reached.
    rb->SetEnabled(false);  // static again, where it is
    Frames(30);
    EXPECT_FLOAT_EQ(crate->transform().position().y, fallen);
    rb->SetEnabled(true);
    Frames(30);
    EXPECT_LT(crate->transform().position().y, fallen);
}

TEST_F(BodyTest, ASecondColliderCarriesTheBodyWhenTheFirstIsDisabled) {
    Floor();
    GameObject* crate = Box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    // Radius 0.5 gives the sphere the same lowest point as the box, so the resting height is 0.5
    // with either one.
    auto* second = crate->AddComponent<SphereCollider>(Vec3(0), 0.5f);
    crate->AddComponent<Rigidbody>();
    Frames(10);
    // Switched off after the body has begun to move, so the body must carry on with the remaining
    // collider instead of leaving the world with the first.
    crate->GetComponent<BoxCollider>()->SetEnabled(false);
    Frames(200);
    EXPECT_TRUE(second->inWorld());
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);  // fell and rests on the sphere
}

TEST_F(BodyTest, RejectsBadSettingsAndKeepsTheOldOnes) {
    GameObject* crate = Box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    auto* rb = crate->AddComponent<Rigidbody>();
    LogCapture log;
    // NaN compares false with everything, so a plain test for negative values would let it
    // through; each setter is tried with it.
    const float nan = std::nanf("");
    for (float bad : {0.0f, -1.0f, nan}) {
        rb->SetMass(bad);
    }
    for (float bad : {-0.1f, nan}) {
        rb->SetFriction(bad);
        rb->SetDrag(bad);
        rb->SetAngularDrag(bad);
    }
    rb->SetVelocity(Vec3(nan, 0, 0));
    rb->AddForce(Vec3(0, nan, 0));
    // Three masses, two values for each of three other settings, one velocity and one force: 3 + 6
    // + 2 = 11. The count is cumulative, so the two collider refusals below bring it to 13.
    EXPECT_EQ(log.Count("refused"), 11);
    EXPECT_EQ(rb->mass(), 1.0f);
    EXPECT_EQ(rb->friction(), 0.5f);
    EXPECT_EQ(rb->drag(), 0.0f);
    EXPECT_EQ(rb->angularDrag(), 0.05f);
    // No step has run, so gravity has added nothing and the velocity must still be exactly zero.
    EXPECT_EQ(rb->velocity(), Vec3(0));

    auto* box = crate->GetComponent<BoxCollider>();
    box->SetSize(Vec3(-1, 1, 1));
    box->SetCenter(Vec3(nan, 0, 0));
    EXPECT_EQ(log.Count("refused"), 13);
    EXPECT_EQ(box->size(), Vec3(1));
}

TEST_F(BodyTest, ResizingAColliderTakesEffectAtOnce) {
    GameObject* crate = Box("Crate", Vec3(0, 0, 5), Vec3(1, 1, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    crate->GetComponent<BoxCollider>()->SetSize(Vec3(1, 1, 3));
    // No frame separates the resize from this ray. The near face moves from 5 - 0.5 to 5 - 1.5,
    // hence 3.5.
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
    crate->transform().SetLocalScale(Vec3(1, 1, 2));  // noticed by the next step
    Frames(3);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    // Scale multiplies the collider's size: 3 × 2 = 6 deep, so the near face is at 5 - 3 = 2.
    EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
}

TEST_F(BodyTest, ResetTearsTheWorldDownAndHandlesReadAsAbsent) {
    Floor();
    GameObject* crate = Box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    crate->AddComponent<Rigidbody>();
    CharacterController* cc = Controller(Vec3(3, 0.1f, 0));
    crate->AddComponent<Recorder>();
    Frames(30);
    // Taken before the reset, together with the ray hit, to show that handles held outside the
    // engine turn empty instead of dangling.
    Ref<CharacterController> ref(cc);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), hit));
    ASSERT_EQ(hit.collider.Get(), cc);
    Engine::Reset();
    EXPECT_EQ(Engine::FindService<PhysicsWorld>(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_EQ(hit.gameObject(), nullptr);
    // The whole registry must be empty, so an object kept alive by a leftover reference would show
    // up here.
    EXPECT_EQ(Registry::LiveCount(), 0u);
    EXPECT_FALSE(Physics::Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0)));
}

TEST_F(BodyTest, SceneWithBodiesSurvivesBeingDestroyedInAnyOrder) {
    Floor();
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 6; ++i) {
        // Crates are 0.3 apart sideways and one unit wide, so they fall onto each other and are
        // touching when some are removed.
        GameObject* crate =
            Box("Crate", Vec3(static_cast<float>(i) * 0.3f, 1.0f + static_cast<float>(i), 0), Vec3(1, 1, 1));
        crate->AddComponent<Rigidbody>();
        if (i % 2 == 0) {
            crate->AddComponent<SphereCollider>(Vec3(0, 1, 0), 0.3f)->SetTrigger(true);
        }
        objects.emplace_back(crate);
    }
    Frames(60);
    // Three ways out of the world in one scene: an ordinary destroy, an immediate one, and
    // deactivation, which keeps the object but takes its collider out.
    Destroy(objects[3].Get());
    DestroyImmediate(objects[0].Get());
    objects[5]->SetActive(false);
    Frames(60);
    EXPECT_FALSE(objects[3]);
    // The floor, crates 1, 2 and 4, and the triggers of crates 2 and 4.
    EXPECT_EQ(Engine::GetService<PhysicsWorld>().colliderCount(), 6u);
}

}  // namespace
}  // namespace physics_test
