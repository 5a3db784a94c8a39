#pragma once
// Ties sound to the frame loop: pauses every sound while the application is paused and resumes them after,
// and stops everything when the engine is reset (so no test hears the one before it). Made by the first
// AudioSource.
#include "engine/runtime/Service.h"

namespace engine {

class AudioService final : public Service {
  public:
    ~AudioService() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace engine
