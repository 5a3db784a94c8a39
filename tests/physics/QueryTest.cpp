// Rays, segments and multi-hit rays: what they hit, what they skip, and how exact they are.
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Checks rays, segments and multi-hit rays against 3D colliders: which ones are hit, which are
// skipped and how exact the distances are. A test builds a few objects, casts along a simple axis
// and compares the result with a distance worked out from the shapes' faces. Several tests move
// objects between queries without stepping the engine, to pin down when a query sees the new
// place. Others feed in bad rays, meshes or layer numbers and expect a plain miss or refusal. The
// base fixture resets the engine and layer names around each test.
class QueryTest : public PhysicsTest {};

// One way to give an object a collider. `add` returns the collider it made, so the test can tell
// that exact component from the others in the scene.
struct InsideCase {
    const char* name;
    std::function<Collider*(GameObject&)> add;
};

class RayFromInsideTest : public QueryTest, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(RayFromInsideTest, IgnoresTheColliderItStartsInButHitsItFromOutside) {
    GameObject* body = GameObject::Create("Body");
    body->transform().SetPosition(Vec3(0, 1, 0));
    body->transform().SetEulerAngles(Vec3(0, 30, 0));
    // The object is already placed and turned by 30° when the collider is added, so the shape has
    // to take up the existing transform.
    Collider* own = GetParam().add(*body);
    GameObject* wall = Box("Wall", Vec3(0, 1, 4), Vec3(4, 4, 0.5f));

    RaycastHit hit;
    // The start is a little off the centre and two of the directions are slanted and not of unit
    // length. The slanted rays still meet the 4 × 4 wall: the steepest is at x ≈ 1.1, y ≈ 1.8 when
    // it gets there.
    for (const Vec3& dir : {Vec3(0, 0, 1), Vec3(0.3f, 0.2f, 1), Vec3(0, -0.05f, 1)}) {
        ASSERT_TRUE(Physics::Raycast(Vec3(0, 1.1f, 0.05f), dir, hit)) << GetParam().name;
        EXPECT_EQ(hit.gameObject(), wall) << GetParam().name;
    }
    EXPECT_TRUE(Physics::Linecast(Vec3(0, 1.1f, 0), Vec3(0, 1.1f, 5), hit));
    EXPECT_EQ(hit.gameObject(), wall);
    std::vector<RaycastHit> all;
    // The multi-hit query has to leave out the starting collider as well, so the wall is the sole
    // entry.
    ASSERT_EQ(Physics::RaycastAll(Vec3(0, 1.1f, 0), Vec3(0, 0, 1), 10, Physics::kAllLayers, all), 1);
    EXPECT_EQ(all[0].gameObject(), wall);

