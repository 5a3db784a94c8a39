/*
 * Builds one canvas holding a stretched panel with its label and a button near the bottom edge,
 * for tests that read pixels and tap.
 */
#include "UiWindowScene.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/UI.h"

namespace uiwindow {

using namespace engine;

PanelScene BuildPanelScene() {
    Canvas* c = CreateCanvas("HUD", 0);
    Image* top = CreatePanel("Top", &c->transform(), {1, 0, 0, 1});
    RectTransform& r = RectOf(top->gameObject());
    r.SetAnchors({0, 0.5f}, {1, 1});
    // Zero keeps the panel exactly at its anchors, the top half.
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    Button* play = CreateButton("Play", &c->transform(), {500, 200}, {0, 0, 1, 1});
    RectOf(play->gameObject()).Place({0.5f, 0}, {0, 300}, {500, 200});
    CreateText("Label", &top->transform(), "LEVEL 1", 160, {1, 1, 1, 1});
    return {c, play};
}

}  // namespace uiwindow
