// The vision cone: its fan of p + 1 rays, the vertex and triangle layout, where walls cut it, the objects
// it records, its drawing switches and its colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "engine/render/MeshRenderer.h"
#include "tests/enemy/SeekerHarness.h"

namespace {

using namespace seekertest;
using game::AIConeDetection;

class Cone : public SeekerHarness {
  protected:
    // A cone with the default settings at `at`, facing `heading` degrees, that rays of the Wall layer stop.
    AIConeDetection* MakeCone(const Vec3& at = Vec3(0), float heading = 0,
                              const std::function<void(AIConeDetection&)>& set = nullptr) {
        GameObject* o =
            engine::Instantiate(engine::Template{"Watcher",
                                                 [set](GameObject& root) {
                                                     auto* cone = root.AddComponent<AIConeDetection>();
                                                     cone->m_MaskLayerToIgnore = Layers::SightBlockers;
                                                     if (set) {
                                                         set(*cone);
                                                     }
                                                 }},
                                at, engine::FromEuler(Vec3(0, heading, 0)));
        Frames(1);
        return o->GetComponent<AIConeDetection>();
    }
    static const engine::Mesh& MeshOf(const AIConeDetection& cone) { return *cone.m_mConeMesh; }
    // Direction of a ray `degrees` off forward (+z), as the cone turns them.
    static Vec3 Ray(float degrees) {
        const float c = degrees * 0.017453292f;
        return {-std::sin(c), 0, std::cos(c)};
    }
};

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(Cone, DefaultsMakeFourRaysEightVerticesAndSixTriangles) {
    AIConeDetection* cone = MakeCone();
    EXPECT_EQ(cone->m_iVertMax, 8);
    EXPECT_EQ(cone->m_iTrianglesMax, 6);
    const engine::Mesh& mesh = MeshOf(*cone);
    ASSERT_EQ(mesh.vertexCount(), 8);
    ASSERT_EQ(mesh.indexCount(), 18);
    const float rays[] = {-90, -30, 30, 90};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "ray " << k);
        ExpectNear(mesh.vertices()[2 * k], Ray(rays[k]) * 2.0f);
        ExpectNear(mesh.vertices()[2 * k + 1], Ray(rays[k]) * 5.0f);
    }
    const int expected[] = {0, 3, 1, 2, 3, 0, 2, 5, 3, 4, 5, 2, 4, 7, 5, 6, 7, 4};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(mesh.triangles()[i], expected[i]) << "index " << i;
    }
    for (const Vec3& n : mesh.normals()) {
        EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-4f) << "a flat fan";
    }
    EXPECT_TRUE(cone->ObjectsIntoCone().empty());
    EXPECT_EQ(cone->m_goVisibilityCone->name(), "Watcher_VisConeMesh");
    EXPECT_EQ(cone->m_goVisibilityCone->transform().parent(), nullptr);
}

TEST_F(Cone, FanFollowsTheObjectsPlaceAndHeadingInWorldPoints) {
    AIConeDetection* cone = MakeCone(Vec3(3, 0.5f, -2), 90);
    const engine::Mesh& mesh = MeshOf(*cone);
    // Facing +x, the ray at -90 degrees points along -z... and the fan's vertices are world points.
    ExpectNear(mesh.vertices()[1], Vec3(3, 0.5f, -2) + Vec3(0, 0, -5));
    ExpectNear(mesh.vertices()[7], Vec3(3, 0.5f, -2) + Vec3(0, 0, 5));
    cone->transform().SetPosition(Vec3(0));
    cone->transform().SetEulerAngles(Vec3(0));
    Frames(1);
    ExpectNear(mesh.vertices()[1], Vec3(5, 0, 0));
}

TEST_F(Cone, AnObstacleJustInsideTheLengthShortensTheRayOneAtTheLengthDoesNot) {
    struct Row {
        float face;
        bool shortened;
    } rows[] = {{4.99f, true}, {5.0f, false}, {3.0f, true}, {5.2f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "face at " << r.face);
        TearDown();
        SetUp();
        // The first ray points along +x: a wall whose face is the plane x = face.
        GameObject* wall = Wall(Vec3(r.face + 0.5f, 0, 0), Vec3(1, 2, 1));
        AIConeDetection* cone = MakeCone();
        const Vec3 far = MeshOf(*cone).vertices()[1];
        EXPECT_NEAR(far.x, r.shortened ? r.face : 5.0f, 1e-4f);
        EXPECT_EQ(cone->ObjectsIntoCone().size(), r.shortened ? 1u : 0u);
        if (r.shortened) {
            EXPECT_EQ(cone->ObjectsIntoCone()[0].Get(), wall);
        }
    }
}