    // From outside the same shape blocks the way.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 1.1f, -5), Vec3(0, 0, 1), hit)) << GetParam().name;
    EXPECT_EQ(hit.collider.Get(), own) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayFromInsideTest,
    ::testing::Values(
        InsideCase{
            "Box",
            [](GameObject& o) -> Collider* { return o.AddComponent<BoxCollider>(Vec3(0), Vec3(1, 2, 1)); }},
        InsideCase{"Sphere",
                   [](GameObject& o) -> Collider* { return o.AddComponent<SphereCollider>(Vec3(0), 0.6f); }},
        InsideCase{
            "Capsule",
            [](GameObject& o) -> Collider* { return o.AddComponent<CapsuleCollider>(Vec3(0), 0.4f, 2.0f); }},
        InsideCase{"KinematicCapsule",
                   [](GameObject& o) -> Collider* {
                       // Makes the capsule part of a moving body, so the same rule is checked for
                       // a shape that is not static.
                       o.AddComponent<Rigidbody>()->SetKinematic(true);
                       return o.AddComponent<CapsuleCollider>(Vec3(0), 0.4f, 2.0f);
                   }},
        InsideCase{"Controller",
                   [](GameObject& o) -> Collider* { return o.AddComponent<CharacterController>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, LinecastIsBlockedByAWallOnTheMaskOnly) {
    Layers::Set(8, "Wall");
    Layers::Set(9, "Prop");
    GameObject* wall = Box("Wall", Vec3(0, 1, 2), Vec3(4, 2, 0.2f));
    wall->SetLayer(8);
    GameObject* prop = Box("Prop", Vec3(0, 1, 4), Vec3(1, 2, 1));
    prop->SetLayer(9);
    const Vec3 eye(0, 1, 0);
    const Vec3 target(0, 1, 6);

    RaycastHit hit;
    EXPECT_TRUE(Physics::Linecast(eye, target, hit, Layers::Mask({"Wall"})));
    EXPECT_EQ(hit.gameObject(), wall);
    // The wall is 0.2 thick around z = 2, so its near face is at 1.9. That is also why the segment
    // ending at 1.8 further down is clear.
    EXPECT_NEAR(hit.distance, 1.9f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    // The wall is nearer but off this mask, so the segment goes through it and finds the prop.
    EXPECT_TRUE(Physics::Linecast(eye, target, hit, Layers::Mask({"Prop"})));
    EXPECT_EQ(hit.gameObject(), prop);
    // Both objects were moved to other layers, so nothing on the default layer is in the way.
    EXPECT_FALSE(Physics::Linecast(eye, target, Layers::Bit(Layers::kDefault)));
    // A segment ending before the wall is clear.
    EXPECT_FALSE(Physics::Linecast(eye, Vec3(0, 1, 1.8f), Physics::kAllLayers));
    // Layers change with the object, not with the collider.
    wall->SetLayer(Layers::kDefault);
    EXPECT_TRUE(Physics::Linecast(eye, target, Layers::Bit(Layers::kDefault)));
}

TEST_F(QueryTest, RaycastAllReturnsEachColliderOnceNearestFirst) {
    // The far box is made before the near one, so returning hits in order of creation would fail
    // the checks below.
    GameObject* far = Box("Far", Vec3(0, 0, 6), Vec3(1, 1, 1));
    GameObject* near = Box("Near", Vec3(0, 0, 2), Vec3(1, 1, 1));
    GameObject* mid = GameObject::Create("Mid");
    mid->transform().SetPosition(Vec3(0, 0, 4));
    mid->AddComponent<SphereCollider>(Vec3(0), 0.5f);
    Box("Trigger", Vec3(0, 0, 3), Vec3(1, 1, 1))->GetComponent<BoxCollider>()->SetTrigger(true);
    Box("Beyond", Vec3(0, 0, 20), Vec3(1, 1, 1));
    Box("Aside", Vec3(3, 0, 4), Vec3(1, 1, 1));

    std::vector<RaycastHit> hits;
    // Three of the six objects qualify. The trigger at z = 3 is skipped, Beyond starts at 19.5,
    // past the length of 10, and Aside covers x from 2.5 to 3.5, off the ray.
    ASSERT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(0, 0, 1), 10, Physics::kAllLayers, hits), 3);
    EXPECT_EQ(hits[0].gameObject(), near);
    EXPECT_EQ(hits[1].gameObject(), mid);
    EXPECT_EQ(hits[2].gameObject(), far);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[1].distance, 3.5f, 1e-5f);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-5f);
    EXPECT_NEAR(hits[1].point.z, 3.5f, 1e-5f);
    // The list is reused: a second call replaces its contents.
    ASSERT_EQ(Physics::RaycastAll(Vec3(0, 0, 0), Vec3(0, 0, 1), 3, Physics::kAllLayers, hits), 1);
    EXPECT_EQ(hits[0].gameObject(), near);
}

