// The sharp-edged view fan: its regular sector in the open, the corners its edge search finds, the cases
// the search must not fill with made-up points, and the patrols' catch that reads exactly what it shows.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/EventManager.h"
#include "game/enemy/FieldOfView.h"
#include "game/enemy/PatrolSight.h"
#include "tests/enemy/SeekerHarness.h"

namespace {

using namespace seekertest;
using game::FieldOfView;

class View : public SeekerHarness {
  protected:
    // A view at `at` facing `heading`, its fan shown by a holder on its own object; walls stop its rays.
    FieldOfView* MakeView(const Vec3& at, float heading, float angle, float resolution, int iterations = 6,
                          float threshold = 0.5f, float radius = 5.0f) {
        GameObject* o = GameObject::Create("Lookout");
        o->transform().SetPosition(at);
        o->transform().SetRotation(engine::FromEuler(Vec3(0, heading, 0)));
        o->AddComponent<engine::MeshFilter>();
        o->AddComponent<engine::MeshRenderer>();
        auto* v = o->AddComponent<FieldOfView>();
        v->viewRadius = radius;
        v->viewDrawingAngle = angle;
        v->meshResolution = resolution;
        v->edgeResolveIterations = iterations;
        v->edgeDstThreshold = threshold;
        v->obstacleMask = Layers::SightBlockers;
        v->normalMat = std::make_shared<engine::Material>();
        return v;
    }
    static const engine::Mesh& MeshOf(const FieldOfView& v) { return *v.viewMesh; }
};

TEST_F(View, WithNoObstacleTheFanIsARegularSectorOfNPlusOnePointsAndNTriangles) {
    // 90 degrees at 0.1 rays a degree: n = 9.
    FieldOfView* v = MakeView(Vec3(2, 0.1f, -1), 30, 90, 0.1f);
    Frames(1);
    ASSERT_EQ(v->ViewPoints().size(), 10u);
    const engine::Mesh& mesh = MeshOf(*v);
    ASSERT_EQ(mesh.vertexCount(), 11);
    ASSERT_EQ(mesh.indexCount(), 27);
    EXPECT_EQ(mesh.vertices()[0], Vec3(0));
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(testing::Message() << "point " << k);
        const Vec3 local = mesh.vertices()[static_cast<std::size_t>(k + 1)];
        EXPECT_NEAR(glm::length(local), 5.0f, 1e-4f);
        // In the object's own space the fan runs from -45 to +45 degrees in steps of 10.
        EXPECT_NEAR(std::atan2(local.x, local.z) * 57.29578f, -45.0f + 10.0f * static_cast<float>(k), 1e-3f);
        EXPECT_EQ(mesh.triangles()[static_cast<std::size_t>(3 * std::min(k, 8))], 0);
    }
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(mesh.triangles()[static_cast<std::size_t>(3 * k + 1)], k + 1);
        EXPECT_EQ(mesh.triangles()[static_cast<std::size_t>(3 * k + 2)], k + 2);
    }
}

TEST_F(View, ADarkBandRunsAlongTheOutlineAfterTheFill) {
    FieldOfView* v = MakeView(Vec3(0), 0, 90, 0.1f);
    v->fillOpacity = 0.6f;
    v->edgeWidth = 0.2f;
    Frames(1);
    const engine::Mesh& mesh = MeshOf(*v);
    // The fill's 11 vertices, then two a point along where sight ends and four down each side.
    ASSERT_EQ(mesh.vertexCount(), 11 + 2 * 10 + 8);
    ASSERT_EQ(mesh.indexCount(), 27 + 6 * 9 + 12);
    ASSERT_TRUE(mesh.hasColors());
    EXPECT_EQ(mesh.colors()[3], engine::Color(1, 1, 1, 0.6f));
    EXPECT_EQ(mesh.colors()[11], engine::Color(v->edgeShade, v->edgeShade, v->edgeShade, v->edgeOpacity));
    EXPECT_NEAR(glm::length(mesh.vertices()[11]), 5.0f, 1e-4f);
    EXPECT_NEAR(glm::length(mesh.vertices()[12]), 4.8f, 1e-4f);
    // The side bands lie inside the fan: their inner edge turns towards its middle.
    const Vec3 firstSide = mesh.vertices()[static_cast<std::size_t>(31 + 2)];
    EXPECT_GT(firstSide.x, mesh.vertices()[31 + 1].x) << "the first ray's band lies on the fan's side of it";
}