TEST_F(Cone, EachStruckObjectIsRecordedOncePerFrame) {
    AIConeDetection* cone = MakeCone();
    // One wall across the front catches both inner rays; another catches the ray along -x.
    GameObject* front = Wall(Vec3(0, 0, 3.5f), Vec3(10, 2, 1));
    Frames(1);
    ASSERT_EQ(cone->ObjectsIntoCone().size(), 1u);
    EXPECT_EQ(cone->ObjectsIntoCone()[0].Get(), front);
    GameObject* side = Wall(Vec3(-3, 0, 0), Vec3(1, 2, 1));
    Frames(1);
    ASSERT_EQ(cone->ObjectsIntoCone().size(), 2u);
    EXPECT_EQ(cone->ObjectsIntoCone()[1].Get(), side);
    // Objects on layers the cone ignores stop nothing.
    Box("Crate", Vec3(3, 0, 0), Vec3(1, 2, 1), Layers::Obstacle);
    Frames(1);
    EXPECT_EQ(cone->ObjectsIntoCone().size(), 2u);
    EXPECT_NEAR(MeshOf(*cone).vertices()[1].x, 5.0f, 1e-4f);
    engine::Destroy(front);
    engine::Destroy(side);
    Frames(2);
    EXPECT_TRUE(cone->ObjectsIntoCone().empty()) << "a frame with nothing struck";
}

TEST_F(Cone, WithoutAStartDistanceTheFanIsASolidSector) {
    AIConeDetection* cone =
        MakeCone(Vec3(1, 0, 1), 0, [](AIConeDetection& c) { c.m_bHasStartDistance = false; });
    const engine::Mesh& mesh = MeshOf(*cone);
    for (int k = 0; k < 4; ++k) {
        ExpectNear(mesh.vertices()[2 * k], Vec3(1, 0, 1));
    }
}

TEST_F(Cone, HiddenConeCastsAndRecordsButDrawsNothing) {
    Wall(Vec3(0, 0, 3.5f), Vec3(10, 2, 1));
    AIConeDetection* cone = MakeCone(Vec3(0), 0, [](AIConeDetection& c) { c.m_bShowCone = false; });
    EXPECT_EQ(MeshOf(*cone).vertexCount(), 0);
    EXPECT_EQ(MeshOf(*cone).indexCount(), 0);
    EXPECT_EQ(cone->ObjectsIntoCone().size(), 1u);
}

TEST_F(Cone, PrecisionSetsTheRayCountAndZeroLeavesOneRayAndNoTriangle) {
    struct Row {
        int precision;
        float angle;
        int vertices;
        int triangles;
    } rows[] = {{0, 90, 2, 0}, {1, 45, 4, 2}, {12, 35, 26, 24}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "precision " << r.precision);
        AIConeDetection* cone = MakeCone(Vec3(0), 0, [r](AIConeDetection& c) {
            c.m_iConeVisibilityPrecision = r.precision;
            c.m_fAngleOfView = r.angle;
        });
        const engine::Mesh& mesh = MeshOf(*cone);
        EXPECT_EQ(mesh.vertexCount(), r.vertices);
        EXPECT_EQ(mesh.indexCount(), 3 * r.triangles);
        // First and last rays at the two edges of the opening.
        ExpectNear(mesh.vertices()[1], Ray(-r.angle) * 5.0f);
        if (r.precision > 0) {
            ExpectNear(mesh.vertices()[static_cast<std::size_t>(2 * r.precision + 1)], Ray(r.angle) * 5.0f);
        }
        engine::Destroy(&cone->gameObject());
        Frames(1);
    }
}

TEST_F(Cone, TwoDConeLiesInTheXYPlaneAndStopsAtTwoDColliders) {
    GameObject* post = GameObject::Create("Post");
    post->SetLayer(Layers::Wall);
    post->transform().SetPosition(Vec3(3.5f, 0, 0));
    post->AddComponent<engine::BoxCollider2D>(engine::Vec2(1, 1));
    // In the x-y plane the cone looks along +y.
    GameObject* o =
        engine::Instantiate(engine::Template{"Flat",
                                             [](GameObject& root) {
                                                 auto* cone = root.AddComponent<AIConeDetection>();
                                                 cone->m_bIs2D = true;
                                                 cone->m_MaskLayerToIgnore = Layers::SightBlockers;
                                             }},
                            Vec3(0), engine::LookRotation(Vec3(0, 1, 0), Vec3(0, 0, -1)));
    Frames(1);
    auto* cone = o->GetComponent<AIConeDetection>();
    ASSERT_TRUE(cone->Is2DCone());
    const engine::Mesh& mesh = MeshOf(*cone);
    for (const Vec3& v : mesh.vertices()) {
        EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    }
    // The first ray runs along +x into the post, whose face is at x = 3.
    ExpectNear(mesh.vertices()[1], Vec3(3, 0, 0));
    EXPECT_EQ(cone->ObjectsIntoCone().size(), 1u);
    ExpectNear(mesh.vertices()[7], Vec3(-5, 0, 0));
}