TEST_F(QueryTest, DistancesAreExactAtTheReachOfTheRay) {
    // A cone ray of length 5 must not be shortened by an obstacle at exactly 5, and must be by one at 4.99.
    Box("AtFive", Vec3(0, 0, 5.5f), Vec3(1, 1, 1));
    // Stands two units aside so that each ray meets its own box; the near faces are at 5.49 - 0.5
    // = 4.99 and 5.5 - 0.5 = 5.
    Box("JustInside", Vec3(2, 0, 5.49f), Vec3(1, 1, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    // Stricter than the tolerance check that follows: a result of 4.999999 would pass that one,
    // yet would count as an obstacle in front of a ray of length 5.
    EXPECT_FALSE(hit.distance < 5.0f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast(Vec3(2, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_TRUE(hit.distance < 5.0f);
    EXPECT_NEAR(hit.distance, 4.99f, 1e-5f);
}

TEST_F(QueryTest, TriggersAndTheIgnoreRaycastLayerAreSkippedByDefault) {
    GameObject* zone = Box("Zone", Vec3(0, 0, 2), Vec3(1, 1, 1));
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject* ghost = Box("Ghost", Vec3(0, 0, 4), Vec3(1, 1, 1));
    ghost->SetLayer(Layers::kIgnoreRaycast);
    GameObject* wall = Box("Wall", Vec3(0, 0, 6), Vec3(1, 1, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject(), wall);
    // Naming all layers brings back the ghost on the ignored layer but not the zone, because
    // triggers are skipped by their own rule and not by the mask.
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, Physics::kInfinity, Physics::kAllLayers));
    EXPECT_EQ(hit.gameObject(), ghost);
}

TEST_F(QueryTest, SeesAKinematicBodyWhereItWasMovedThisFrame) {
    GameObject* seeker = GameObject::Create("Seeker");
    seeker->AddComponent<Rigidbody>()->SetKinematic(true);
    seeker->AddComponent<CapsuleCollider>(Vec3(0, 1, 0), 0.4f, 2.0f);
    Frames(2);
    // There is no step between this move and the ray, so the query itself has to pick up the new
    // place. The capsule's near side is then at 7 - 0.4 = 6.6.
    seeker->transform().SetPosition(Vec3(0, 0, 7));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject(), seeker);
    EXPECT_NEAR(hit.distance, 6.6f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
}

TEST_F(QueryTest, BackToBackQueriesFollowEveryMoveMadeBetweenThem) {
    // A moving shape is re-read only when some transform changed since the last query: a move of the
    // body's parent, its rotation or its scale between two queries of the same frame must still be seen.
    GameObject* rig = GameObject::Create("Rig");
    GameObject* seeker = GameObject::Create("Seeker", &rig->transform());
    seeker->AddComponent<Rigidbody>()->SetKinematic(true);
    seeker->AddComponent<BoxCollider>(Vec3(0), Vec3(1, 1, 1));
    seeker->transform().SetLocalPosition(Vec3(0, 0, 1));
    // Moves the parent alone. The collider sits on the child, so its world place changes without
    // its own local position being touched.
    rig->transform().SetPosition(Vec3(0, 0, 4));  // seeker at z = 5
    Frames(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));  // nothing moved: the same answer
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    rig->transform().SetPosition(Vec3(0, 0, 8));  // seeker at z = 9
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);

    rig->transform().SetEulerAngles(Vec3(0, 90, 0));  // the child swings to x = 1, z = 8
    // The box now covers x from 0.5 to 1.5, so a ray along x = 0 must miss. A hit would mean that
    // the old place was still in use.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20.0f));
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);

    rig->transform().SetLocalScale(Vec3(3, 3, 3));  // the child at x = 3, three times the size
    ASSERT_TRUE(Physics::Raycast(Vec3(3, 0, 0), Vec3(0, 0, 1), hit));
    // The child's centre stays at z = 8 while its half size grows from 0.5 to 1.5, hence 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

TEST_F(QueryTest, StaticColliderMovedLaterIsFollowedFromTheNextStep) {
    GameObject* door = Box("Door", Vec3(0, 0, 3), Vec3(2, 2, 0.2f));
    // Lets the world run with the door at its first place, so the move that follows is a later
    // change and not part of the setup.
    Frames(3);
    door->transform().SetPosition(Vec3(0, 0, 5));
    Frames(3);  // the step notices the move; from then on every query re-reads the door
    door->transform().SetPosition(Vec3(0, 0, 8));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    // The door is 0.2 thick, so its near face is at 8 - 0.1. The last move had no step after it,
    // which shows that the query read the transform again.
    EXPECT_NEAR(hit.distance, 7.9f, 1e-4f);
}

TEST_F(QueryTest, ScaledAndRotatedShapesAreHitWhereTheyAre) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetPosition(Vec3(0, 0, 10));
    parent->transform().SetLocalScale(Vec3(2, 2, 2));
    GameObject* child = GameObject::Create("Child", &parent->transform());
    child->transform().SetLocalPosition(Vec3(0, 0, -1));           // world z = 8
    // The parent's scale of 2 applies to the offset and the radius alike: 8 - 0.5 · 2 = 7 for the
    // centre and 0.5 · 2 = 1 for the radius, so the ray meets the sphere at 6.
    child->AddComponent<SphereCollider>(Vec3(0, 0, -0.5f), 0.5f);  // centre at 7, radius 1
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);

    // The face that is hit lies 1 from the slab's centre, with its normal at 45° to the ray.
    // Measured along the ray that is 1 / cos 45° = √2 before the centre, so the distance is 5 -
    // 1.414 = 3.586.
    GameObject* slab = Box("Slab", Vec3(5, 0, 0), Vec3(2, 4, 4), Vec3(0, 45, 0));
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), hit));
    EXPECT_EQ(hit.gameObject(), slab);
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), 1e-4f);  // the 45° box's corner edge points at us
}

