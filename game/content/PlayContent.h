#pragma once
// The play loop's content: the scenes "InitScene" and "PlayScene" with the HUD, the popup canvas, the
// camera rig and the preview stage, and the persistent managers of the first scene (the game flow, the
// screen manager with its loading screens). The hiders are HiderContent's; the popups PopupContent's.
#include <array>
#include <string>

#include "engine/runtime/Math.h"
#include "game/content/HiderContent.h"
#include "game/core/TuningTable.h"

namespace engine {
class GameObject;
}

namespace game::content {

inline constexpr const char* kInitScene = "InitScene";
inline constexpr const char* kPlayScene = "PlayScene";

// Registers the two scenes, the hiders and the popups.
void RegisterPlayContent();

// Adds the process-wide managers of the play loop to the first scene: GameManager on the persistent root,
// the sound manager, and the screen manager on an object of its own with the persistent canvas of the
// loading screens. Call it from the first scene's builder, after the root (Managers, EventManager2) and the
// profile's managers exist.
void AddPersistentManagers(engine::GameObject& root);

// What the tuning file says about the camera rig (section "camera").
struct CameraTuning {
    CameraTuning();  // the table's defaults

    engine::Vec3 offset;    // v3_Offset, world units
    float smoothSpeed;      // m_SmoothSpd
    engine::Vec3 rotation;  // the rig's fixed Euler angles, degrees
    float fieldOfView;      // vertical, degrees
    // Width over height below which the view keeps the board's width rather than its height (taller phones
    // see more above and below, never less to the sides).
    float keepWidthBelowAspect;
    float maxZoomOut;   // CamController.m_MaxZoomOut
    float widthMargin;  // CamController.m_WidthMargin, world units
};

// clang-format off
inline constexpr auto kCameraTuning = MakeTuningTable<CameraTuning>("camera", {
    // key            field                        default                    range (each of three numbers)
    {"offset",        &CameraTuning::offset,       engine::Vec3(0, 16, -9.5f), -100, 100},
    {"smoothSpeed",   &CameraTuning::smoothSpeed,  0.12f,                      0.001, 1},
    {"rotation",      &CameraTuning::rotation,     engine::Vec3(58, 0, 0),     -360, 360},
    {"fieldOfView",   &CameraTuning::fieldOfView,  60.0f,                      10, 120},
    {"keepWidthBelowAspect", &CameraTuning::keepWidthBelowAspect, 0.5625f,     0, 4},
    {"maxZoomOut",    &CameraTuning::maxZoomOut,   1.35f,                      1, 3},
    {"widthMargin",   &CameraTuning::widthMargin,  0.5f,                       0, 10},
});
// clang-format on

inline CameraTuning::CameraTuning() {
    kCameraTuning.SetDefaults(*this);
}

CameraTuning CameraTuningData();

}  // namespace game::content
