#pragma once
// The numbers the level's patrols play by, from the "sentries" and "guards" sections of the tuning file
// (the defaults below when the file says nothing). Read once and kept; the templates copy them into each
// sentry and guard, and the bot reads the same values.
namespace game {

struct PatrolViewTuning {
    float viewRadius = 4.0f;          // reach of the view fan, world units
    float viewAngle = 60.0f;          // full opening of the fan, degrees
    float meshResolution = 0.5f;      // rays per degree of opening
    int edgeResolveIterations = 6;    // halvings per corner of the fan's outline
    float edgeDstThreshold = 0.5f;    // a larger jump between neighbouring rays is a corner, world units
    float opacity = 0.6f;             // of the fan's fill, 0…1
    float edgeWidth = 0.12f;          // the dark band along its outline, world units
    float edgeShade = 0.15f;          // its brightness against the fan's colour, 0…1
};

struct SentryTuning {
    PatrolViewTuning view;
    float turnSpeed = 45.0f;  // degrees a second while turning (continuous sentries)
    float blendRate = 3.0f;   // stepwise sentries: how fast the forward blends to its next look, per second
};

struct GuardTuning {
    PatrolViewTuning view{3.5f, 70.0f, 0.5f, 6, 0.5f, 0.6f, 0.12f, 0.15f};
    float speed = 1.1f;  // world units a second along the route
};

class PatrolTuning {
  public:
    static const SentryTuning& Sentry();
    static const GuardTuning& Guard();
    // Reads the file's values again (after Tuning::Load, or in tests).
    static void Reload();
};

}  // namespace game
