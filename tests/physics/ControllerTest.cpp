// The character controller: sweeping, sliding, steps, slopes, ground, pushing, teleports.
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Drives a character controller through small scenes of boxes and checks where it ends up, which
// flags its moves give and which contacts are heard. A typical test lays a floor, settles the
// controller on it until it rests one skin (0.08) above, then walks it frame by frame. In those
// frames the engine steps first and the move follows. The parameterised fixtures derive from this
// class, so they share the ramp builder and the scene helpers of the base. Expected positions
// follow from the capsule radius of 0.5, the skin and the faces of the boxes.
class ControllerTest : public PhysicsTest {
  protected:
    // A long plank whose top face rises at `degrees` towards +z, meeting the floor (y = 0) at z = z0.
    static GameObject* Ramp(float degrees, float z0) {
        const float a = glm::radians(degrees);
        const Vec3 along(0.0f, std::sin(a), std::cos(a));  // up the slope
        const Vec3 up(0.0f, std::cos(a), -std::sin(a));    // the top face's normal
        const float halfLength = 5.0f;
        const float halfThick = 0.1f;
        // Works back from the foot of the top face: half the length up the slope, then half the
        // thickness down through the plank. For 30° and z0 = 1 the centre is y = 2.5 - 0.087 =
        // 2.413 and z = 1 + 4.330 + 0.05 = 5.380, which puts the lower edge of the top face at y =
        // 0, z = 1.
        const Vec3 center = Vec3(0.0f, 0.0f, z0) + along * halfLength - up * halfThick;
        // The turn about x must be negative to lift the +z end and agree with `along`; a positive
        // one would sink that end below the floor.
        return Box("Ramp", center, Vec3(6.0f, 2.0f * halfThick, 2.0f * halfLength),
                   Vec3(-degrees, 0.0f, 0.0f));
    }
};

TEST_F(ControllerTest, SlidesAlongAWallAt45DegreesWithoutEnteringIt) {
    Floor();
    GameObject* wall = Box("Wall", Vec3(0, 1.5f, 0), Vec3(0.2f, 3, 30), Vec3(0, 45, 0));
    CharacterController* cc = Controller(Vec3(0, 0.1f, -3));
    Settle(cc);
    const Vec3 n = wall->transform().rotation() * axis::Right;  // the wall's face normal
    const Vec3 c = wall->transform().position();
    // Records which side of the wall the controller starts on, so that the distances below are
    // positive there and turn negative if the wall is crossed. Here the start gives 3 · 0.7071 =
    // 2.12 along n, so side is +1.
    const float side = glm::dot(cc->transform().position() - c, n) > 0 ? 1.0f : -1.0f;
    bool touched = false;
    float closest = 1e9f;
    const float dt = 1.0f / 90.0f;
    for (int i = 0; i < 180; ++i) {
        Engine::Step(dt);
        const CollisionFlags f = cc->Move(Vec3(0, 0, 5) * dt);
        touched = touched || Has(f, CollisionFlags::Sides);
        // Sampled after each move, so a brief dip into the wall fails the test even if the capsule
        // is pushed out again later.
        closest = std::min(closest, side * glm::dot(cc->transform().position() - c, n));
    }
    EXPECT_TRUE(touched);
    // The capsule's axis never comes nearer the wall's mid-plane than half the wall plus the radius.
    EXPECT_GE(closest, 0.1f + 0.5f - 1e-3f);
    const Vec3 p = cc->transform().position();
    // Sliding along a 45° wall turns the push along +z into motion along the wall, +x as much as +z, at
    // cos 45° of the speed for the 1.6 s after the wall is reached; it rides the wall a skin away.
    EXPECT_NEAR(p.x - p.z, (0.1f + 0.5f + 0.08f) / 0.7071f, 0.02f);
    // The approach ends when x - z has shrunk from 3 to 0.96, which takes 2.04 units or 0.41 s.
    // The remaining 1.59 s at 5 · 0.7071 along the wall, times 0.7071 for the x part, give x ≈
    // 3.98.
    EXPECT_NEAR(p.x, 0.7071f * 5.0f * 0.7071f * (2.0f - 2.04f / 5.0f), 0.15f);
}

struct TunnelCase {
    float fps;
    float seconds;
};

