// The two patrols: the turning one (continuous and stepwise, the spin table, the facing window) and the
// walking one (loop and back and forth, the reach, the waits), their clock, and the lamps that show them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/DebugLines.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Log.h"
#include "game/enemy/AIDynamicPatrolling.h"
#include "game/enemy/AIStaticPatrolling.h"
#include "game/enemy/EnemyAIDynamicPatrolling.h"
#include "game/enemy/EnemyAIStaticPatrolling.h"
#include "game/enemy/TimeCountManager.h"
#include "tests/enemy/SeekerHarness.h"

namespace {

using namespace seekertest;
using game::AIDynamicPatrolling;
using game::AIStaticPatrolling;
using Dir = AIStaticPatrolling::PATROLLINGDIRECTION;
using SState = AIStaticPatrolling::STATICPATROLLINGSTATE;
using DState = AIDynamicPatrolling::DPATROLLINGSTATE;

// Heading of a forward direction, degrees in (-180, 180], 0 along +z, 90 along +x.
float HeadingOf(const Vec3& f) {
    // With x as the first argument the angle grows from +z towards +x, so it is a compass heading
    // and not the usual mathematical angle: -x gives -90. Height is ignored.
    return std::atan2(f.x, f.z) * 57.29578f;
}
// Signed difference b - a of two headings, in (-180, 180].
float Turned(float a, float b) {
    // Adding 540, a full turn plus a half, keeps the argument of fmod positive, since two headings
    // differ by no more than 360. From 170 to -170 this gives -340 + 540 = 200, less 180 = 20
    // degrees, and not -340.
    float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
    return d;
}

// Builds bare patrols in code, without a map, a fan or a hider, so each test sets the lists, speed
// and mode it needs and then steps frames.
class Patrols : public SeekerHarness {
  protected:
    AIStaticPatrolling* MakeTurner(std::vector<Dir> dirs, std::vector<float> waits, bool continuous,
                                   float speed, float heading = 0) {
        GameObject* o = GameObject::Create("Turner");
        o->transform().SetRotation(engine::FromEuler(Vec3(0, heading, 0)));
        // The fields are filled in after the component is added but before any frame runs, so its
        // first update sees complete lists.
        auto* p = o->AddComponent<AIStaticPatrolling>();
        p->m_DirectionsToLook = std::move(dirs);
        p->m_WaitingTime = std::move(waits);
        p->m_IsContinuous = continuous;
        p->m_Speed = speed;
        return p;
    }
    // A walker at `at` along checkpoints placed at `points`.
    AIDynamicPatrolling* MakeWalker(const Vec3& at, const std::vector<Vec3>& points, std::vector<float> waits,
                                    bool loop, float speed) {
        GameObject* o = GameObject::Create("Walker");
        o->transform().SetPosition(at);
        auto* w = o->AddComponent<AIDynamicPatrolling>();
        for (const Vec3& p : points) {
            // Checkpoints are objects of their own and not children of the walker; as children
            // they would move along with it and never be reached.
            GameObject* c = GameObject::Create("Checkpoint");
            c->transform().SetPosition(p);
            w->m_PatrolPath.emplace_back(c);
        }
        w->m_PatrolPathWaitTiming = std::move(waits);
        w->m_Loop = loop;
        w->m_fSpeed = speed;
        return w;
    }
    // The checkpoints a walker heads for, in order, each time the one it heads for changes.
    static std::vector<int> Visits(AIDynamicPatrolling& w, int count, float limit) {
        // The step held before the first frame is the first entry, so `count` includes it: six
        // entries mean five changes. If the limit runs out the list comes back short, and the
        // caller's comparison fails instead of hanging.
        std::vector<int> seen{w.m_PatrolCurrentStep};
        for (float t = 0; t < limit && static_cast<int>(seen.size()) < count; t += kFrame) {
            engine::Engine::Step(kFrame);
            if (w.m_PatrolCurrentStep != seen.back()) {
                seen.push_back(w.m_PatrolCurrentStep);
            }
        }
        return seen;
    }
};

// ---- The turning patrol

TEST_F(Patrols, ContinuousWithZeroWaitsSweepsBackAndForthByTheTableWithoutStandingStill) {
    // +x, then +z, then +x again…: the table turns it back each time instead of round the long way.
    AIStaticPatrolling* p = MakeTurner({Dir::D_LOOKAT_PX, Dir::D_LOOKAT_PZ}, {0, 0}, true, 180);
    // It starts at heading 0, turns to 90 and then swings between the two. The lowest and highest
    // heading show the way it turned, and the longest waiting run shows that it did not stand.
    int waitingRun = 0, longestWaitingRun = 0, arrivals = 0;
    float lowest = 0, highest = 0;
    SState last = p->PatrollingState();
    for (int i = 0; i < 90 * 4; ++i) {
        Frames(1);
        const float h = HeadingOf(p->transform().forward());
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
        const SState now = p->PatrollingState();
        waitingRun = now == SState::PS_WAITING ? waitingRun + 1 : 0;
        longestWaitingRun = std::max(longestWaitingRun, waitingRun);
        // Counts only the frame on which waiting begins, so a longer stay would still be one
        // arrival.
        arrivals += now == SState::PS_WAITING && last != SState::PS_WAITING;
        last = now;
    }
    // 90 degrees at 180 a second: an arrival every half second, and never more than the one frame of
    // arriving spent without turning.
    EXPECT_GE(arrivals, 7);
    EXPECT_LE(longestWaitingRun, 1);
    // Going on round the long way from +x to +z would pass through 180 and -90, far outside these
    // bounds.
    EXPECT_GT(lowest, -1.0f);
    EXPECT_LT(highest, 91.0f);
}

// One quarter turn and the spin the table should give it. Clockwise means a growing heading, as
// from +z (0) to +x (90).
struct SpinCase {
    Dir from;
    Dir to;
    bool clockwise;
};

TEST_F(Patrols, TheSpinTableTurnsTheShortWayToEachNewDirection) {
    // The eight cases are each of the four axis directions paired with both of its neighbours.
    // Half turns are left out, as neither way is shorter.
    const SpinCase cases[] = {
        {Dir::D_LOOKAT_PX, Dir::D_LOOKAT_NZ, true},  {Dir::D_LOOKAT_NX, Dir::D_LOOKAT_NZ, false},
        {Dir::D_LOOKAT_PX, Dir::D_LOOKAT_PZ, false}, {Dir::D_LOOKAT_NX, Dir::D_LOOKAT_PZ, true},
        {Dir::D_LOOKAT_PZ, Dir::D_LOOKAT_NX, false}, {Dir::D_LOOKAT_NZ, Dir::D_LOOKAT_NX, true},
        {Dir::D_LOOKAT_PZ, Dir::D_LOOKAT_PX, true},  {Dir::D_LOOKAT_NZ, Dir::D_LOOKAT_PX, false},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(c.from) << " to " << static_cast<int>(c.to));
        // The turner is made already facing its first direction, so no frames go into reaching it
        // and the spin seen belongs to the second.
        const Vec3 f = AIStaticPatrolling::DirectionOf(c.from);
        AIStaticPatrolling* p = MakeTurner({c.from, c.to}, {0, 0}, true, 90, HeadingOf(f));
        // Frame 1 finds it facing the first direction; frame 2 picks the second and starts turning.
        Frames(2);
        EXPECT_EQ(p->DirectionIDToLook(), c.to);
        EXPECT_EQ(p->m_bClockWise, c.clockwise);
        // The angle has no sign: it starts at 90 and one frame at 90 degrees a second brings it to
        // about 89. A turn the wrong way would give about 91.
        const float before = engine::Angle(f, AIStaticPatrolling::DirectionOf(c.to));
        const float after = engine::Angle(p->transform().forward(), AIStaticPatrolling::DirectionOf(c.to));
        EXPECT_LT(after, before) << "turned away from the target";
        engine::Destroy(&p->gameObject());
        Frames(1);
    }
}