TEST_F(View, AWallCornerCutsTheFanSharplyBetweenTwoRays) {
    // A wall whose left end lies at x = 0.5, straight ahead 2 units out; rays every 15 degrees.
    Wall(Vec3(2.5f, 0, 2.25f), Vec3(4, 2, 0.5f));
    FieldOfView* v = MakeView(Vec3(0), 0, 90, 1.0f / 15.0f, 10, 1.0f);
    Frames(1);
    // Seen from the origin the wall's outline turns at its far left corner (0.5, 2.5), heading
    // atan(0.5 / 2.5) = 11.3 degrees, between the rays at 0 and 15: the search puts a point on each side of
    // it, a hair apart in heading, one out at the fan's radius and one on the wall at the corner.
    const std::vector<Vec3>& points = v->ViewPoints();
    ASSERT_EQ(points.size(), 7u + 2u);
    const Vec3 far = points[4], corner = points[5];
    EXPECT_NEAR(glm::length(far), 5.0f, 1e-3f);
    EXPECT_LT(glm::distance(corner, Vec3(0.5f, 0, 2.5f)), 0.01f);
    EXPECT_LT(engine::Angle(far, corner), 0.05f) << "a sharp edge";
}

TEST_F(View, ADistanceJumpOfExactlyTheThresholdIsNotAnEdge) {
    // Two walls at different distances, each taking one of two rays (at -10 and +10 degrees).
    Wall(Vec3(-2, 0, 2.25f), Vec3(4, 2, 0.5f));
    Wall(Vec3(2, 0, 3.25f), Vec3(4, 2, 0.5f));
    FieldOfView* v = MakeView(Vec3(0), 0, 20, 0.05f, 6);
    const FieldOfView::ViewCastInfo left = v->ViewCast(-10), right = v->ViewCast(10);
    ASSERT_TRUE(left.hit && right.hit);
    const float jump = std::fabs(left.dst - right.dst);
    v->edgeDstThreshold = jump;
    Frames(1);
    EXPECT_EQ(v->ViewPoints().size(), 2u) << "exactly the threshold: no edge search";
    v->edgeDstThreshold = std::nextafter(jump, 0.0f);
    Frames(1);
    EXPECT_GT(v->ViewPoints().size(), 2u) << "a hair more than the threshold: an edge";
}

TEST_F(View, AnEdgeSearchThatNeverLandsOnASideAppendsNothingForIt) {
    Wall(Vec3(2.5f, 0, 2.25f), Vec3(4, 2, 0.5f));
    FieldOfView* v = MakeView(Vec3(0), 0, 90, 1.0f / 15.0f, 0, 1.0f);
    Frames(1);
    EXPECT_EQ(v->ViewPoints().size(), 7u) << "no halving: neither side found";
    const auto none = v->FindEdge(v->ViewCast(0), v->ViewCast(15));
    EXPECT_FALSE(none.foundA);
    EXPECT_FALSE(none.foundB);
    v->edgeResolveIterations = 1;
    Frames(1);
    EXPECT_EQ(v->ViewPoints().size(), 8u) << "one halving lands on one side only";
}

TEST_F(View, ACornerPointAtTheWorldOriginIsKept) {
    // Looking along +z from 2 units back at a wall face through the origin that ends at x = 0.5: the rays at
    // -30 and +30 degrees disagree (hit, miss) and the one halving lands exactly on (0, 0, 0).
    Wall(Vec3(-1.25f, 0, 0.25f), Vec3(3.5f, 2, 0.5f));
    FieldOfView* v = MakeView(Vec3(0, 0, -2), 0, 60, 1.0f / 60.0f, 1, 0.5f);
    Frames(1);
    ASSERT_EQ(v->ViewPoints().size(), 3u);
    EXPECT_LT(glm::length(v->ViewPoints()[1]), 1e-4f);
}