class ControllerTunnelTest : public ControllerTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(ControllerTunnelTest, NeverPassesAThinWallAtFullSpeed) {
    Floor();
    Box("ThinWall", Vec3(0, 1.5f, 2), Vec3(10, 3, 0.2f));
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    Settle(cc);
    // The frame rate sets the length of one move: about 0.056 at 90 fps, 0.17 at 30 fps and a full
    // 5 units at 1 fps. The last would jump from z = 0 to z = 5, clean over the 0.2 thick wall, if
    // only the end position were tested for overlap.
    const float dt = 1.0f / GetParam().fps;
    float furthest = -1e9f;
    for (int i = 0; i < static_cast<int>(GetParam().seconds / dt); ++i) {
        Engine::Step(dt);
        cc->Move(Vec3(0, 0, 5) * dt);
        // Keeps the maximum over the run, because the final position alone would not show a
        // capsule that went too far and came back.
        furthest = std::max(furthest, cc->transform().position().z);
    }
    // Wall face at z = 1.9; the capsule stops a radius and a skin before it.
    EXPECT_LE(furthest, 1.9f - 0.5f + 1e-3f);
    EXPECT_NEAR(cc->transform().position().z, 1.9f - 0.58f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ControllerTunnelTest,
                         ::testing::Values(TunnelCase{90, 2}, TunnelCase{30, 2}, TunnelCase{1, 3}),
                         [](const auto& info) {
                             // Google Test accepts only letters, digits and underscores in these
                             // names, and the cast to int keeps the decimal point out.
                             return std::to_string(static_cast<int>(info.param.fps)) + "fps";
                         });

TEST_F(ControllerTest, IsGroundedOnAFloorAndNotInTheAir) {
    Floor();
    CharacterController* onFloor = Controller(Vec3(-3, 0.1f, 0), "OnFloor");
    CharacterController* inAir = Controller(Vec3(3, 3.0f, 0), "InAir");
    // Asks for 0.2 downwards where only 0.02 is free above the skin, so the move is cut short and
    // reports the floor.
    const CollisionFlags f = onFloor->Move(Vec3(0, -0.2f, 0));
    EXPECT_TRUE(onFloor->isGrounded());
    EXPECT_TRUE(Has(f, CollisionFlags::Below));
    // Resting a skin above the floor.
    EXPECT_NEAR(onFloor->transform().position().y, 0.08f, 0.005f);

    // Nothing is within reach below, so the whole 0.01 is travelled: 3.0 becomes 2.99.
    const CollisionFlags g = inAir->Move(Vec3(0, -0.01f, 0));
    EXPECT_FALSE(inAir->isGrounded());
    EXPECT_FALSE(Has(g, CollisionFlags::Below));
    EXPECT_NEAR(inAir->transform().position().y, 2.99f, 1e-4f);

    // Walking off the floor's edge leaves the ground.
    onFloor->transform().SetPosition(Vec3(29.2f, 0.08f, 0));
    // A small downward move finds the floor at the new place, so the walk starts from a grounded
    // state.
    onFloor->Move(Vec3(0, -0.01f, 0));
    ASSERT_TRUE(onFloor->isGrounded());
    // Covers 2.5 units from x = 29.2, while the floor ends at x = 30. Walk pulls down at 5 units
    // per second once the controller is airborne, which leaves time to fall well past -0.5.
    Walk(onFloor, Vec3(5, 0, 0), 0.5f, 90);
    EXPECT_FALSE(onFloor->isGrounded());
    EXPECT_LT(onFloor->transform().position().y, -0.5f);
}

// A step height and whether the controller should end up on top of it.
struct StepCase {
    float height;
    bool climbs;
};

class ControllerStepTest : public ControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ControllerStepTest, ClimbsStepsUpToStepOffset) {
    Floor();
    const float h = GetParam().height;
    Box("Step", Vec3(0, h / 2, 4), Vec3(6, h, 4));  // front face at z = 2
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    Settle(cc);
    // The cases are chosen around this default: 0.1 lies below it, 0.3 exactly on it and must
    // still be climbed, and 0.45 lies above. Another default would make the table meaningless, so
    // the test stops here.
    ASSERT_FLOAT_EQ(cc->stepOffset(), 0.3f);
    // Asks for six units, enough to reach the step's face at z = 2 and go well onto its top.
    Walk(cc, Vec3(0, 0, 4), 1.5f, 90);
    const Vec3 p = cc->transform().position();
    if (GetParam().climbs) {
        EXPECT_GT(p.z, 3.0f);
        EXPECT_NEAR(p.y, h + 0.08f, 0.01f);
        EXPECT_TRUE(cc->isGrounded());
    } else {
        // A step that is too high acts as a wall: the axis stays a radius before its face and the
        // feet stay at floor level.
        EXPECT_LT(p.z, 2.0f - 0.5f + 1e-3f);
        EXPECT_NEAR(p.y, 0.08f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, ControllerStepTest,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.3f, true},
                                           StepCase{0.45f, false}),
                         [](const auto& info) {
                             return "Height" + std::to_string(static_cast<int>(info.param.height * 100));
                         });

