#pragma once
// The bot's own weights for keeping out of the seekers' sight: how fine it looks, how far ahead, how wide a
// berth it keeps and what it is willing to pay for what. None of these is a rule of the game: what a seeker
// does (chase range, catch time, speed, turning, eye, cone) the bot reads from each seeker, which took it
// from the tuning file and its template, and the hider's speed from the hider. Margins below are added to
// those.
//
// Each field says its unit and, in brackets, the range in which it keeps its meaning (a cell wider than a
// corridor would close it; a play-out shorter than a catch sees none coming). The bot was tuned, and the
// fifty levels measured, at the values given here.
namespace game::autoplay {

struct AvoidanceParams {
    // ---- The grid and the plan
    // Side of a grid cell, world units (0.25…1): finer plans cost more.
    float cell = 0.5f;
    // The height step two neighbouring cells may differ by, world units (0.2…0.5).
    float climb = 0.35f;
    // Cells nearer in height count as one floor, world units (0…0.1).
    float level = 0.02f;
    // Directions a seeker's view is measured in against the walls (16…96).
    static constexpr int kRays = 48;
    // Seconds between plans (a frame…0.3).
    float replanSeconds = 0.1f;
    // Seekers farther away leave the bot's own steering alone, world units (6…12).
    float calmDistance = 7.5f;
    // A seeker slower than this counts as standing, world units per second (0.1…0.5).
    float walkingSpeed = 0.3f;
    // Share of a new frame in a seeker's smoothed velocity (0.1…1).
    float velocityBlend = 0.3f;
    // How far past a cone's reach its view is measured, world units (0.5…3).
    float viewBeyondReach = 1.5f;
    // A point this far past the measured view still counts as seen, world units (0…1).
    float viewSlack = 0.4f;
    // Seekers farther than this past their reach or chase threaten nothing, world units (1…4).
    float threatBeyond = 2.5f;

    // ---- Margins kept beyond the seekers' rules (world units, or degrees)
    // Past a chaser's chase range, where it can see the hider: no place to be (0…1).
    float chaseSeenMargin = 0.4f;
    // The same out of its sight (0…1).
    float chaseHiddenMargin = 0.2f;
    // Past its chase range a cell still costs a little (0…1).
    float chaseCostMargin = 0.3f;
    // A spot to wait at keeps this much wider of a chaser that can see it (0.5…3).
    float waitSeenMargin = 1.5f;
    // The same out of its sight (0.5…3).
    float waitHiddenMargin = 1.1f;
    // And of a zombie's reach (0.5…3).
    float waitInstantMargin = 1.5f;
    // A zombie's cone is kept clear of by this much farther (0.3…1.5).
    float instantReachMargin = 0.8f;
    // And this much wider, degrees (5…30).
    float instantAngleMargin = 18.0f;
    // A chaser's cone: farther (0…1).
    float reachMargin = 0.5f;
    // And wider, degrees (0…20).
    float angleMargin = 12.0f;
    // Nearer than a standing zombie's reach and this is no place to be (0.3…1.5).
    float instantDiscMargin = 0.6f;
    // A zombie this much higher or lower than its own floor allows is on its way there (0…0.6).
    float otherFloorMargin = 0.4f;
    // A chaser in a play-out sees this much wider than its cone, degrees (0…10).
    float sightAngleMargin = 5.0f;
    // A sentry that blends to its looks rather than turning steadily may turn this fast, degrees a second
    // (30…360).
    float stepwiseSweep = 90.0f;
    // A way out that comes this much nearer a seeker than now runs past it (0…1).
    float escapePast = 0.3f;

    // ---- What the seekers are expected to do
    // A walking seeker is expected to walk on as it walks for this long, seconds (0.5…2).
    float predictSeconds = 1.0f;
    // How fast a chaser is expected to turn to the hider, degrees per second (90…240).
    float chaserTurn = 150.0f;
    // How fast a zombie's cone may sweep round in a play-out, degrees per second (45…180).
    float zombieTurn = 90.0f;
    // Seconds before it may start (0…0.5).
    float zombieTurnDelay = 0.2f;
    // Seconds between the looks along a walking zombie's leg (0.1…0.5).
    float zombieSweepStep = 0.4f;
    // Share of the hider's speed it really makes (turns, brushing walls) (0.8…1).
    float runShare = 0.91954f;

