#pragma once
// The ways out of a finished or paused level that the result and pause popups share: remove the level's
// objects and reload the play scene behind the loading bar, and start the reloaded level at once.
#include <functional>

namespace game {

class LevelExit {
  public:
    enum class To { Home, Play };

    // Removes the level's objects and reloads the play scene; `then` runs once the new map is loaded.
    // Towards the home screen, the first level stays there too instead of starting by itself, and the day's
    // level gives way to the profile's.
    static void Reload(To to, std::function<void()> then);
    // The reloaded level running at once, without the home screen and without the camera's glide: the
    // level starts, the joystick shows, the HUD takes its play layout and the camera follows. The first
    // level and the day's level start by themselves through their own glide, and starting them here as well
    // would bring their seekers twice: false, and nothing done, there.
    static bool StartAtOnce();
};

}  // namespace game
