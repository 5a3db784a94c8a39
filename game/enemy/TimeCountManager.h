#pragma once
// A small clock over the engine's scaled time: seconds since it was started, less the moment it was paused.
// Never started, it reads the time since the game began (the path walker relies on exactly that).
namespace game {

class TimeCountManager {
  public:
    float m_fStartTime = 0;
    float m_fPauseTime = 0;

    // now − start − pause, seconds.
    float TimePassed() const;
    // start = now.
    void Start();
    // pause = now.
    void Pause();
};

}  // namespace game