TEST_F(View, AnOpeningThatRoundsToNoRayDrawsNothing) {
    FieldOfView* v = MakeView(Vec3(0), 0, 4, 0.1f);
    Frames(2);
    EXPECT_TRUE(v->ViewPoints().empty());
    EXPECT_EQ(MeshOf(*v).vertexCount(), 0);
    EXPECT_EQ(MeshOf(*v).indexCount(), 0);
    v->viewDrawingAngle = 0;
    Frames(1);
    EXPECT_EQ(MeshOf(*v).indexCount(), 0);
}

TEST_F(View, DirectionsAndTheMeshAreInTheObjectsOwnTerms) {
    FieldOfView* v = MakeView(Vec3(0), 90, 60, 0.5f);
    const Vec3 global = v->DirFromAngle(0, true), local = v->DirFromAngle(0, false);
    EXPECT_NEAR(glm::distance(global, Vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(local, Vec3(1, 0, 0)), 0.0f, 1e-5f);
    Frames(1);
    EXPECT_EQ(MeshOf(*v).name, "View Mesh");
    EXPECT_EQ(v->GetComponent<engine::MeshFilter>()->mesh(), v->viewMesh.get());
}

TEST_F(View, TheColourTweensToTheNeutralColourAndToAnyAskedFor) {
    FieldOfView* v = MakeView(Vec3(0), 0, 60, 0.5f);
    v->normalMat->color = engine::Color::Black();
    v->normalColor = engine::Color(1, 1, 1, 0.5f);
    v->SetNormalColor();
    Frames(40);
    EXPECT_EQ(v->CurrentColor(), engine::Color(1, 1, 1, 0.5f));
    v->SetNormalColor(engine::Color::Red());
    Frames(40);
    EXPECT_EQ(v->CurrentColor(), engine::Color::Red());
    EXPECT_EQ(v->GetComponent<engine::MeshRenderer>()->sharedMaterial().color, engine::Color::Red())
        << "the fan's renderer draws with the tweened material";
}

// ---- The patrol's catch reads the fan

class PatrolCatch : public View {
  protected:
    game::PatrolSight* MakeSentry(const Vec3& at, float heading) {
        GameObject* root = GameObject::Create("Sentry");
        root->transform().SetPosition(at);
        root->transform().SetRotation(engine::FromEuler(Vec3(0, heading, 0)));
        GameObject* fanAt = GameObject::Create("View", &root->transform());
        fanAt->transform().SetLocalPosition(Vec3(0, 0.04f, 0));
        fanAt->AddComponent<engine::MeshFilter>();
        fanAt->AddComponent<engine::MeshRenderer>();
        auto* v = fanAt->AddComponent<FieldOfView>();
        v->viewRadius = 4;
        v->viewDrawingAngle = 60;
        v->meshResolution = 0.5f;
        v->obstacleMask = Layers::SightBlockers;
        v->normalMat = std::make_shared<engine::Material>();
        return root->AddComponent<game::PatrolSight>();
    }
};

TEST_F(PatrolCatch, TheHiderIsCaughtWhereTheFanLiesAndNowhereElse) {
    // A wall corner cuts into the fan: behind it the fan stops, and so does the catch.
    Wall(Vec3(2, 0.5f, 2.5f), Vec3(3, 1, 0.4f));
    game::PatrolSight* s = MakeSentry(Vec3(0), 0);
    Frames(1);
    const FieldOfView& v = *s->m_View;
    const std::vector<Vec3> outline = v.ViewPoints();
    const Vec3 o = v.transform().position();
    // Point in the fan polygon (origin plus outline), by the triangles of the fan.
    auto inFan = [&](const Vec3& p) {
        for (std::size_t k = 0; k + 1 < outline.size(); ++k) {
            const Vec3 a = o, b = outline[k], c = outline[k + 1];
            auto side = [&](const Vec3& u, const Vec3& w) {
                return (w.x - u.x) * (p.z - u.z) - (w.z - u.z) * (p.x - u.x);
            };
            const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
            if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) {
                return true;
            }
        }
        return false;
    };
    int checked = 0, disagreed = 0;
    for (float x = -4; x <= 4; x += 0.1f) {
        for (float z = -1; z <= 4.5f; z += 0.1f) {
            const Vec3 p(x, 0, z);
            const bool sees = s->Sees(p);
            const bool shown = inFan(Vec3(x, o.y, z));
            ++checked;
            if (sees != shown) {
                // Only a hair from the fan's outline (float noise at its border).
                float nearest = 1e9f;
                for (std::size_t k = 0; k + 1 < outline.size(); ++k) {
                    for (const Vec3& a : {o, outline[k]}) {
                        const Vec3 b = a == o ? outline[k] : outline[k + 1];
                        const Vec3 ab = b - a, ap = Vec3(x, o.y, z) - a;
                        const float t = std::clamp(glm::dot(ap, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.f, 1.f);
                        nearest = std::min(nearest, glm::distance(a + ab * t, Vec3(x, o.y, z)));
                    }
                }
                EXPECT_LT(nearest, 0.03f) << "at " << x << ", " << z << (sees ? " caught outside" : " safe inside");
                ++disagreed;
            }
        }
    }
    EXPECT_LT(disagreed, checked / 100);
}

TEST_F(PatrolCatch, TheCatchTakesTheSeekersTimeDrainsOutOfSightAndRaisesTheLossOnce) {
    game::Character* hider = MakeHider(Vec3(0, 0, 2.5f));
    game::PatrolSight* s = MakeSentry(Vec3(0), 0);
    flow_->StartLevel();
    int spotted = 0;
    struct Count {
        int* n;
        void On() { ++*n; }
    } count{&spotted};
    game::EventManager::AddListener(game::GameEvent::CHAR_SPOTTED, game::Listener::Of<&Count::On>(&count));
    // 0.6 s in sight, then out of it for 0.3 s: 0.3 s of sight left.
    Frames(54);
    EXPECT_NEAR(s->m_CatchTime, 0.6f, 2 * kFrame);
    EXPECT_GT(s->CatchFraction(), 0.4f);
    Place(*hider, Vec3(0, 0, -2));
    Frames(27);
    EXPECT_NEAR(s->m_CatchTime, 0.3f, 2 * kFrame);
    Place(*hider, Vec3(0.5f, 0, 3));
    ASSERT_TRUE(StepUntil([&] { return s->m_Caught; }, 2));
    EXPECT_NEAR(s->m_CatchTime, s->m_CatchTimeMax, 1e-5f);
    EXPECT_FLOAT_EQ(s->m_CatchTimeMax, game::SeekerTuning::Get().catchTimeMax);
    EXPECT_EQ(spotted, 1);
    EXPECT_FALSE(flow_->LevelRunning());
    EXPECT_FLOAT_EQ(s->CatchFraction(), 1.0f);
    game::EventManager::RemoveListener(game::GameEvent::CHAR_SPOTTED, game::Listener::Of<&Count::On>(&count));
}

TEST_F(PatrolCatch, TheFanTintsTowardsRedAsTheCatchBuilds) {
    MakeHider(Vec3(0, 0, 2));
    game::PatrolSight* s = MakeSentry(Vec3(0), 0);
    flow_->StartLevel();
    Frames(60);
    const engine::Color c = s->m_View->CurrentColor();
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.g, 0.7f) << "going red";
}

TEST_F(PatrolCatch, NoCatchBeforeTheLevelRunsOnAnotherFloorOrAfterTheHiderIsOutOfPlay) {
    game::Character* hider = MakeHider(Vec3(0, 0, 2));
    game::PatrolSight* s = MakeSentry(Vec3(0), 0);
    Frames(200);
    EXPECT_EQ(s->m_CatchTime, 0.0f) << "the level has not started";
    flow_->StartLevel();
    Place(*hider, Vec3(0, 1, 2));
    Frames(200);
    EXPECT_EQ(s->m_CatchTime, 0.0f) << "a raised floor above the fan";
    Place(*hider, Vec3(0, 0, 2));
    hider->m_CharState = game::CharState::WIN;
    Frames(200);
    EXPECT_EQ(s->m_CatchTime, 0.0f);
}

}  // namespace
