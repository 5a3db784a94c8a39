#pragma once
// The engine's sandbox scene (--demo): a floor with walls, three characters, a vision fan changing colour,
// and a panel with a button, a text, a fill bar and the joystick. It shows every engine layer working
// together.
namespace app {

inline constexpr const char* kDemoScene = "Demo";

// Registers the "Demo" scene.
void RegisterDemoScene();

// Times the demo button was clicked (the window test reads it).
int DemoClicks();

}  // namespace app