TEST_F(ControllerTest, WalksUpA30DegreeRamp) {
    Floor();
    Ramp(30, 1);
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    Settle(cc);
    Walk(cc, Vec3(0, 0, 4), 1.5f, 90);
    const Vec3 p = cc->transform().position();
    // Six units of ground covered, most of them on the ramp: up by tan(30°) of the ramp part.
    EXPECT_GT(p.z, 5.0f);
    // Having passed z = 5, the controller has at least four units of ramp behind it, and 4 · tan
    // 30° ≈ 2.31, so 2.0 leaves some slack.
    EXPECT_GT(p.y, 2.0f);
    EXPECT_TRUE(cc->isGrounded());
    // A walkable slope counts as ground, so climbing it must not be reported as a side contact.
    EXPECT_FALSE(Has(cc->collisionFlags(), CollisionFlags::Sides));
}

TEST_F(ControllerTest, StopsAtA60DegreeSlope) {
    Floor();
    Ramp(60, 1);
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    Settle(cc);
    Walk(cc, Vec3(0, 0, 4), 1.5f, 90);
    const Vec3 p = cc->transform().position();
    EXPECT_LT(p.z, 1.0f);
    EXPECT_NEAR(p.y, 0.08f, 0.02f);
    // Walk drops the flags each move returns, so they are read back from the controller. The slope
    // is steeper than the default limit of 45° and is reported as a side.
    EXPECT_TRUE(Has(cc->collisionFlags(), CollisionFlags::Sides));
}

TEST_F(ControllerTest, SlopeLimitDecidesWhetherA40DegreeRampIsWalkable) {
    Floor();
    Ramp(40, 1);
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    Settle(cc);
    // The ramp stays at 40° while the limit goes from below it to above it, so the change in limit
    // alone decides the outcome. It is set on a live controller and must hold for the moves that
    // follow.
    cc->SetSlopeLimit(35);
    Walk(cc, Vec3(0, 0, 4), 1.0f, 90);
    EXPECT_LT(cc->transform().position().y, 0.2f);
    cc->SetSlopeLimit(45);
    Walk(cc, Vec3(0, 0, 4), 1.0f, 90);
    EXPECT_GT(cc->transform().position().y, 1.0f);
}

