#pragma once
// The numbers the level's patrols play by: the "sentries" and "guards" sections of the tuning file, read
// through the tables below (their defaults when the file says nothing). Read once and kept; the templates
// copy them into each sentry and guard, and the bot reads the same values.
#include "game/core/TuningTable.h"

namespace game {

// The view fan a sentry and a guard each draw and catch in.
struct PatrolViewTuning {
    float viewRadius;           // reach of the view fan, world units
    float viewAngle;            // full opening of the fan, degrees
    float meshResolution;       // rays per degree of opening
    int edgeResolveIterations;  // halvings per corner of the fan's outline
    float edgeDstThreshold;     // a larger jump between neighbouring rays is a corner, world units
    float opacity;              // of the fan's fill, 0…1
    float edgeWidth;            // the dark band along its outline, world units
    float edgeShade;            // its brightness against the fan's colour, 0…1
};

struct SentryTuning : PatrolViewTuning {
    SentryTuning();  // the table's defaults

    float turnSpeed;  // degrees a second while turning (continuous sentries)
    float blendRate;  // stepwise sentries: how fast the forward blends to its next look, per second
};

struct GuardTuning : PatrolViewTuning {
    GuardTuning();  // the table's defaults

    float speed;  // world units a second along the route
};

// clang-format off
inline constexpr auto kSentryTuning = MakeTuningTable<SentryTuning>("sentries", {
    // key                     field                                  default  range
    {"viewRadius",             &SentryTuning::viewRadius,             4.0f,    0.1, 50},
    {"viewAngle",              &SentryTuning::viewAngle,              60.0f,   1, 360},
    {"meshResolution",         &SentryTuning::meshResolution,         0.5f,    0.01, 10},
    {"edgeResolveIterations",  &SentryTuning::edgeResolveIterations,  6,       0, 32},
    {"edgeDstThreshold",       &SentryTuning::edgeDstThreshold,       0.5f,    0.001, 10},
    {"opacity",                &SentryTuning::opacity,                0.6f,    0, 1},
    {"edgeWidth",              &SentryTuning::edgeWidth,              0.12f,   0, 1},
    {"edgeShade",              &SentryTuning::edgeShade,              0.15f,   0, 1},
    {"turnSpeed",              &SentryTuning::turnSpeed,              45.0f,   1, 720},
    {"blendRate",              &SentryTuning::blendRate,              3.0f,    0.01, 100},
});

inline constexpr auto kGuardTuning = MakeTuningTable<GuardTuning>("guards", {
    // key                     field                                  default  range
    {"viewRadius",             &GuardTuning::viewRadius,              3.5f,    0.1, 50},
    {"viewAngle",              &GuardTuning::viewAngle,               70.0f,   1, 360},
    {"meshResolution",         &GuardTuning::meshResolution,          0.5f,    0.01, 10},
    {"edgeResolveIterations",  &GuardTuning::edgeResolveIterations,   6,       0, 32},
    {"edgeDstThreshold",       &GuardTuning::edgeDstThreshold,        0.5f,    0.001, 10},
    {"opacity",                &GuardTuning::opacity,                 0.6f,    0, 1},
    {"edgeWidth",              &GuardTuning::edgeWidth,               0.12f,   0, 1},
    {"edgeShade",              &GuardTuning::edgeShade,               0.15f,   0, 1},
    {"speed",                  &GuardTuning::speed,                   1.1f,    0.1, 10},
});
// clang-format on

inline SentryTuning::SentryTuning() {
    kSentryTuning.SetDefaults(*this);
}

inline GuardTuning::GuardTuning() {
    kGuardTuning.SetDefaults(*this);
}

class PatrolTuning {
  public:
    static const SentryTuning& Sentry();
    static const GuardTuning& Guard();
    // Reads the file's values again (after Tuning::Load, or in tests).
    static void Reload();
};

}  // namespace game
