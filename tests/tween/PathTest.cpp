// Paths: the curve through the points, constant speed along it, and path tweens on a transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

using namespace engine;

namespace {

// Segments of very different lengths: 1, 6 and 2 units.
const std::vector<Vec3> kUneven = {{0, 0, 0}, {1, 0, 0}, {1, 6, 0}, {3, 6, 0}};

// Largest relative spread of the distances between points at equal steps of `at` over [0, 1].
template <class F>
float StepSpread(F at, int steps) {
    std::vector<float> d;
    Vec3 prev = at(0.0f);
    for (int i = 1; i <= steps; ++i) {
        const Vec3 p = at(static_cast<float>(i) / static_cast<float>(steps));
        d.push_back(glm::length(p - prev));
        prev = p;
    }
    const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
    float mean = 0;
    for (float x : d) {
        mean += x;
    }
    mean /= static_cast<float>(d.size());
    return (*hi - *lo) / mean;
}

float NearestDistance(const TweenPath& path, const Vec3& point) {
    float best = 1e9f;
    for (int i = 0; i <= 2000; ++i) {
        best = std::min(best, glm::length(path.PointAtLength(i / 2000.0f) - point));
    }
    return best;
}

TEST(TweenPathTest, StraightPathsAreMeasuredExactlyAndPassTheirCorners) {
    TweenPath path;
    path.Build(kUneven, PathType::Linear);
    EXPECT_FLOAT_EQ(path.Length(), 9);
    EXPECT_EQ(path.PointAtLength(0), kUneven.front());
    EXPECT_NEAR(glm::length(path.PointAtLength(1.0f / 9) - Vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::length(path.PointAtLength(4.0f / 9) - Vec3(1, 3, 0)), 0, 1e-5);
    EXPECT_EQ(path.PointAtLength(1), kUneven.back());
    EXPECT_LT(StepSpread([&](float f) { return path.PointAtLength(f); }, 90), 1e-3f);
}

TEST(TweenPathTest, CatmullRomGoesThroughEveryPointAtConstantSpeed) {
    TweenPath path;
    path.Build(kUneven, PathType::CatmullRom, 10);
    for (const Vec3& p : kUneven) {
        EXPECT_LT(NearestDistance(path, p), 0.01f);
    }
    EXPECT_EQ(path.PointAtLength(1), kUneven.back());
    EXPECT_GT(path.Length(), 9.0f);  // a curve through the corners is longer than the straight path
    // Equal shares of length give equal steps; equal shares of the curve parameter do not (each segment gets
    // the same share of time, whatever its length).
    const float byLength = StepSpread([&](float f) { return path.PointAtLength(f); }, 100);
    const float byParameter = StepSpread([&](float u) { return path.PointAtParameter(u); }, 100);
    EXPECT_LT(byLength, 0.02f);
    EXPECT_GT(byParameter, 1.0f);
}

TEST(TweenPathTest, HiddenEndPointsShapeTheEnds) {
    // Start: the second point stands in before the first, so the curve leaves the first point with no
    // sideways bulge. End: the last point mirrored, so it arrives heading straight on.
    TweenPath path;
    path.Build(std::vector<Vec3>{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, PathType::CatmullRom);
    const Vec3 nearEnd = path.PointAtParameter(0.999f);
    EXPECT_NEAR(nearEnd.x, 4, 1e-2);  // arriving along +y
    const Vec3 nearStart = path.PointAtParameter(0.01f);
    EXPECT_NEAR(nearStart.y, 0, 1e-2);
}

TEST(TweenPathTest, DegeneratePathsStayPut) {
    TweenPath one;
    one.Build(std::vector<Vec3>{{2, 3, 4}}, PathType::CatmullRom);
    EXPECT_EQ(one.PointAtLength(0.5f), Vec3(2, 3, 4));
    TweenPath same;
    same.Build(std::vector<Vec3>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, PathType::CatmullRom);
    EXPECT_EQ(same.Length(), 0.0f);
    EXPECT_EQ(same.PointAtLength(0.5f), Vec3(1, 1, 1));
}

class PathTweenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        obj = GameObject::Create("flyer");
    }
    void TearDown() override { Engine::Reset(); }
    Transform& tf() { return obj->transform(); }
    GameObject* obj = nullptr;
};

TEST_F(PathTweenTest, TheCurrentPositionLeadsWhenItIsNotTheFirstPoint) {
    tf().SetPosition({-4, 0, 0});
    const Vec3 pts[] = {{0, 0, 0}, {0, 4, 0}};
    Tweens::Path(tf(), pts, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 5; ++i) {
        Engine::Step(0.1f);
    }
    EXPECT_NEAR(glm::length(tf().position() - Vec3(0, 0, 0)), 0, 1e-4);  // half of 8 units
    for (int i = 0; i < 5; ++i) {
        Engine::Step(0.1f);
    }
    EXPECT_EQ(tf().position(), Vec3(0, 4, 0));
}

TEST_F(PathTweenTest, ACatmullRomFlightMovesEqualDistancesInEqualFrames) {
    tf().SetPosition(kUneven.front());
    Tweens::Path(tf(), kUneven, 1.0f, PathType::CatmullRom).SetEase(Ease::Linear);
    std::vector<Vec3> seen{tf().position()};
    for (int i = 0; i < 50; ++i) {
        Engine::Step(0.02f);
        seen.push_back(tf().position());
    }
    float lo = 1e9f;
    float hi = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const float d = glm::length(seen[i] - seen[i - 1]);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_LT((hi - lo) / hi, 0.02f);
    EXPECT_EQ(seen.back(), kUneven.back());
}

TEST_F(PathTweenTest, TopDown2DKeepsTheDepthOfTheStart) {
    tf().SetPosition({0, 0, 5});
    const Vec3 pts[] = {{0, 0, 5}, {2, 3, -7}, {4, 0, 9}};
    Tweens::Path(tf(), pts, 0.5f, PathType::CatmullRom, PathMode::TopDown2D);
    for (int i = 0; i < 10; ++i) {
        Engine::Step(0.05f);
        EXPECT_EQ(tf().position().z, 5.0f);
    }
    EXPECT_EQ(tf().position(), Vec3(4, 0, 5));
}

TEST_F(PathTweenTest, TheCoinSplineWithRepeatedEndPointsEndsOnItsTarget) {
    // position, position, three jittered points, target, target: as the coin flights build it.
    const Vec3 from{1, 1, 0};
    const Vec3 to{7, 13, 0};
    const Vec3 s = (to - from) / 6.0f;
    const Vec3 pts[] = {
        from, from, from + s + Vec3(0.5f, -0.2f, 0), from + 3.0f * s + Vec3(-0.4f, 0.3f, 0), from + 5.0f * s,
        to,   to};
    tf().SetPosition(from);
    Tweens::Path(tf(), pts, 1.0f, PathType::CatmullRom, PathMode::TopDown2D).SetEase(Ease::InQuad);
    for (int i = 0; i < 12; ++i) {
        Engine::Step(0.1f);
        const Vec3 p = tf().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    EXPECT_EQ(tf().position(), to);
}

}  // namespace