TEST_F(ControllerTest, PushesADynamicBoxItWalksInto) {
    Floor();
    GameObject* box = Box("Crate", Vec3(0, 0.5f, 2), Vec3(1, 1, 1));
    box->SetTag("Obstacle Dynamic");
    auto* rb = box->AddComponent<Rigidbody>();
    // Keeps the crate upright, so its centre stays half its height above the floor and its near
    // face stays flat to the controller.
    rb->SetFreezeRotation(true);
    auto* boxEars = box->AddComponent<Recorder>();
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    auto* ears = cc->gameObject().AddComponent<Recorder>();
    Frames(20);  // the crate settles on the floor
    Settle(cc);
    const float z0 = box->transform().position().z;
    Walk(cc, Vec3(0, 0, 3), 2.0f, 90);
    const float pushed = box->transform().position().z - z0;
    EXPECT_GT(pushed, 2.0f);
    // The crate's near face is 0.5 before its centre, so the controller's axis has to stay behind
    // that face however far it pushes.
    EXPECT_LT(cc->transform().position().z, box->transform().position().z - 0.5f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    // The controller hears the crate as a controller hit, and both hear one collision start while it keeps
    // pushing.
    EXPECT_FALSE(ears->controllerHits.empty());
    int crateHits = 0;
    for (const auto& r : ears->controllerHits) {
        crateHits += r.Get() == box ? 1 : 0;
    }
    // Controller hits repeat as the pushing goes on over the 180 frames, whereas the collision
    // start below must come once.
    EXPECT_GT(crateHits, 10);
    int starts = 0;
    for (const auto& r : ears->collisionEnters) {
        starts += r.Get() == box ? 1 : 0;
    }
    EXPECT_EQ(starts, 1);
    ASSERT_FALSE(boxEars->collisionEnters.empty());
    // Compares the latest entry, since the crate may have recorded other contacts, such as the
    // floor, before the controller arrived.
    EXPECT_EQ(boxEars->collisionEnters.back().Get(), &cc->gameObject());
    EXPECT_TRUE(ears->lastCollision.gameObject()->CompareTag("Obstacle Dynamic"));
    EXPECT_EQ(ears->lastCollision.rigidbody.Get(), rb);
}

TEST_F(ControllerTest, VelocityIsTheDistanceTravelledPerSecond) {
    Floor();
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    Settle(cc);
    // Move takes a distance and no time, so this step supplies the 0.02 s: 0.1 / 0.02 = 5 units
    // per second.
    Engine::Step(0.02f);
    cc->Move(Vec3(0.1f, 0, 0));
    EXPECT_NEAR(cc->velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(cc->velocity().z, 0.0f, 1e-4f);
}

TEST_F(ControllerTest, TeleportingByTheTransformMovesTheCapsuleWithoutSweeping) {
    Floor();
    Box("Wall", Vec3(0, 1.5f, 3), Vec3(10, 3, 0.2f));
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    Settle(cc);
    cc->transform().SetPosition(Vec3(0, 0.08f, 6));  // beyond the wall
    // Rays see the new place at once, and the next move starts there.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 1, 9), Vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.collider.Get(), cc);
    // The ray starts at z = 9 and meets the capsule's near side at 6 + 0.5 = 6.5. A capsule left
    // at its old place would be hidden behind the wall.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    cc->Move(Vec3(0, 0, 1));
    EXPECT_NEAR(cc->transform().position().z, 7.0f, 1e-3f);
}

TEST_F(ControllerTest, RecoversFromStartingInsideAWall) {
    Floor();
    Box("Wall", Vec3(0, 1.5f, 0.3f), Vec3(10, 3, 0.2f));
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));  // the capsule overlaps the wall by 0.3
    // The motion has no z part, so a change in z comes from resolving the overlap. The wall's near
    // face is at z = 0.2, which puts the axis at -0.3 or less.
    cc->Move(Vec3(0, -0.1f, 0));
    EXPECT_LE(cc->transform().position().z, 0.2f - 0.5f + 1e-3f);
}

TEST_F(ControllerTest, DisabledControllerJustTranslates) {
    Floor();
    Box("Wall", Vec3(0, 1.5f, 1), Vec3(10, 3, 0.2f));
    CharacterController* cc = Controller(Vec3(0, 0.1f, 0));
    cc->SetEnabled(false);
    // The wall at z = 1 lies in the path, yet the full 3 units are applied and no contact is
    // reported.
    EXPECT_EQ(cc->Move(Vec3(0, 0, 3)), CollisionFlags::None);
    EXPECT_NEAR(cc->transform().position().z, 3.0f, 1e-6f);
}

TEST_F(ControllerTest, RejectsBadSettingsAndKeepsTheOldOnes) {
    CharacterController* cc = Controller(Vec3(0, 0, 0));
    LogCapture log;
    const float nan = std::nanf("");
    cc->SetRadius(0);
    cc->SetRadius(-1);
    cc->SetRadius(nan);
    cc->SetHeight(-0.1f);
    cc->SetStepOffset(-0.1f);
    cc->SetSlopeLimit(91);
    cc->SetSlopeLimit(-1);
    cc->SetSkinWidth(0);
    cc->SetCenter(Vec3(nan, 0, 0));
    // One message for each of the nine calls above, so none is dropped silently or reported twice.
    EXPECT_EQ(log.Count("refused"), 9);
    EXPECT_EQ(cc->radius(), 0.5f);
    EXPECT_EQ(cc->height(), 2.0f);
    EXPECT_EQ(cc->stepOffset(), 0.3f);
    EXPECT_EQ(cc->slopeLimit(), 45.0f);
    EXPECT_EQ(cc->skinWidth(), 0.08f);
    EXPECT_EQ(cc->center(), Vec3(0, 1, 0));
    const Vec3 before = cc->transform().position();
    // A NaN in one component refuses the whole move; added to the position, it would spread to
    // later positions.
    EXPECT_EQ(cc->Move(Vec3(0, nan, 0)), CollisionFlags::None);
    EXPECT_EQ(cc->transform().position(), before);
}

}  // namespace
}  // namespace physics_test
