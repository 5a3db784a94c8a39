#pragma once
// Engine-wide services (physics world, navigation, tweens, renderer, settings store...) hook into the frame:
//
//   OnFrameStart → fixed steps: components' FixedUpdate then OnFixedStep → OnPreUpdate → Starts → Update →
//   routines (frame, seconds) → OnPostUpdate → LateUpdate → OnPostLateUpdate → OnRender →
//   end-of-frame routines → deferred destroys → OnFrameEnd
//
// A service is created on first use through Engine::GetService<S>() and destroyed by Engine::Reset.
namespace engine {

class Service {
  public:
    virtual ~Service() = default;
    // Services run in ascending order within a phase (equal orders: first created first).
    virtual int Order() const { return 0; }
    virtual void OnFrameStart() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnPreUpdate() {}
    virtual void OnPostUpdate() {}
    virtual void OnPostLateUpdate() {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
};

}  // namespace engine