TEST_F(Patrols, AContinuousTurnFasterThanTheFacingWindowStopsOnItsTarget) {
    // 1000 degrees a second is 11 a frame: stepping over the 1 degree window round and round, unless the
    // last step stops on the target.
    AIStaticPatrolling* p = MakeTurner({Dir::D_LOOKAT_PX}, {5}, true, 1000);
    // The quarter turn takes 0.09 seconds, about nine frames. The limit of half a second is longer
    // than a whole round at this speed, so a turner that missed its target would have come past it
    // again.
    ASSERT_TRUE(StepUntil([&] { return p->PatrollingState() == SState::PS_WAITING; }, 0.5f));
    EXPECT_NEAR(HeadingOf(p->transform().forward()), 90.0f, 1e-2f);
    // A third of a second, well inside the five second wait, so any movement here would be
    // overshoot and not the next turn.
    Frames(30);
    EXPECT_NEAR(HeadingOf(p->transform().forward()), 90.0f, 1e-2f) << "it waits where it stopped";
}

TEST_F(Patrols, ContinuousWaitsAtEachDirectionForItsOwnTime) {
    AIStaticPatrolling* p = MakeTurner({Dir::D_LOOKAT_PX, Dir::D_LOOKAT_PZ}, {1.0f, 0.25f}, true, 360);
    // Each wait is timed between two changes of state, from waiting to rotating. States are read
    // only between frames, hence the tolerance of two frames.
    ASSERT_TRUE(StepUntil([&] { return p->PatrollingState() == SState::PS_WAITING; }, 1));
    const float arrived = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return p->PatrollingState() == SState::PS_ROTATING; }, 3));
    EXPECT_NEAR(engine::Time::time() - arrived, 1.0f, 2 * kFrame);
    ASSERT_TRUE(StepUntil([&] { return p->PatrollingState() == SState::PS_WAITING; }, 1));
    const float second = engine::Time::time();
    ASSERT_TRUE(StepUntil([&] { return p->PatrollingState() == SState::PS_ROTATING; }, 3));
    EXPECT_NEAR(engine::Time::time() - second, 0.25f, 2 * kFrame);
}

