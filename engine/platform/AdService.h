#pragma once
// Hooks the current ad network into the frame loop: at the start of every frame the network delivers the
// events that have come due (loads answered, videos opened, rewards earned, ads closed), so that game
// code always hears them on the main thread between frames' updates, never inside its own call.
//
// Networks call Ensure() when they queue an event, which creates the service on first use and again after
// Engine::Reset.
#include "engine/runtime/Service.h"

namespace engine {

class AdService : public Service {
  public:
    // Before the frame's input is read by anyone, like callbacks a phone posts to the main thread.
    int Order() const override { return -100; }
    void OnFrameStart() override;

    static void Ensure();
};

}  // namespace engine
