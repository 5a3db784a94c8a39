#pragma once
// Scenes for the window tests, built in their own file: the renderer's screenshot picture type and the UI's
// Image component share a name, so no file can see both (see UiWindowTest.cpp).
namespace engine {
class Button;
class Canvas;
}  // namespace engine

namespace uiwindow {

struct PanelScene {
    engine::Canvas* canvas;
    engine::Button* play;  // blue, bottom centre; the top half is red with a white "LEVEL 1"
};
PanelScene BuildPanelScene();

}  // namespace uiwindow