TEST_F(Patrols, StepwiseTurnsToOppositeDirectionsThroughTheSide) {
    // At 4 degrees a second, four seconds would turn it only 16 degrees, yet it must get right
    // round. So a stepwise turner's m_Speed is not in degrees a second as a continuous one's is.
    AIStaticPatrolling* p = MakeTurner({Dir::D_LOOKAT_PZ, Dir::D_LOOKAT_NZ}, {0.3f, 0.3f}, false, 4);
    float biggestStep = 0;
    bool facedBack = false;
    float h = HeadingOf(p->transform().forward());
    for (int i = 0; i < 90 * 4; ++i) {
        Frames(1);
        const float now = HeadingOf(p->transform().forward());
        // The difference is wrapped, so passing from 179 to -179 counts as 2 degrees and not 358.
        // A straight flip to the opposite direction would show as 180.
        biggestStep = std::max(biggestStep, std::fabs(Turned(h, now)));
        h = now;
        // Facing -z can read as just under 180 or just over -180; the inner fabs accepts both.
        facedBack = facedBack || std::fabs(std::fabs(now) - 180.0f) < 1.0f;
    }
    EXPECT_TRUE(facedBack);
    EXPECT_LT(biggestStep, 20.0f) << "flipped round in one frame";
}

TEST_F(Patrols, StepwiseWithOneDirectionTurnsToItOnceAndStays) {
    AIStaticPatrolling* p = MakeTurner({Dir::D_LOOKAT_NX}, {0.2f}, false, 5);
    Frames(90 * 3);
    // With a single direction there is no next one to pick: the turner goes on waiting after its
    // 0.2 seconds are over, and its index stays at 0.
    EXPECT_TRUE(p->m_bRotateAlready);
    EXPECT_EQ(p->PatrollingState(), SState::PS_WAITING);
    EXPECT_NEAR(HeadingOf(p->transform().forward()), -90.0f, 1.0f);
    EXPECT_EQ(p->m_iCurrentPosition, 0);
}