TEST_F(QueryTest, MeshCollidersAreHitFromEitherSide) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition(Vec3(0, 1, 0));
    // Two triangles share the diagonal from corner 0 to corner 2 and make a 10 × 10 square. Both
    // are wound the same way, so the square has one consistent front.
    ground->AddComponent<MeshCollider>(std::vector<Vec3>{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                       std::vector<int>{0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 4, 1), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast(Vec3(1, -1, 1), Vec3(0, 1, 0), hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
    // The normal points back towards the ray's origin: up when hit from above and down when hit
    // from below, whatever the winding of the triangles.
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);
    // The square ends at x = 5, so a ray at x = 7 passes beside it.
    EXPECT_FALSE(Physics::Raycast(Vec3(7, 4, 1), Vec3(0, -1, 0)));

    // A controller stands on it like on any floor.
    CharacterController* cc = Controller(Vec3(0, 1.2f, 0));
    cc->Move(Vec3(0, -0.5f, 0));
    EXPECT_TRUE(cc->isGrounded());
    // The mesh lies at y = 1 and the controller rests one skin above it, so the move of 0.5 is
    // stopped after 0.12.
    EXPECT_NEAR(cc->transform().position().y, 1.08f, 0.005f);
}

TEST_F(QueryTest, MalformedMeshIsRefused) {
    GameObject* o = GameObject::Create("Mesh");
    auto* mesh = o->AddComponent<MeshCollider>();
    LogCapture log;
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1}));     // not a whole triangle
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));  // index out of range
    // A negative index is refused like one past the end, although the other two indices and all
    // three points are valid.
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, -1}));
    EXPECT_EQ(log.Count("malformed mesh"), 3);
    // A refused mesh leaves nothing behind. The component still has no triangles, so it stays out
    // of the world and rays pass through its place.
    EXPECT_TRUE(mesh->indices().empty());
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 1, 0), Vec3(0, -1, 0)));
    EXPECT_FALSE(mesh->inWorld());
    // Given triangles later, it joins the world.
    ASSERT_TRUE(mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 2}));
    EXPECT_TRUE(mesh->inWorld());
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 1, 0), Vec3(0, -1, 0)));
    // An empty mesh is accepted, unlike a malformed one, but it has nothing to hit and so takes
    // the collider out of the world again.
    ASSERT_TRUE(mesh->SetMesh({}, {}));
    EXPECT_FALSE(mesh->inWorld());
}