TEST_F(Cone, SetNormalColorTweensThisConesOwnMaterialOverAQuarterSecond) {
    AIConeDetection* a = MakeCone(Vec3(0));
    AIConeDetection* b = MakeCone(Vec3(8, 0, 0));
    EXPECT_EQ(a->CurrentColor(), engine::Color::White()) << "the material's own colour until told";
    a->SetNormalColor(engine::Color::Red());
    Frames(11);
    const engine::Color mid = a->CurrentColor();
    EXPECT_LT(mid.g, 0.9f);
    EXPECT_GT(mid.g, 0.0f);
    Frames(12);
    EXPECT_EQ(a->CurrentColor(), engine::Color::Red());
    EXPECT_EQ(b->CurrentColor(), engine::Color::White()) << "another seeker's cone keeps its colour";
    // Called every frame, the newest tween wins: each takes a frame's step from where the colour is, so it
    // closes in on the latest value.
    for (int i = 0; i < 60; ++i) {
        a->SetNormalColor(engine::Color(0, 0, 1, 1));
        Frames(1);
    }
    EXPECT_LT(a->CurrentColor().r, 0.01f);
    EXPECT_GT(a->CurrentColor().b, 0.99f);
    a->normalColor = engine::Color(0, 1, 0, 1);
    a->SetNormalColor();
    Frames(30);
    EXPECT_EQ(a->CurrentColor(), engine::Color(0, 1, 0, 1));
}

// A tint every frame stops the tints that can no longer show, and the colours stay exactly those of letting
// every tint run to its end: a plain colour tweened the same way alongside, with nothing stopped, is the
// reference. Targets change each frame, twice in some frames, and pause for a while.
TEST_F(Cone, EveryFrameTintsKeepTheirColoursWhileOnlyAFewTweensRun) {
    AIConeDetection* cone = MakeCone(Vec3(0));
    engine::Color reference = cone->CurrentColor();
    std::vector<engine::Tween> references;
    const auto tintBoth = [&](const engine::Color& c) {
        cone->SetNormalColor(c);
        references.push_back(engine::Tweens::To([&] { return reference; },
                                                [&](const engine::Color& v) { reference = v; }, c, 0.25f));
    };
    int most = 0;
    for (int frame = 0; frame < 400; ++frame) {
        const float t = static_cast<float>(frame) / 400.0f;
        if (frame % 100 < 70) {
            tintBoth(engine::Color(1, 1 - t, t, 1));
            if (frame % 9 == 0) {
                tintBoth(engine::Color(0, 1, 0, 1));
            }
        }
        Frames(1);
        ASSERT_EQ(cone->CurrentColor(), reference) << "frame " << frame;
        const auto running = std::count_if(references.begin(), references.end(),
                                           [](const engine::Tween& r) { return r.IsActive(); });
        most = std::max(most, engine::Tweens::ActiveCount() - static_cast<int>(running));
    }
    // Against a quarter second's worth (23 at 90 frames a second) when every tint runs to its end.
    EXPECT_LE(most, 6) << "the cone's own tints running at once";
}

TEST_F(Cone, APooledSeekersConeEmptiesAndTheSeekersEndTakesItsConeAlong) {
    AIConeDetection* cone = MakeCone();
    GameObject* owner = &cone->gameObject();
    engine::Ref<GameObject> fan = cone->m_goVisibilityCone;
    ASSERT_GT(MeshOf(*cone).vertexCount(), 0);
    owner->SetActive(false);
    EXPECT_EQ(MeshOf(*cone).vertexCount(), 0) << "no fan left lying where the seeker stood";
    owner->SetActive(true);
    Frames(1);
    EXPECT_EQ(MeshOf(*cone).vertexCount(), 8);
    engine::Destroy(owner);
    Frames(1);
    EXPECT_FALSE(fan) << "the fan's object goes with its seeker";
}

}  // namespace
