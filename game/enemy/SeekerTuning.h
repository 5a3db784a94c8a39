#pragma once
// The numbers every seeker plays by: the "seekers" section of the tuning file, read through the table below
// (its defaults when the file says nothing). Read once and kept: LoadDataConfig copies them into each seeker
// on every enable, so they hold whatever a template says; the seekers' template builds the eye and the cone
// from them, and the bot reads the same sight. What differs by kind is the "kinds" table of SeekerContent.
#include "game/core/TuningTable.h"

namespace game {

struct SeekerTuning {
    SeekerTuning();  // the table's defaults

    float moveSpeed;          // agent speed, world units per second
    float turnSpeed;          // kept on the seeker; nothing consults it
    float catchTimeMax;       // seconds of sight that complete a catch
    float idleTimeMax;        // seconds of an idle period
    float idleTimeMaxEnemy1;  // the same for the instant-catch kind
    float patrolTimeMax;      // seconds of a patrol leg
    float rangeCatch;         // the sight test reaches rangeCatch + 1.5 world units
    float rangeAngle;         // full opening of sight, degrees
    float rangeChase;         // radius that starts a chase, world units
    float patrolRadius;       // radius of random patrol targets, world units
    float stoppingDistance;   // agent stopping distance, world units
    float lungeSeconds;       // the catch's leap onto the hider
    float eyeHeight;          // the view point above the feet, world units (the hider's aim point height)
    float rayStartHeight;     // the wall test's ray start above the feet (the hider's aim point height)
    float coneStartDistance;  // the hole at the fan's tip, world units
    float coneOpacity;        // of the fan's fill, 0…1
    // The fan's calm colour (red, green, blue, 0…1), tinted towards red as a catch builds: every seeker's, the
    // sentries' and the guards'. A shade that darkens the pale floors, so the fan reads as a surface.
    engine::Vec3 coneColor;
    float coneEdgeWidth;      // the dark outline of the fan, world units (0: none)
    float coneEdgeShade;      // the outline's brightness against the fan's tint, 0…1

    // Reach of the sight test, world units.
    float SightReach() const { return rangeCatch + 1.5f; }
    // Half the opening of sight, degrees.
    float SightHalfAngle() const { return rangeAngle * 0.5f; }

    // The values in use (read from the tuning file on first use).
    static const SeekerTuning& Get();
    // Reads the file's values again (after Tuning::Load, or in tests).
    static void Reload();
};

// clang-format off
inline constexpr auto kSeekerTuning = MakeTuningTable<SeekerTuning>("seekers", {
    // key                 field                              default  range
    {"moveSpeed",          &SeekerTuning::moveSpeed,          1.5f,    0.1, 10},
    {"turnSpeed",          &SeekerTuning::turnSpeed,          1.0f,    0.01, 100},
    {"catchTimeMax",       &SeekerTuning::catchTimeMax,       1.2f,    0.05, 30},
    {"idleTimeMax",        &SeekerTuning::idleTimeMax,        2.0f,    0, 60},
    {"idleTimeMaxEnemy1",  &SeekerTuning::idleTimeMaxEnemy1,  3.0f,    0, 60},
    {"patrolTimeMax",      &SeekerTuning::patrolTimeMax,      2.0f,    0, 60},
    {"rangeCatch",         &SeekerTuning::rangeCatch,         2.0f,    0.1, 50},
    {"rangeAngle",         &SeekerTuning::rangeAngle,         70.0f,   1, 180},
    {"rangeChase",         &SeekerTuning::rangeChase,         3.5f,    0.1, 50},
    {"patrolRadius",       &SeekerTuning::patrolRadius,       8.0f,    0.5, 100},
    {"stoppingDistance",   &SeekerTuning::stoppingDistance,   0.6f,    0, 10},
    {"lungeSeconds",       &SeekerTuning::lungeSeconds,       0.7f,    0, 10},
    {"eyeHeight",          &SeekerTuning::eyeHeight,          0.85f,   0, 5},
    {"rayStartHeight",     &SeekerTuning::rayStartHeight,     0.85f,   0, 5},
    {"coneStartDistance",  &SeekerTuning::coneStartDistance,  0.2f,    0, 10},
    {"coneOpacity",        &SeekerTuning::coneOpacity,        0.5f,    0, 1},
    {"coneColor",          &SeekerTuning::coneColor,          engine::Vec3(1, 1, 1), 0, 1},
    {"coneEdgeWidth",      &SeekerTuning::coneEdgeWidth,      0.0f,    0, 1},
    {"coneEdgeShade",      &SeekerTuning::coneEdgeShade,      0.25f,   0, 1},
});
// clang-format on

inline SeekerTuning::SeekerTuning() {
    kSeekerTuning.SetDefaults(*this);
}

}  // namespace game
