#pragma once
// The numbers every seeker plays by, from the "seekers" section of the tuning file (the defaults below when
// the file says nothing). Read once and kept: LoadDataConfig copies them into each seeker on every enable, so
// they hold whatever a template says.
namespace game {

struct SeekerTuning {
    float moveSpeed = 1.5f;          // agent speed, world units per second
    float turnSpeed = 1.0f;          // kept on the seeker; nothing consults it
    float catchTimeMax = 1.2f;       // seconds of sight that complete a catch
    float idleTimeMax = 2.0f;        // seconds of an idle period
    float idleTimeMaxEnemy1 = 3.0f;  // the same for the instant-catch kind
    float patrolTimeMax = 2.0f;      // seconds of a patrol leg
    float rangeCatch = 2.0f;         // the sight test reaches rangeCatch + 1.5 world units
    float rangeAngle = 70.0f;        // full opening of sight, degrees
    float rangeChase = 3.5f;         // radius that starts a chase, world units
    float patrolRadius = 8.0f;       // radius of random patrol targets, world units
    float stoppingDistance = 0.6f;   // agent stopping distance, world units
    float lungeSeconds = 0.7f;       // the catch's leap onto the hider

    // Reach of the sight test, world units.
    float SightReach() const { return rangeCatch + 1.5f; }
    // Half the opening of sight, degrees.
    float SightHalfAngle() const { return rangeAngle * 0.5f; }

    // The values in use (read from the tuning file on first use).
    static const SeekerTuning& Get();
    // Reads the file's values again (after Tuning::Load, or in tests).
    static void Reload();
};

}  // namespace game
