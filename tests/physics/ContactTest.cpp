// Trigger and collision callbacks: who hears them, how often, and what a callback may do.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class ContactTest : public PhysicsTest {
  protected:
    static GameObject* Trigger(const std::string& name, const Vec3& center, const Vec3& size) {
        GameObject* o = Box(name, center, size);
        o->GetComponent<BoxCollider>()->SetTrigger(true);
        return o;
    }
    // A seeker as the navigation moves it: a kinematic body with a capsule, placed by its transform.
    static GameObject* Seeker(const Vec3& feet) {
        GameObject* o = GameObject::Create("Seeker");
        o->SetTag("Enemy");
        o->transform().SetPosition(feet);
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        o->AddComponent<CapsuleCollider>(Vec3(0, 1, 0), 0.4f, 2.0f);
        return o;
    }
};

TEST_F(ContactTest, TriggerEnterFiresOnceOnEntryAndAgainOnlyAfterExit) {
    Floor();
    GameObject* key = Trigger("Key", Vec3(0, 1, 3), Vec3(1, 2, 1));
    auto* keyEars = key->AddComponent<Recorder>();
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    auto* hiderEars = cc->gameObject().AddComponent<Recorder>();
    Settle(cc);
    GameObject* hider = &cc->gameObject();

    Walk(cc, Vec3(0, 0, 2), 1.5f, 90);  // z = 3: well inside
    EXPECT_EQ(keyEars->CountEnters(hider), 1);
    EXPECT_EQ(keyEars->CountExits(hider), 0);
    Walk(cc, Vec3(0, 0, 0), 1.0f, 90);  // standing inside enters nothing more
    EXPECT_EQ(keyEars->CountEnters(hider), 1);
    Walk(cc, Vec3(0, 0, 2), 1.5f, 90);  // out the far side
    EXPECT_EQ(keyEars->CountExits(hider), 1);
    Walk(cc, Vec3(0, 0, -2), 3.0f, 90);  // back through
    EXPECT_EQ(keyEars->CountEnters(hider), 2);
    EXPECT_EQ(keyEars->CountExits(hider), 2);
    // The hider's side hears the same story about the key.
    EXPECT_EQ(hiderEars->CountEnters(key), 2);
    EXPECT_EQ(hiderEars->CountExits(key), 2);
    EXPECT_TRUE(hiderEars->collisionEnters.empty());
}

TEST_F(ContactTest, KinematicSeekerMovedByItsTransformIsReportedWithItsOwnObject) {
    Floor();
    GameObject* gold = Trigger("Gold", Vec3(0, 0.5f, 2), Vec3(0.5f, 0.5f, 0.5f));
    auto* goldEars = gold->AddComponent<Recorder>();
    GameObject* seeker = Seeker(Vec3(0, 0, -1));
    auto* seekerEars = seeker->AddComponent<Recorder>();
    // One frame per fixed step, so the step sees the speed exactly; z from -1 to 3.5, through the pick-up.
    for (int i = 0; i < 150; ++i) {
        seeker->transform().Translate(Vec3(0, 0, 1.5f * 0.02f));
        Engine::Step(0.02f);
    }
    ASSERT_EQ(goldEars->triggerEnters.size(), 1u);
    EXPECT_EQ(goldEars->triggerExits.size(), 1u);
    EXPECT_EQ(goldEars->triggerEnters[0].Get(), seeker);
    EXPECT_TRUE(goldEars->triggerEnters[0]->CompareTag("Enemy"));
    EXPECT_EQ(seekerEars->CountEnters(gold), 1);
    // A kinematic body is reported moving at the speed its transform moved.
    EXPECT_NEAR(seeker->GetComponent<Rigidbody>()->velocity().z, 1.5f, 0.01f);
}

TEST_F(ContactTest, StaticCollidersOverlappingATriggerReportNothing) {
    Floor();
    GameObject* zone = Trigger("Zone", Vec3(0, 0.5f, 0), Vec3(4, 2, 4));  // overlaps the floor and a wall
    Box("Wall", Vec3(0, 1, 0), Vec3(0.2f, 2, 4));
    auto* ears = zone->AddComponent<Recorder>();
    Frames(10);
    EXPECT_TRUE(ears->triggerEnters.empty());
    EXPECT_TRUE(ears->collisionEnters.empty());
}