TEST_F(Patrols, StepwiseVisitsItsDirectionsInOrderAndWrapsAround) {
    // The first two changes are quarter turns, but wrapping from -x back to +x is a half turn, so
    // the order is checked across one of those too.
    AIStaticPatrolling* p =
        MakeTurner({Dir::D_LOOKAT_PX, Dir::D_LOOKAT_NZ, Dir::D_LOOKAT_NX}, {0.1f, 0.1f, 0.1f}, false, 6);
    std::vector<int> order{p->m_iCurrentPosition};
    for (int i = 0; i < 90 * 12 && order.size() < 5; ++i) {
        Frames(1);
        if (p->m_iCurrentPosition != order.back()) {
            order.push_back(p->m_iCurrentPosition);
        }
    }
    // Five entries are needed to tell a wrap from a turn back: going back and forth would give 0,
    // 1, 2, 1, 0.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(Patrols, UnusableDirectionListsAreReportedAndTheTurnerStaysStill) {
    struct Case {
        std::vector<Dir> dirs;
        std::vector<float> waits;
    };
    // Too few waits, too many waits, and nothing at all. The empty lists do match in length but
    // are still unusable and give the same report.
    const Case cases[] = {{{Dir::D_LOOKAT_PX, Dir::D_LOOKAT_NZ}, {1}}, {{Dir::D_LOOKAT_PX}, {1, 2, 3}}, {{}, {}}};
    for (const Case& c : cases) {
        for (bool continuous : {true, false}) {
            // A new capture for each run, opened before the turner is made, so that a report from
            // an earlier case cannot satisfy the check.
            engine::LogCapture log;
            AIStaticPatrolling* p = MakeTurner(c.dirs, c.waits, continuous, 90, 30);
            Frames(90);
            // The message is matched letter for letter, so this text and the one the patrol logs
            // must change together.
            EXPECT_TRUE(log.Contains("DirectionsToLook and WaitingTime must have the same lenght!"));
            // A start of 30 degrees is no axis direction, so snapping to any of them would show,
            // as would turning, which covers 90 degrees in this time.
            EXPECT_NEAR(HeadingOf(p->transform().forward()), 30.0f, 1e-3f);
            EXPECT_FALSE(p->ListsUsable());
            engine::Destroy(&p->gameObject());
            Frames(1);
        }
    }
}

TEST_F(Patrols, AnInactiveTurnerStandsAndAVisionConeOnItsObjectSetsThe2DFlag) {
    AIStaticPatrolling* p = MakeTurner({Dir::D_LOOKAT_PX}, {0}, true, 90);
    // Switched off before its first frame. Left on, it would have turned 60 of its 90 degrees in
    // these 60 frames.
    p->SetActivePatrolling(false);
    Frames(60);
    EXPECT_NEAR(HeadingOf(p->transform().forward()), 0.0f, 1e-3f);

    GameObject* o = GameObject::Create("FlatTurner");
    // The cone is in place with its flag set before the patrol is added. The test never sets the
    // patrol's own m_bIs2D, so the value read after one frame comes from the cone.
    auto* cone = o->AddComponent<game::AIConeDetection>();
    cone->m_bIs2D = true;
    auto* flat = o->AddComponent<AIStaticPatrolling>();
    flat->m_DirectionsToLook = {Dir::D_2D_LOOKAT_UP};
    flat->m_WaitingTime = {1};
    Frames(1);
    EXPECT_TRUE(flat->m_bIs2D);
}

// ---- The walking patrol

TEST_F(Patrols, BackAndForthVisitsThreeCheckpointsThereAndBack) {
    AIDynamicPatrolling* w =
        MakeWalker(Vec3(0), {Vec3(0, 0, 3), Vec3(3, 0, 3), Vec3(3, 0, 0)}, {0, 0, 0}, false, 3);
    // At the last checkpoint the step turns back at once, 2 then 1, without naming the end twice;
    // the same holds at 0.
    EXPECT_EQ(Visits(*w, 6, 30), (std::vector<int>{0, 1, 2, 1, 0, 1}));
}