// A named set of ray arguments that must give no hit.
struct BadRay {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float distance;
};

class BadRayTest : public QueryTest, public ::testing::WithParamInterface<BadRay> {};

TEST_P(BadRayTest, HitsNothing) {
    Box("Everywhere", Vec3(0), Vec3(100, 100, 100));
    // The rays start at z = 55, outside the big box, which ends at z = 50, and 4 before this
    // target's face at z = 59. A valid ray of length 10 along +z would hit it, so a miss is due to
    // the arguments.
    Box("Target", Vec3(0, 0, 60), Vec3(2, 2, 2));
    RaycastHit hit;
    std::vector<RaycastHit> all;
    EXPECT_FALSE(Physics::Raycast(GetParam().origin, GetParam().direction, hit, GetParam().distance));
    // The same arguments go to the multi-hit query, which has to report a count of zero and not an
    // error value.
    EXPECT_EQ(Physics::RaycastAll(GetParam().origin, GetParam().direction, GetParam().distance,
                                  Physics::kAllLayers, all),
              0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadRayTest,
                         ::testing::Values(BadRay{"ZeroDirection", Vec3(0, 0, 55), Vec3(0), 10},
                                           BadRay{"NanDirection", Vec3(0, 0, 55), Vec3(std::nanf(""), 0, 1),
                                                  10},
                                           BadRay{"NanOrigin", Vec3(std::nanf(""), 0, 55), Vec3(0, 0, 1), 10},
                                           BadRay{"ZeroLength", Vec3(0, 0, 55), Vec3(0, 0, 1), 0},
                                           BadRay{"NegativeLength", Vec3(0, 0, 55), Vec3(0, 0, 1), -1},
                                           BadRay{"ShortOfTheTarget", Vec3(0, 0, 55), Vec3(0, 0, 1), 3.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, LayerNamesMakeMasks) {
    LogCapture log;
    Layers::Set(8, "Wall");
    Layers::Set(12, "Character");
    EXPECT_EQ(Layers::NameToLayer("Wall"), 8);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::Name(12), "Character");
    EXPECT_EQ(Layers::Mask({"Wall", "Character"}), (1 << 8) | (1 << 12));
    // An unknown name is logged and adds nothing to the mask, so the known names beside it still
    // work.
    EXPECT_EQ(Layers::Mask({"Wall", "Nope"}), 1 << 8);
    // Nope was looked up twice, once by NameToLayer and once by Mask, but one message in total is
    // expected.
    EXPECT_EQ(log.Count("no layer is named 'Nope'"), 1);
    Layers::Set(32, "Overflow");
    Layers::Set(-1, "Underflow");
    // A layer number has to fit the 32 bits of a mask, so both 32 and -1 are refused.
    EXPECT_EQ(log.Count("out of range"), 2);
    // Bit 31 is the sign bit of an int. The expected value is shifted as unsigned and then cast,
    // which avoids shifting a signed 1 into that bit.
    EXPECT_EQ(Layers::Bit(31), static_cast<int>(1u << 31));
    // Shifting a 32-bit value by 32 is undefined in C++, so a layer out of range has to give an
    // empty mask instead.
    EXPECT_EQ(Layers::Bit(32), 0);
    EXPECT_EQ(Layers::Name(Layers::kIgnoreRaycast), "Ignore Raycast");
}

TEST_F(QueryTest, NoWorldMeansNoHits) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit));
    // A query must stay free of side effects: in an empty scene it reports a miss and leaves the
    // physics service absent. Gravity can still be read in that state and gives its default.
    EXPECT_EQ(Engine::FindService<PhysicsWorld>(), nullptr);  // asking did not create one
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
}

}  // namespace
}  // namespace physics_test
