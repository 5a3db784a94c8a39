#pragma once
// Frame time. Scaled time stops while the time scale is 0 (physics, agents and game-time tweens stop with
// it); unscaled time runs on.
namespace engine {

class Time {
  public:
    // Seconds of scaled game time this frame (the fixed step inside FixedUpdate and physics).
    static float deltaTime();
    // Real seconds this frame, whatever the time scale.
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    // Scaled seconds since start.
    static float time();
    static double timeAsDouble();
    // Real seconds since start.
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    // Seconds per physics step (0.02).
    static float fixedDeltaTime();
    // Frames begun since start (the first frame is 1).
    static int frameCount();
    // Frames per second the window loop paces to (90 unless changed).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
