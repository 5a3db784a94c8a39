// The 2D ray world used by cones drawn in the x-y plane.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/Physics2D.h"

namespace physics_test {
namespace {

// Casts rays in the x-y plane against 2D boxes and circles and checks which shape is hit, at what
// distance and with which normal. The tests place shapes through ordinary 3D transforms, whose z
// position has no effect on the result. They then cast with or without a length limit and layer
// mask. A hit converts to true and a miss to false, so results can be tested directly.
class Physics2DTest : public PhysicsTest {
  protected:
    static GameObject* Rect(const std::string& name, const Vec3& pos, const Vec2& size, float zDegrees = 0) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(pos);
        o->transform().SetEulerAngles(Vec3(0, 0, zDegrees));
        o->AddComponent<BoxCollider2D>(size);
        return o;
    }
};

TEST_F(Physics2DTest, RayHitsA2DBoxWithPointNormalAndDistance) {
    GameObject* box = Rect("Crate", Vec3(4, 1, 7), Vec2(2, 2));  // z does not matter
    const RaycastHit2D hit = Physics2D::Raycast(Vec2(0, 1), Vec2(1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject(), box);
    // The box is 2 wide around x = 4, so its left face is at x = 3. The limit of 2.9 below
    // therefore falls just short, and the ray at y = 3.1 passes above the top at y = 2.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
    EXPECT_NEAR(hit.point.x, 3.0f, 1e-5f);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    EXPECT_FALSE(Physics2D::Raycast(Vec2(0, 1), Vec2(1, 0), 2.9f));
    EXPECT_FALSE(Physics2D::Raycast(Vec2(0, 1), Vec2(-1, 0)));
    EXPECT_FALSE(Physics2D::Raycast(Vec2(0, 3.1f), Vec2(1, 0)));
}

TEST_F(Physics2DTest, RotatedAndScaledBoxesAndCirclesAreHitWhereTheyAre) {
    GameObject* diamond = Rect("Diamond", Vec3(5, 0, 0), Vec2(1, 1), 45);
    diamond->transform().SetLocalScale(Vec3(2, 2, 1));  // a 2 × 2 square turned onto its corner
    RaycastHit2D hit = Physics2D::Raycast(Vec2(0, 0), Vec2(1, 0));
    ASSERT_TRUE(hit);
    // Half the diagonal of a 2 × 2 square is √2, so the corner facing the ray is at 5 - 1.414 =
    // 3.586.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), 1e-4f);

    GameObject* ball = GameObject::Create("Ball");
    ball->transform().SetPosition(Vec3(0, 6, 0));
    ball->AddComponent<CircleCollider2D>(0.5f)->SetOffset(Vec2(0, -1));  // centre at y = 5
    hit = Physics2D::Raycast(Vec2(0, 0), Vec2(0, 3));                    // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject(), ball);
    // The circle's lowest point is at 5 - 0.5 = 4.5. Distance is in world units, not in multiples
    // of the direction, which would give 1.5 here.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);
}

TEST_F(Physics2DTest, NearestOnTheMaskWinsAndTheStartingShapeAndTriggersAreSkipped) {
    Layers::Set(8, "Wall");
    GameObject* own = Rect("Own", Vec3(0, 0, 0), Vec2(1, 1));
    GameObject* trigger = Rect("Trigger", Vec3(2, 0, 0), Vec2(1, 1));
    trigger->GetComponent<BoxCollider2D>()->SetTrigger(true);
    GameObject* prop = Rect("Prop", Vec3(4, 0, 0), Vec2(1, 1));
    GameObject* wall = Rect("Wall", Vec3(6, 0, 0), Vec2(1, 1));
    wall->SetLayer(8);
    // The ray starts inside Own and passes through Trigger, so Prop at x = 3.5 is the first shape
    // that counts.
    EXPECT_EQ(Physics2D::Raycast(Vec2(0, 0), Vec2(1, 0)).gameObject(), prop);
    // Prop is nearer but not on the mask, so it does not block the view of the wall.
    EXPECT_EQ(Physics2D::Raycast(Vec2(0, 0), Vec2(1, 0), 10, Layers::Mask({"Wall"})).gameObject(), wall);
    // From outside the starting box, it is the nearest.
    EXPECT_EQ(Physics2D::Raycast(Vec2(-3, 0), Vec2(1, 0)).gameObject(), own);
    // Disabled colliders leave the 2D world.
    prop->SetActive(false);
    EXPECT_EQ(Physics2D::Raycast(Vec2(0, 0), Vec2(1, 0)).gameObject(), wall);
}

TEST_F(Physics2DTest, DegenerateRaysHitNothing) {
    Rect("Crate", Vec3(2, 0, 0), Vec2(1, 1));
    // The crate lies 1.5 along +x, within reach of a valid ray, so the misses come from the zero
    // direction, the zero length and the NaN origin.
    EXPECT_FALSE(Physics2D::Raycast(Vec2(0, 0), Vec2(0, 0)));
    EXPECT_FALSE(Physics2D::Raycast(Vec2(0, 0), Vec2(1, 0), 0));
    EXPECT_FALSE(Physics2D::Raycast(Vec2(std::nanf(""), 0), Vec2(1, 0)));
}

}  // namespace
}  // namespace physics_test