TEST_F(ContactTest, DynamicBoxLandingReportsOneCollisionToBothWithNormalsFacingEachSide) {
    GameObject* floor = Floor();
    auto* floorEars = floor->AddComponent<Recorder>();
    GameObject* crate = Box("Crate", Vec3(0, 0.6f, 0), Vec3(1, 1, 1));
    crate->AddComponent<Rigidbody>();
    auto* crateEars = crate->AddComponent<Recorder>();
    Frames(120);
    ASSERT_EQ(crateEars->collisionEnters.size(), 1u);
    EXPECT_EQ(crateEars->collisionEnters[0].Get(), floor);
    ASSERT_EQ(floorEars->collisionEnters.size(), 1u);
    EXPECT_EQ(floorEars->collisionEnters[0].Get(), crate);
    EXPECT_GT(crateEars->lastCollision.normal.y, 0.9f);  // from the floor towards the crate
    EXPECT_LT(floorEars->lastCollision.normal.y, -0.9f);
    EXPECT_NEAR(crateEars->lastCollision.point.y, 0.0f, 0.02f);
    EXPECT_FALSE(crateEars->lastCollision.rigidbody);  // the floor has no body
}

// Destroys the other object and itself on the first trigger it hears.
class Destroyer : public Component, public ContactListener {
  public:
    void OnTriggerEnter(Collider& other) override {
        ++heard;
        DestroyImmediate(&other.gameObject());
        DestroyImmediate(&gameObject());
    }
    int heard = 0;
};

TEST_F(ContactTest, CallbacksMayDestroyBothSidesMidDelivery) {
    Floor();
    GameObject* a = Trigger("TrapA", Vec3(0, 1, 0), Vec3(2, 2, 2));
    GameObject* b = Trigger("TrapB", Vec3(0, 1, 0.5f), Vec3(2, 2, 2));
    auto* da = a->AddComponent<Destroyer>();
    auto* db = b->AddComponent<Destroyer>();
    Ref<Destroyer> ra(da), rb(db);
    GameObject* seeker = Seeker(Vec3(0, 0, 0.2f));
    auto* ears = seeker->AddComponent<Recorder>();
    Ref<GameObject> rs(seeker);
    Ref<Recorder> re(ears);
    Frames(3);
    // The first trap destroyed the seeker and itself; nobody else heard anything afterwards, and the second
    // trap is untouched.
    EXPECT_FALSE(rs);
    EXPECT_FALSE(re);
    EXPECT_EQ(static_cast<int>(!ra) + static_cast<int>(!rb), 1);
    Destroyer* survivor = ra ? ra.Get() : rb.Get();
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(survivor->heard, 0);
    EXPECT_EQ(Engine::GetService<PhysicsWorld>().colliderCount(), 2u);  // floor and the surviving trap
    Frames(3);
}

TEST_F(ContactTest, DisabledColliderLeavesSilentlyAndEntersAfreshWhenBack) {
    Floor();
    GameObject* zone = Trigger("Zone", Vec3(0, 1, 0), Vec3(3, 2, 3));
    auto* ears = zone->AddComponent<Recorder>();
    GameObject* seeker = Seeker(Vec3(0, 0, 0));
    Frames(3);
    ASSERT_EQ(ears->CountEnters(seeker), 1);
    auto& world = Engine::GetService<PhysicsWorld>();
    const std::size_t before = world.colliderCount();

    zone->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(world.colliderCount(), before - 1);
    Frames(3);
    EXPECT_EQ(ears->CountExits(seeker), 0);
    zone->GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(3);
    EXPECT_EQ(ears->CountEnters(seeker), 2);

    seeker->SetActive(false);
    EXPECT_EQ(world.colliderCount(), before - 1);
    Frames(3);
    seeker->SetActive(true);
    Frames(3);
    EXPECT_EQ(ears->CountEnters(seeker), 3);
    EXPECT_EQ(ears->CountExits(seeker), 0);
}

TEST_F(ContactTest, OnlyEnabledComponentsHearContacts) {
    Floor();
    GameObject* zone = Trigger("Zone", Vec3(0, 1, 0), Vec3(3, 2, 3));
    auto* deaf = zone->AddComponent<Recorder>();
    deaf->SetEnabled(false);
    auto* ears = zone->AddComponent<Recorder>();
    Seeker(Vec3(0, 0, 0));
    Frames(3);
    EXPECT_EQ(ears->triggerEnters.size(), 1u);
    EXPECT_TRUE(deaf->triggerEnters.empty());
}

TEST_F(ContactTest, NothingHappensWhileTimeIsFrozen) {
    Floor();
    GameObject* crate = Box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    crate->AddComponent<Rigidbody>();
    GameObject* zone = Trigger("Zone", Vec3(5, 1, 0), Vec3(2, 2, 2));
    auto* ears = zone->AddComponent<Recorder>();
    GameObject* seeker = Seeker(Vec3(0, 0, -5));
    Time::SetTimeScale(0);
    seeker->transform().SetPosition(Vec3(5, 0, 0));
    Frames(30);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 3.0f);
    EXPECT_TRUE(ears->triggerEnters.empty());
    Time::SetTimeScale(1);
    Frames(3);
    EXPECT_EQ(ears->triggerEnters.size(), 1u);
    EXPECT_LT(crate->transform().position().y, 3.0f);
}

}  // namespace
}  // namespace physics_test
