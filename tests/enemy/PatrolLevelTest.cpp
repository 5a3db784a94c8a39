// Sentries and guards as a map builds them: standing still until the level runs, then turning and walking,
// and catching a hider left in their fan the seekers' way.
#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "game/content/maps/MapLoader.h"
#include "game/enemy/AIDynamicPatrolling.h"
#include "game/enemy/AIStaticPatrolling.h"
#include "game/enemy/CatchMeter.h"
#include "game/enemy/FieldOfView.h"
#include "game/enemy/PatrolSight.h"
#include "game/enemy/PatrolTuning.h"
#include "tests/enemy/SeekerHarness.h"
#include "tests/level/MapFixture.h"

namespace {

using namespace seekertest;

// Builds a small map with one sentry and one guard through MapLoader and runs it in the seekers'
// harness. SetUp parses the fixture's text and builds it under map_ but leaves the level
// unstarted, so each test calls StartLevel at the moment it measures from. sentry_ and guard_
// point into that built map, and the tests read them between stepped frames. One test compares
// facing and position before and after the start; the other puts a hider in the sentry's fan and
// times the catch.
class PatrolLevel : public SeekerHarness {
  protected:
    void SetUp() override {
        SeekerHarness::SetUp();
        // The harness's floor reaches 12 units each way from the origin, so it would lie under the
        // sentry's tile; only the map's own objects should count here.
        engine::Destroy(floor_);
        game::PatrolTuning::Reload();
        level_test::Fixture f;
        f.objects.push_back(level_test::Sentry(9, 3, 6, "E,W", "2,0.5"));
        f.objects.push_back(level_test::Guard(10, {{2, 10}, {8, 10}}, "0.3,0.3"));
        const game::content::MapResult r = game::content::MapLoader::Parse(f.Text(), "Patrols.tmj");
        ASSERT_TRUE(r) << r.error;
        map_ = GameObject::Create("Map");
        game::content::MapLoader::Build(*map_, r.map);
        Frames(1);
        sentry_ = map_->transform().Find("Sentry9")->gameObject().GetComponent<game::PatrolSight>();
        guard_ = map_->transform().Find("Guard10")->gameObject().GetComponent<game::PatrolSight>();
    }
    GameObject* map_ = nullptr;
    game::PatrolSight* sentry_ = nullptr;
    game::PatrolSight* guard_ = nullptr;
};

TEST_F(PatrolLevel, TheMapsPatrolsCarryTheirTuningAndStandUntilTheLevelRuns) {
    ASSERT_NE(sentry_, nullptr);
    ASSERT_NE(guard_, nullptr);
    const game::FieldOfView& fan = *sentry_->m_View;
    EXPECT_FLOAT_EQ(fan.viewRadius, game::PatrolTuning::Sentry().viewRadius);
    EXPECT_FLOAT_EQ(guard_->m_View->viewDrawingAngle, game::PatrolTuning::Guard().viewAngle);
    EXPECT_NE(sentry_->GetComponent<game::CatchMeter>(), nullptr);
    EXPECT_NE(guard_->GetComponent<game::CatchMeter>(), nullptr);
    EXPECT_FALSE(fan.ViewPoints().empty()) << "the fan shows before the level starts";
    const Vec3 sentryFacing = sentry_->transform().forward();
    const Vec3 guardAt = guard_->transform().position();
    EXPECT_NEAR(sentryFacing.x, 1.0f, 1e-4f) << "facing its first look, east";
    Frames(180);
    EXPECT_LT(glm::distance(sentry_->transform().forward(), sentryFacing), 1e-5f);
    EXPECT_LT(glm::distance(guard_->transform().position(), guardAt), 1e-5f);

    flow_->StartLevel();
    bool facedWest = false;
    // At most 720 frames, eight seconds of game time; the loop stops at the first frame that faces
    // west.
    for (int i = 0; i < 90 * 8 && !facedWest; ++i) {
        Frames(1);
        facedWest = sentry_->transform().forward().x < -0.999f;
    }
    EXPECT_TRUE(facedWest);
    EXPECT_GT(glm::distance(guard_->transform().position(), guardAt), 1.0f) << "the guard walks its route";
}

TEST_F(PatrolLevel, AHiderInTheSentrysFanIsCaughtAfterTheSeekersTime) {
    // Two tiles east of the sentry, on its first look.
    game::Character* hider = MakeHider(Vec3(5.5f, 0, -6.5f));
    // MakeHider's own loop reaches only game::Enemy objects, and the patrols were built before the
    // hider existed, so they look it up here.
    sentry_->DetermineCharacter();
    guard_->DetermineCharacter();
    flow_->StartLevel();
    const float started = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return sentry_->m_Caught; }, 3));
    // The clock is read once a frame, so the catch may be off by up to three frames, about 0.033
    // s.
    EXPECT_NEAR(engine::Time::time() - started, game::SeekerTuning::Get().catchTimeMax, 3 * kFrame);
    EXPECT_FALSE(flow_->LevelRunning());
    EXPECT_FALSE(guard_->m_Caught);
    (void)hider;
}

}  // namespace