TEST_F(Patrols, ALoopVisitsThreeCheckpointsRoundAndRound) {
    AIDynamicPatrolling* w =
        MakeWalker(Vec3(0), {Vec3(0, 0, 3), Vec3(3, 0, 3), Vec3(3, 0, 0)}, {0, 0, 0}, true, 3);
    // After the last checkpoint the walker heads straight for the first, here along the diagonal
    // from (3, 0, 0) to (0, 0, 3).
    EXPECT_EQ(Visits(*w, 5, 30), (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(Patrols, ACheckpointIsReachedWithinRootOnePointTwoHorizontallyWhateverItsHeight) {
    struct Case {
        float across;  // horizontal distance
        float height;  // checkpoint above the walker
        bool reached;
    };
    // The limit is a squared distance of 1.2, a reach of about 1.095: 1.09 squared is 1.1881 and
    // inside, 1.1 squared is 1.21 and outside. The heights show that only x and z count.
    const Case cases[] = {{1.09f, 0, true}, {1.09f, 25, true}, {1.09f, -3, true},
                          {1.1f, 0, false}, {1.1f, 25, false}, {0, 40, true}};
    // Offsets of 0.6 and 0.8 of `across` form a right triangle whose long side is exactly
    // `across`, so the distance is tested off the axes as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.across << " across, " << c.height << " up");
        // Standing still (speed 0), so only the distance decides.
        AIDynamicPatrolling* w = MakeWalker(Vec3(5, 0, 5), {Vec3(5 + c.across * 0.6f, c.height, 5 + c.across * 0.8f),
                                                          Vec3(-5, 0, -5)},
                                            {0, 0}, true, 0);
        Frames(1);
        // One frame is enough for a reached checkpoint to pass the step on. The second one lies
        // about 14 units away, so the step cannot move on again.
        EXPECT_EQ(w->m_PatrolCurrentStep, c.reached ? 1 : 0);
        engine::Destroy(&w->gameObject());
        Frames(1);
    }
}

TEST_F(Patrols, TheFirstLegIsWalkedAtTheSetSpeedHoweverLong) {
    AIDynamicPatrolling* w = MakeWalker(Vec3(0), {Vec3(0, 0, 20), Vec3(0, 0, 0)}, {0, 0}, true, 2);
    // One second at speed 2 should cover 2 units, although the leg is 20 long: speed does not
    // scale with the length of the leg.
    Frames(90);
    EXPECT_NEAR(w->transform().position().z, 2.0f, 0.05f);
    // It must walk about 18.9 units before the checkpoint is within reach, some 9.5 seconds in
    // all, of which one has passed.
    ASSERT_TRUE(StepUntil([&] { return w->m_PatrolCurrentStep == 1; }, 12));
    EXPECT_NEAR(w->transform().position().z, 20.0f, 1.2f) << "it stopped at its checkpoint, not beyond";
}

TEST_F(Patrols, ABackAndForthPathOfOneCheckpointWalksToItAndStays) {
    for (bool loop : {false, true}) {
        AIDynamicPatrolling* w = MakeWalker(Vec3(0), {Vec3(4, 0, 0)}, {0.5f}, loop, 2);
        // The walk takes about a second and a half, so most of these six seconds test what happens
        // after arrival, when no other checkpoint exists and the step must stay at 0.
        Frames(90 * 6);
        EXPECT_EQ(w->m_PatrolCurrentStep, 0);
        const Vec3 at = w->transform().position();
        // It halts where the checkpoint comes within reach, short of it, not on top of it.
        EXPECT_LT(std::hypot(at.x - 4, at.z), 1.1f);
        Frames(90);
        EXPECT_LT(glm::distance(w->transform().position(), at), 1e-4f) << "it stays put";
        engine::Destroy(&w->gameObject());
        Frames(1);
    }
}

TEST_F(Patrols, TheWalkerWaitsAtEachCheckpointForItsOwnTimeAndKeepsItsHeight) {
    // The checkpoints lie at heights 0 and 2 and the walker at 0.5, so a walker drawn towards
    // their height would give itself away.
    AIDynamicPatrolling* w = MakeWalker(Vec3(0, 0.5f, 0), {Vec3(0, 0, 3), Vec3(3, 2, 3)}, {1.0f, 0.5f}, true, 3);
    EXPECT_EQ(w->DynamicPatrollingState(), DState::PS_WAITING) << "the first leg reads waiting";
    // Arrival is read from the step and not the state, because the state says waiting for the
    // whole first leg, walking or not.
    ASSERT_TRUE(StepUntil([&] { return w->m_PatrolCurrentStep == 1; }, 3));
    const float arrived = engine::Time::time();
    const Vec3 at = w->transform().position();
    ASSERT_TRUE(StepUntil([&] { return w->DynamicPatrollingState() == DState::PS_WALKING; }, 3));
    // The step already names checkpoint 1 during this wait, but the time is that of the checkpoint
    // just reached: 1.0 second, not 0.5.
    EXPECT_NEAR(engine::Time::time() - arrived, 1.0f, 2 * kFrame);
    EXPECT_LT(glm::distance(at, w->transform().position()), 0.1f);
    // Taken as the second leg begins. Its height is dropped for the comparison below, since the
    // checkpoint lies above the walker.
    const Vec3 way = w->DirectionToLook();
    ASSERT_TRUE(StepUntil([&] { return w->m_PatrolCurrentStep == 0; }, 3));
    EXPECT_FLOAT_EQ(w->transform().position().y, 0.5f);
    // Facing the way it walked by now.
    EXPECT_GT(glm::dot(w->transform().forward(), glm::normalize(Vec3(way.x, 0, way.z))), 0.99f);
}

TEST_F(Patrols, UnusablePathListsAreReportedAndTheWalkerStaysStill) {
    struct Case {
        int points;
        int waits;
    };
    // Fewer waits than checkpoints, more waits than checkpoints, and both lists empty; equal
    // length alone does not make a path usable.
    for (const Case c : {Case{2, 1}, Case{1, 3}, Case{0, 0}}) {
        engine::LogCapture log;
        std::vector<Vec3> points;
        for (int i = 0; i < c.points; ++i) {
            points.emplace_back(3.0f * static_cast<float>(i + 1), 0, 0);
        }
        AIDynamicPatrolling* w = MakeWalker(Vec3(0), points, std::vector<float>(static_cast<std::size_t>(c.waits), 0.f),
                                            false, 2);
        Frames(90);
        EXPECT_TRUE(log.Contains("PatrolPath lenght and PatrolPathWaitTiming lenght must be the same!"));
        // The walker was placed at the origin, so the length of its position is how far it
        // strayed.
        EXPECT_LT(glm::length(w->transform().position()), 1e-5f);
        engine::Destroy(&w->gameObject());
        Frames(1);
    }
}

TEST_F(Patrols, TheClockCountsFromItsStartLessItsPause) {
    // The clock is a plain local object that no frame updates; it works its readings out from the
    // engine's time when asked.
    game::TimeCountManager clock;
    Frames(90);
    EXPECT_NEAR(clock.TimePassed(), engine::Time::time(), 1e-5f) << "never started: time since the start";
    clock.Start();
    const float started = engine::Time::time();
    Frames(45);
    EXPECT_NEAR(clock.TimePassed(), engine::Time::time() - started, 1e-5f);
    clock.Pause();
    // Pausing takes the current time off as well as the start. With a start at 1 second and a
    // pause at 1.5 the reading is 1.5 - 1 - 1.5 = -1, minus the start time.
    EXPECT_NEAR(clock.TimePassed(), -started, 1e-4f);
}

// ---- The lamps

TEST_F(Patrols, LampsAreRedWhileWaitingAndGreenWhileMoving) {
    // It starts a quarter turn away from its first direction, a full second at this speed, so it
    // is still turning when the lamp is read after two frames.
    AIStaticPatrolling* p = MakeTurner({Dir::D_LOOKAT_PX, Dir::D_LOOKAT_PZ}, {0.5f, 0.5f}, true, 90);
    auto* lamp = p->gameObject().AddComponent<engine::MeshRenderer>();
    p->gameObject().AddComponent<game::EnemyAIStaticPatrolling>();
    Frames(2);
    EXPECT_EQ(lamp->sharedMaterial().color, game::EnemyAIStaticPatrolling::kMoving);
    ASSERT_TRUE(StepUntil([&] { return p->PatrollingState() == SState::PS_WAITING; }, 2));
    // The state was seen to change at the end of a frame; one more lets the lamp follow, whichever
    // of the two components updates first.
    Frames(1);
    EXPECT_EQ(lamp->sharedMaterial().color, game::EnemyAIStaticPatrolling::kWaiting);

    AIDynamicPatrolling* w = MakeWalker(Vec3(5, 0, 5), {Vec3(5, 0, 8), Vec3(8, 0, 8)}, {0.5f, 0.5f}, true, 2);
    auto* walkerLamp = w->gameObject().AddComponent<engine::MeshRenderer>();
    w->gameObject().AddComponent<game::EnemyAIDynamicPatrolling>();
    Frames(2);
    // The lamp follows the reported state and not the movement: the walker is already on its way,
    // but its first leg reads waiting.
    EXPECT_EQ(walkerLamp->sharedMaterial().color, game::EnemyAIDynamicPatrolling::kWaiting) << "the first leg";
    ASSERT_TRUE(StepUntil([&] { return w->DynamicPatrollingState() == DState::PS_WALKING; }, 4));
    Frames(1);
    EXPECT_EQ(walkerLamp->sharedMaterial().color, game::EnemyAIDynamicPatrolling::kMoving);
}

TEST_F(Patrols, TheWalkersLineToItsNextCheckpointIsDrawnOnlyWhenDebugLinesAreOn) {
    AIDynamicPatrolling* w = MakeWalker(Vec3(0), {Vec3(0, 0, 5), Vec3(5, 0, 5)}, {0, 0}, true, 1);
    w->gameObject().AddComponent<game::EnemyAIDynamicPatrolling>();
    Frames(1);
    EXPECT_FALSE(engine::DebugLines::Enabled());
    EXPECT_EQ(engine::Engine::FindService<engine::DebugLines>(), nullptr) << "off costs nothing";
    engine::DebugLines::SetEnabled(true);
    // Recorded in the frame's updates, dropped once the frame is drawn: read it between the two.
    int seen = 0;
    Vec3 to{0};
    // Copies the number of lines and the end of the first into the test's own variables during
    // LateUpdate, after the walker's update has recorded its line and before drawing drops it.
    struct Peek final : engine::Component {
        int* seen;
        Vec3* to;
        void LateUpdate() override {
            const auto& lines = engine::Engine::GetService<engine::DebugLines>().segments();
            *seen = static_cast<int>(lines.size());
            if (!lines.empty()) {
                *to = lines.front().to;
            }
        }
    };
    auto* peek = GameObject::Create("Peek")->AddComponent<Peek>();
    // Both pointers must be set before the next frame, since LateUpdate writes through them
    // without a check.
    peek->seen = &seen;
    peek->to = &to;
    Frames(1);
    EXPECT_EQ(seen, 1);
    EXPECT_NEAR(glm::distance(to, Vec3(0, 0, 5)), 0.0f, 1e-4f);
    // Once the frame is over the list is empty again, so lines do not pile up from frame to frame.
    EXPECT_TRUE(engine::Engine::GetService<engine::DebugLines>().segments().empty());
    engine::DebugLines::SetEnabled(false);
    Frames(1);
    // The count is written anew each frame, so 0 means that this frame recorded no line, not that
    // an old value was left standing.
    EXPECT_EQ(seen, 0);
}

}  // namespace