    // ---- The costs of a cell, on top of its length (in world units of way)
    // Under a zombie's cone (or its sweep) (100…1000).
    float hardCost = 400.0f;
    // Near a zombie, at its reach (10…60).
    float instantNearCost = 30.0f;
    // More the nearer (10…80).
    float instantNearSlope = 40.0f;
    // Under a chaser's cone (10…80).
    float coneCost = 40.0f;
    // In a chaser's range, in sight (10…80).
    float chaseCost = 40.0f;
    // In its range out of sight (0…20).
    float chaseHiddenCost = 8.0f;
    // Beside a wall, a drop or deadly ground (0…5).
    float edgeCost = 1.5f;
    // A way out that runs past a seeker (100…1000).
    float escapePastCost = 200.0f;

    // ---- Following the way
    // The way is followed towards its cell this far ahead, world units (0.5…2).
    float carrot = 1.0f;
    // Nearer than this the target is run at straight, world units (0.3…1.5).
    float straightRange = 0.8f;

    // ---- Weighing what to do next by playing it forward (play-outs). Their costs are points, a world unit
    // of way still to run costing progressWeight of them.
    // How far ahead, seconds (1…3).
    float rollSeconds = 2.0f;
    // In steps of, seconds (0.05…0.2).
    float rollStep = 0.1f;
    // Short runs reach this far by the floor, world units (3…8).
    float rollRadius = 6.0f;
    // Directions of the short runs (8…32).
    static constexpr int kSectors = 16;
    // A catch costs this (far above every other cost).
    float caught = 1e5f;
    // And this more for every second sooner (1e3…1e4).
    float caughtPerSecond = 1e4f;
    // And this less per world unit between seeker and hider (it may lose sight) (0…200).
    float caughtGap = 100.0f;
    // A meter that fills all the way on the way (50…200).
    float meterCost = 100.0f;
    // A meter still full at the end (10…80).
    float endMeterCost = 40.0f;
    // Per second near a zombie in sight that may turn this way (10…60).
    float riskCost = 30.0f;
    // Ending in a chaser's range (0…30).
    float endChaseCost = 10.0f;
    // More the nearer (0…40).
    float endChaseSlope = 20.0f;
    // Ending nearer a zombie than its reach and this costs…, world units (1…4).
    float zombieRoom = 2.5f;
    // …up to this in its sight (50…200).
    float zombieNearCost = 120.0f;
    // …or this as near by the floor, round a corner (20…100).
    float zombieRoundCost = 50.0f;
    // A choice ending where the last one ended is kept unless beaten by this (0…20).
    float keepBonus = 8.0f;
    // This near the door the run straight at it touches it, world units (0.5…1).
    float doorReach = 0.8f;
    // A meter full on the way to the door (0…60).
    float doorMeterCost = 30.0f;
    // Each world unit still to run to the target (1…6).
    float progressWeight = 3.0f;
    // Farther than this counts as this far, world units (30…100).
    float farAway = 60.0f;

    // ---- Patience
    // After this long without coming nearer, going on counts twice, seconds (10…40).
    float hurrySeconds = 20.0f;
    // After this long a chaser's catch in a play-out weighs less and less, seconds (15…60).
    float patience = 30.0f;
    // A hundred times less this × 9 later, seconds (1…6).
    float dareSeconds = 3.0f;
    // A chaser standing by the hider unseeing this long: patience is spent, seconds (1…4).
    float standoffSeconds = 2.0f;
    // The safe spot being run to is kept while its way costs no more than this share… (1…2).
    float keptEscapeShare = 1.5f;
    // …of the nearest one's, plus this (0…10).
    float keptEscapeSlack = 5.0f;

    // ---- Stuck
    // Meaning to move but not this far…, world units (0.1…0.4).
    float pinnedDistance = 0.2f;
    // …in this long: stuck on something, seconds (0.2…1).
    float pinnedSeconds = 0.4f;
    // Then it backs off the freest way for this long, seconds (0.2…1).
    float wriggleSeconds = 0.4f;
    // Directions looked at for backing off (8…48).
    static constexpr int kRetreats = 24;
    // Looked along in steps of, world units (0.2…0.5).
    float retreatStep = 0.4f;
    // As far as, world units (1…4).
    float retreatLength = 2.4f;
    // A way shorter than this is no way, world units (0.4…1.2).
    float retreatShortest = 0.8f;
    // Per world unit short of retreatLength (10…80).
    float retreatTrapCost = 40.0f;
};

}  // namespace game::autoplay
