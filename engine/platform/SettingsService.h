#pragma once
// Hooks the process-wide settings store into the frame loop: a tick at the end of every frame for the
// one-second rule, and a save when the application is paused, loses focus or quits (the moments after which
// a phone may kill the process without another word).
//
// SettingsStore::Get() and Open() create it, and again after Engine::Reset, so nobody has to remember to.
#include "engine/runtime/Service.h"

namespace engine {

class SettingsService : public Service {
  public:
    SettingsService();
    ~SettingsService() override;

    // Lowest of all: Engine::Reset tears services down from the highest order to the lowest, so this one
    // goes last and no other service's teardown can find the store without it. Components hear application
    // events before any service, so their last writes are in memory when this saves; writes that other
    // services make on quit are caught by the quit hook.
    int Order() const override { return -1000; }
    void OnFrameEnd() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    // Whether one exists now (cheap enough to ask on every SettingsStore::Get()).
    static bool Exists();
};

}  // namespace engine
