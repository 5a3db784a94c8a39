#pragma once
// The screen manager. It owns every popup: makes one from its template the first time it is asked for,
// keeps it registered under its identifier, keeps the open popups in the order they were opened and shows
// and hides them with a short fade. It also starts the game: it lives in the first scene, survives every
// scene load, runs the start-up loading bar while "InitScene" loads and hands over to the game manager once
// that scene is active. Every button of the game is wired through AddClickEvent, so each tap plays the click
// before its action.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Resources.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Scene.h"
#include "game/ui/PanelLoading.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIID.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

// Identifier → registered popup. Each map takes a serial number when it is made.
class GUIMap : public std::map<std::int32_t, engine::Ref<UICanvas>> {
  public:
    GUIMap() : m_ID(m_NextID++) {}
    int m_ID;
    static inline int m_NextID = 0;
};

// A screen size in pixels.
struct ScreenResolution {
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenResolution&, const ScreenResolution&) = default;
};

class GUIManager : public engine::Component {
  public:
    // Name of the scene the start-up bar loads.
    static constexpr std::string_view kInitScene = "InitScene";
    // Name of the object every popup is made under.
    static constexpr std::string_view kMainCanvasName = "MainCanvas";
    // Longest side… shortest side the render resolution is capped at.
    static constexpr int kMaxShortSide = 1080;

    // The live manager, or nullptr.
    static GUIManager* Instance() { return m_Instance.Get(); }

    GUIMap m_GUIMap;
    // Open popups in opening order; the last one is the current popup.
    std::vector<engine::Ref<UICanvas>> m_CurrentOpenedPopup;
    std::vector<engine::Ref<UICanvas>> m_CurrentOpenedPanel;
    // The last element of the lists when another popup or panel was shown (written only).
    engine::Ref<UICanvas> m_PreviousPopup;
    engine::Ref<UICanvas> m_PreviousPanel;
    // The scene's "MainCanvas", parent of every popup; looked up again when it went with its scene.
    engine::Ref<engine::GameObject> m_MainCanvas;
    // Local position of shown popups, and the extra height of shown panels; nothing changes them.
    engine::Vec3 m_CenterPos{0, 0, 0};
    float m_OffsetTop = 0;
    // The persistent canvas that carries the loading screens.
    engine::Ref<engine::GameObject> g_SubCanvas;
    engine::Ref<PanelLoading> m_PanelLoading;
    engine::Ref<engine::GameObject> g_PanelLoading;
    engine::Ref<PanelLoadingAds> m_PanelLoadingAds;
    // The start-up load, and whether its scene has become active.
    std::shared_ptr<engine::AsyncOperation> async;
    bool isLoadInitScene = false;
    bool pauseWhenPlaying_ = false;

    // ---- Popups
    UICanvas* GetUICanvasByID(UIID uid);
    UICanvas* GetUICanvasByID(std::int32_t id);
    // The registered popup of the identifier if it still exists, without making one.
    UICanvas* FindRegistered(UIID uid) const;
    void RegisterUI(UICanvas* canvas);
    void ShowUIPopup(UICanvas* popup, bool isClosePrevious = true);
    void ShowUIPopup(UICanvas* popup, const engine::Vec3& position, bool isClosePreviousPopup = true);
    void HideUIPopup(UICanvas* popup, bool isClosed, bool isOpenPrevious = true);
    // Drops entries that are gone from the open list.
    void CleanOpenPopup();
    // Takes a popup out of the open list without hiding it or showing another (for one that hides itself).
    void ForgetUIPopup(UICanvas* popup);
    // Forgets the open popups without touching them.
    void ClearAllOpenedPopupList();
    UICanvas* GetCurrentPopup();
    // The open popup drawn on top that shows and is not closing (the keys' screen), or none.
    UICanvas* TopPopup() const;

    void ShowUIPanel(UIID id);
    void ShowUIPanel(UIID id, const engine::Vec3& position);
    void ShowUIPanel(UICanvas* panel);
    void ShowUIPanel(UICanvas* panel, const engine::Vec3& position, bool isLocalPositon = false);
    engine::Vec3 GetCenterPosition() const { return m_CenterPos; }

    // Wires a button: each click plays the click sound at the button, then runs `callback` (when given).
    static void AddClickEvent(engine::Button* button, std::function<void()> callback);
    // Presses a button as a tap on it would, click sound and all: only while it is shown and takes taps
    // (its own flag and every group above). False when it could not be pressed.
    static bool PressAsTapped(engine::Button* button);
    // Something outside the game took it from the player mid-level (a browser page that lost its graphics):
    // a running level pauses as its pause button pauses it, so it waits for the player. Nothing happens on
    // the loading screen, under a popup or with no level running. True when it paused.
    bool PauseIfPlaying();
    // The same at the first frame no popup is fading out (one that is would not open again).
    void PauseWhenPlaying();

    // Starts the start-up loading bar (the routine that also starts before the first frame).
    void LoadInitScene();

    void FindMainCanvas();
    void FindPanelLoading();
    void FindPanelLoadingAds();
    PanelLoading* GetPanelLoading() const { return m_PanelLoading.Get(); }
    engine::GameObject* GetGOPanelLoading() const { return g_PanelLoading.Get(); }
    PanelLoadingAds* GetPanelLoadingAds();

    // Template name of an identifier, and the popup template of that name ("UI/Popups/<name>").
    static std::string_view GetPrefab(UIID id);
    static const engine::Template* GetPopupPrefabByName(std::string_view name);
    // Name of the child of the main canvas that may already hold a screen: empty for every identifier.
    static std::string_view GetUIName(UIID id);
    // First direct child of `parent` named `name`, or nullptr.
    static engine::GameObject* FindObject(engine::GameObject* parent, std::string_view name);

    // The render resolution for a screen: the shorter side capped at 1080 pixels, the aspect kept (the
    // longer side rounded to the nearest pixel, halves to even). 2560 × 1440 → 1920 × 1080,
    // 1440 × 3120 → 1080 × 2340; screens whose shorter side is 1080 or less are left alone.
    static ScreenResolution CapResolution(ScreenResolution screen);

    void Awake() override;
    void Start() override;
    // The keyboard: Escape goes back on the screen on top, Enter and Space press its primary button; a
    // full-screen ad, a popup or an overlay on top keeps every key from what lies under it.
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Routine LoadScreen();
    void OnActiveSceneChanged();
    // Draws at the capped resolution of the window's size (engine::Screen scales it to the window).
    void ApplyResolutionCap();

    int sceneListener_ = 0;
    int surfaceListener_ = 0;
    static inline engine::Ref<GUIManager> m_Instance;
};

}  // namespace game
