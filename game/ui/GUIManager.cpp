/*
 * Opens and stacks the game's popups and panels, loads the first scene behind a progress bar, caps
 * the render resolution and sends the back and confirm keys to what is on top. Start runs the
 * LoadScreen coroutine, and the first scene change after it makes OnActiveSceneChanged reload the
 * play scene. Popups sit in a list in order of opening that ShowUIPopup fills and HideUIPopup and
 * ForgetUIPopup empty; the key handling picks from it by drawing order instead. Objects are held
 * through Refs that are checked at each use, because a scene change can destroy them.
 */
#include "game/ui/GUIManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/platform/AdNetwork.h"
#include "engine/runtime/Find.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/level/FlowLinks.h"
#include "game/services/HouseAdScreen.h"
#include "game/services/SoundManager.h"
#include "game/ui/PanelLoading.h"
#include "game/ui/ScreenLinks.h"

namespace game {

namespace {
constexpr float kBarStart = 0.02f;
constexpr float kBarStep = 0.02f;
}  // namespace

// ---- Creation and start-up

void GUIManager::Awake() {
    if (m_Instance) {
        engine::DestroyImmediate(&gameObject());
    } else {
        m_Instance = this;
        engine::DontDestroyOnLoad(&gameObject());
        m_GUIMap = GUIMap();
        FindMainCanvas();
    }
    if (engine::GameObject* sub = g_SubCanvas.Get()) {
        engine::DontDestroyOnLoad(sub);
    }
    // Only the kept manager listens, so a new size is handled once. The callback holds a Ref and
    // not a bare pointer, and does nothing once the manager is gone.
    if (m_Instance.Get() == this) {
        // The window may get its size only after this (a desktop one opens after the first scene is built),
        // and it can be resized: the cap follows every new size.
        surfaceListener_ = engine::Screen::AddSurfaceChanged([self = engine::Ref<GUIManager>(this)] {
            if (GUIManager* gui = self.Get()) {
                gui->ApplyResolutionCap();
            }
        });
    }
    ApplyResolutionCap();
}

void GUIManager::Start() {
    LoadInitScene();
}

void GUIManager::Update() {
    // A popup still fading out (the pause popup just resumed) would take no new opening: wait for it.
    if (pauseWhenPlaying_) {
        const std::vector<UICanvas*> popups = engine::FindObjectsOfType<UICanvas>();
        if (std::none_of(popups.begin(), popups.end(), [](const UICanvas* p) { return p->isClosing(); })) {
            // Cleared before the attempt, and the result is not looked at: a request that meets
            // the loading screen or an open popup is dropped, not tried again next frame.
            pauseWhenPlaying_ = false;
            PauseIfPlaying();
        }
    }
    // A focused text field has the keyboard: these read nothing then.
    const bool back = engine::Input::GetKeyDown(engine::Key::Escape);
    const bool primary = engine::Input::GetKeyDown(engine::Key::Enter) || engine::Input::GetKeyDown(engine::Key::Space);
    if (!back && !primary) {
        return;
    }
    // Keys go to what is on top, and only there: the loading screen (nothing to press), a full-screen ad, the
    // popup drawn on top, an overlay on the HUD, or the HUD itself.
    if (const engine::GameObject* loading = g_PanelLoading.Get(); loading != nullptr && loading->activeInHierarchy()) {
        return;
    }
    if (engine::AdNetwork::Current().IsShowingFullScreen()) {
        // The ad has the screen: Escape presses its close once it offers one, and nothing else acts.
        if (const HouseAdScreen* ad = HouseAdScreen::Find(); ad != nullptr && back) {
            PressAsTapped(ad->BackButton());
        }
        return;
    }
    if (UICanvas* popup = TopPopup()) {
        // When both keys go down in the same frame, back wins and the primary button is not
        // pressed.
        if (back) {
            popup->OnBackKey();
        } else {
            PressAsTapped(popup->PrimaryButton());
        }
        return;
    }
    if (ScreenLinks::HudOverlayTakesKey(back)) {
        return;
    }
    PressAsTapped(ScreenLinks::HudButtonFor(back));
}

UICanvas* GUIManager::TopPopup() const {
    // The open list keeps the order of opening, not of drawing: the shop lesson reopened over the shop stays
    // before it in the list, and is drawn above it by its canvas.
    UICanvas* top = nullptr;
    int topOrder = 0;
    for (const engine::Ref<UICanvas>& ref : m_CurrentOpenedPopup) {
        UICanvas* popup = ref.Get();
        // The list can also hold popups that were destroyed, that were hidden without being
        // removed, or that are still fading out. None of these may take a key.
        if (popup == nullptr || !popup->gameObject().activeInHierarchy() || popup->isClosing()) {
            continue;
        }
        const engine::Canvas* canvas = popup->GetComponent<engine::Canvas>();
        const int order = canvas != nullptr ? canvas->sortingOrder() : 0;
        // With equal orders the later opened wins: orders 5, 7, 7 give the third popup. A popup
        // without a canvas of its own counts as order 0.
        if (top == nullptr || order >= topOrder) {
            top = popup;
            topOrder = order;
        }
    }
    return top;
}

void GUIManager::PauseWhenPlaying() {
    pauseWhenPlaying_ = true;
}

// Returns true only when the pause button was really pressed. The loading screen or a visible
// current popup prevents it.
bool GUIManager::PauseIfPlaying() {
    if (const engine::GameObject* loading = g_PanelLoading.Get(); loading != nullptr && loading->activeInHierarchy()) {
        return false;
    }
    if (const UICanvas* popup = GetCurrentPopup(); popup != nullptr && popup->gameObject().activeInHierarchy()) {
        return false;
    }
    // The HUD's back button is its pause button, shown only while a level runs.
    return PressAsTapped(ScreenLinks::HudButtonFor(true));
}

// Lets a key do only what a tap could: the button must be active, interactable and in a group that
// is interactable. Null is accepted, so callers pass on the result of a lookup without checking
// it.
bool GUIManager::PressAsTapped(engine::Button* button) {
    if (button == nullptr || !button->isActiveAndEnabled() || !button->interactable() ||
        !engine::GroupStateOf(button->gameObject()).interactable) {
        return false;
    }
    button->Click();
    return true;
}

void GUIManager::OnDestroy() {
    // 0 stands for no registration; resetting the id keeps a listener from being removed twice.
    if (surfaceListener_ != 0) {
        engine::Screen::RemoveSurfaceChanged(surfaceListener_);
        surfaceListener_ = 0;
    }
    if (sceneListener_ != 0) {
        engine::SceneManager::RemoveActiveSceneChanged(sceneListener_);
        sceneListener_ = 0;
    }
}

// Scales the short side down to kMaxShortSide and the long side by the same ratio, keeping the
// orientation. If the cap were 1080, 1440 x 3200 would become 1080 x 2400, and 3200 x 1440 would
// become 2400 x 1080.
ScreenResolution GUIManager::CapResolution(ScreenResolution screen) {
    const int shortSide = std::min(screen.width, screen.height);
    const int longSide = std::max(screen.width, screen.height);
    // A size of 0, as before the window opens, also leaves here, so the division below does not
    // meet a zero.
    if (shortSide <= kMaxShortSide) {
        return screen;
    }
    // Single precision, halves to the even neighbour (the default rounding mode).
    const float longer =
        static_cast<float>(longSide) / static_cast<float>(shortSide) * static_cast<float>(kMaxShortSide);
    const int capped = static_cast<int>(std::nearbyint(longer));
    return screen.width <= screen.height ? ScreenResolution{kMaxShortSide, capped}
                                         : ScreenResolution{capped, kMaxShortSide};
}

void GUIManager::ApplyResolutionCap() {
    // Starts from the surface and not from the current render size, so repeated calls do not
    // shrink the picture further.
    const ScreenResolution screen{engine::Screen::surfaceWidth(), engine::Screen::surfaceHeight()};
    const ScreenResolution capped = CapResolution(screen);
    if (capped == screen) {
        return;
    }
    engine::Log("Render resolution " + std::to_string(capped.width) + " x " + std::to_string(capped.height) +
                " for a screen of " + std::to_string(screen.width) + " x " + std::to_string(screen.height));
    engine::Screen::SetResolution(capped.width, capped.height);
}

void GUIManager::LoadInitScene() {
    StartCoroutine(LoadScreen());
}

engine::Routine GUIManager::LoadScreen() {
    engine::Log("Start Load");
    // Registered before the load begins so that the switch to the first scene is heard, and only
    // once even if LoadScreen runs again.
    if (sceneListener_ == 0) {
        sceneListener_ = engine::SceneManager::AddActiveSceneChanged(
            [self = engine::Ref<GUIManager>(this)](const std::string&, const std::string&) {
                if (GUIManager* gui = self.Get()) {
                    gui->OnActiveSceneChanged();
                }
            });
    }
    async = engine::SceneManager::LoadSceneAsync(std::string(kInitScene));
    if (async != nullptr) {
        // Holds the loaded scene back until the bar has finished; otherwise a fast load would
        // switch scenes in the middle of it.
        async->allowSceneActivation = false;
    }
    // The bar takes its 51 steps however fast the scene loads: 0.02, 0.04, … about 1.02.
    float p = kBarStart;
    for (;;) {
        if (PanelLoading* panel = m_PanelLoading.Get()) {
            panel->SetFill(p);
        }
        // Waits about the length of the last frame, so the bar's speed follows the frame rate and
        // not the loading progress.
        co_await engine::WaitForSeconds(engine::Time::deltaTime());
        // Tested after the value was shown and waited on, so the bar is seen full before the loop
        // ends.
        if (p > 1.0f) {
            break;
        }
        p += kBarStep;
    }
    // A scene that could not be found is reported only now, after the bar has run; the coroutine
    // ends and the loading screen stays.
    if (async == nullptr) {
        engine::LogError("GUIManager: there is no scene " + std::string(kInitScene));
        co_return;
    }
    // Activation is still held back here, so the loop asks for 0.9 and not for a complete 1.
    while (async->progress() < 0.9f) {
        co_await engine::NextFrame{};
    }
    async->allowSceneActivation = true;
    FindMainCanvas();
}

void GUIManager::OnActiveSceneChanged() {
    if (isLoadInitScene) {
        return;
    }
    // Set before the reload, which may change the active scene and come back here: the flag lets
    // only the first change through.
    isLoadInitScene = true;
    FlowLinks::ReloadPlayScene(false);
}

// ---- Lookups

void GUIManager::FindMainCanvas() {
    m_MainCanvas = engine::FindGameObject(kMainCanvasName);
}

void GUIManager::FindPanelLoading() {
    m_PanelLoading = engine::FindObjectOfType<PanelLoading>();
    if (PanelLoading* panel = m_PanelLoading.Get()) {
        g_PanelLoading = &panel->gameObject();
    }
}

void GUIManager::FindPanelLoadingAds() {
    m_PanelLoadingAds = engine::FindObjectOfType<PanelLoadingAds>();
}

// Searches again whenever the remembered panel is missing or destroyed; the result is null when
// the scene has none.
PanelLoadingAds* GUIManager::GetPanelLoadingAds() {
    if (!m_PanelLoadingAds) {
        FindPanelLoadingAds();
    }
    return m_PanelLoadingAds.Get();
}

std::string_view GUIManager::GetPrefab(UIID id) {
    return UIIDTemplateName(static_cast<std::int32_t>(id));
}

const engine::Template* GUIManager::GetPopupPrefabByName(std::string_view name) {
    return engine::Resources::Load("UI/Popups/" + std::string(name));
}

std::string_view GUIManager::GetUIName(UIID /*id*/) {
    return {};
}

// Looks at direct children only and returns the first with that name; deeper objects are not
// found.
engine::GameObject* GUIManager::FindObject(engine::GameObject* parent, std::string_view name) {
    if (parent == nullptr) {
        return nullptr;
    }
    for (engine::Transform* child : parent->transform().children()) {
        if (child->gameObject().name() == name) {
            return &child->gameObject();
        }
    }
    return nullptr;
}

UICanvas* GUIManager::GetUICanvasByID(UIID uid) {
    return GetUICanvasByID(static_cast<std::int32_t>(uid));
}

// A pure lookup: unlike GetUICanvasByID it creates nothing, and it gives null for a screen that
// was never registered or is destroyed.
UICanvas* GUIManager::FindRegistered(UIID uid) const {
    const auto it = m_GUIMap.find(static_cast<std::int32_t>(uid));
    return it != m_GUIMap.end() ? it->second.Get() : nullptr;
}

// Tries the registered screens, then a child of the main canvas, then a new copy of the popup's
// template. This method does not register the copy; RegisterUI does that. The result can be null
// at several points, so callers have to check it.
UICanvas* GUIManager::GetUICanvasByID(std::int32_t id) {
    if (!m_MainCanvas) {
        FindMainCanvas();
    }
    if (const auto it = m_GUIMap.find(id); it != m_GUIMap.end()) {
        // The entry of a destroyed screen stays in the map but reads null, and the search goes on
        // to make a new one.
        if (UICanvas* screen = it->second.Get()) {
            return screen;
        }
    }
    const UIID uid = static_cast<UIID>(id);
    if (engine::GameObject* existing = FindObject(m_MainCanvas.Get(), GetUIName(uid))) {
        existing->SetActive(true);
        return existing->GetComponent<UICanvas>();
    }
    const engine::Template* prefab = GetPopupPrefabByName(GetPrefab(uid));
    if (prefab == nullptr) {
        return nullptr;
    }
    engine::GameObject* canvas = m_MainCanvas.Get();
    if (canvas == nullptr) {
        engine::LogWarning("GUIManager: no " + std::string(kMainCanvasName) + " to open UI/Popups/" +
                    std::string(GetPrefab(uid)) + " in");
        return nullptr;
    }
    engine::GameObject* screen = engine::Instantiate(*prefab, canvas->transform().position(),
                                                     engine::Quat(1, 0, 0, 0), &canvas->transform());
    if (screen == nullptr) {
        return nullptr;
    }
    // Replaces the position given to Instantiate: the new screen sits at its parent's origin, at
    // scale 1.
    screen->transform().SetLocalPosition(engine::Vec3(0));
    screen->transform().SetLocalScale(engine::Vec3(1));
    return screen->GetComponent<UICanvas>();
}

void GUIManager::RegisterUI(UICanvas* canvas) {
    if (canvas != nullptr) {
        // A later screen with the same id takes the place of the earlier one.
        m_GUIMap[static_cast<std::int32_t>(canvas->m_ID)] = canvas;
    }
}

// ---- Popups

namespace {
// `canvas` must not be null: a null would match any entry whose popup was destroyed. The callers
// return on null before they ask.
bool Contains(const std::vector<engine::Ref<UICanvas>>& list, const UICanvas* canvas) {
    return std::any_of(list.begin(), list.end(),
                       [canvas](const engine::Ref<UICanvas>& r) { return r.Get() == canvas; });
}
}  // namespace

void GUIManager::ShowUIPopup(UICanvas* popup, bool isClosePrevious) {
    ShowUIPopup(popup, m_CenterPos, isClosePrevious);
}

void GUIManager::ShowUIPopup(UICanvas* popup, const engine::Vec3& position, bool isClosePreviousPopup) {
    if (popup == nullptr) {
        return;
    }
    if (!m_CurrentOpenedPopup.empty()) {
        m_PreviousPopup = m_CurrentOpenedPopup.back();
        if (isClosePreviousPopup) {
            if (UICanvas* previous = m_PreviousPopup.Get()) {
                // The last argument is false so that hiding the previous popup does not bring back
                // the one below it. Without IsAutoRemove it stays in the list, hidden, and can be
                // shown again later.
                HideUIPopup(previous, previous->IsAutoRemove, false);
            }
        }
    }
    popup->ShowPopup();
    popup->SetLocalPosition(position);
    // A popup already listed keeps its old place: with A, B open, showing A again leaves A, B, and
    // GetCurrentPopup still answers B.
    if (!Contains(m_CurrentOpenedPopup, popup)) {
        m_CurrentOpenedPopup.emplace_back(popup);
        CleanOpenPopup();
    }
}

// With both flags false the popup is hidden but stays in the list. Either flag removes it, and
// isOpenPrevious then shows the last one left: with A, B open, hiding B leaves A and shows it
// again.
void GUIManager::HideUIPopup(UICanvas* popup, bool isClosed, bool isOpenPrevious) {
    if (popup == nullptr) {
        return;
    }
    popup->HidePopup();
    if ((isClosed || isOpenPrevious) && Contains(m_CurrentOpenedPopup, popup)) {
        std::erase_if(m_CurrentOpenedPopup,
                      [popup](const engine::Ref<UICanvas>& r) { return r.Get() == popup; });
        CleanOpenPopup();
    }
    if (isOpenPrevious && !m_CurrentOpenedPopup.empty()) {
        ShowUIPopup(m_CurrentOpenedPopup.back().Get(), m_CenterPos, false);
    }
}

void GUIManager::CleanOpenPopup() {
    std::erase_if(m_CurrentOpenedPopup, [](const engine::Ref<UICanvas>& r) { return !r; });
}

// Removes the popup from the list without hiding it or reopening another, and drops destroyed
// entries on the way.
void GUIManager::ForgetUIPopup(UICanvas* popup) {
    std::erase_if(m_CurrentOpenedPopup, [popup](const engine::Ref<UICanvas>& r) { return !r || r.Get() == popup; });
}

// Empties the list only; popups on screen are neither hidden nor destroyed by this.
void GUIManager::ClearAllOpenedPopupList() {
    m_CurrentOpenedPopup.clear();
}

// The last in order of opening, which may be hidden, or null if it was destroyed. TopPopup answers
// which one is drawn on top.
UICanvas* GUIManager::GetCurrentPopup() {
    return m_CurrentOpenedPopup.empty() ? nullptr : m_CurrentOpenedPopup.back().Get();
}

// ---- Panels

void GUIManager::ShowUIPanel(UIID id) {
    ShowUIPanel(GetUICanvasByID(id));
}

void GUIManager::ShowUIPanel(UIID id, const engine::Vec3& position) {
    ShowUIPanel(GetUICanvasByID(id), position);
}

void GUIManager::ShowUIPanel(UICanvas* panel) {
    const engine::GameObject* canvas = m_MainCanvas.Get();
    ShowUIPanel(panel, canvas != nullptr ? canvas->transform().position() : engine::Vec3(0));
}

void GUIManager::ShowUIPanel(UICanvas* panel, const engine::Vec3& /*position*/, bool /*isLocalPositon*/) {
    if (panel == nullptr) {
        return;
    }
    // Unlike a popup, the panel opened before is only remembered here, not hidden.
    if (!m_CurrentOpenedPanel.empty()) {
        m_PreviousPanel = m_CurrentOpenedPanel.back();
    }
    panel->ShowPanel();
    if (engine::RectTransform* rect = panel->rectTransform()) {
        rect->transform().SetLocalPosition(engine::Vec3(0, m_OffsetTop, 0));
    }
    if (!Contains(m_CurrentOpenedPanel, panel)) {
        m_CurrentOpenedPanel.emplace_back(panel);
    }
}

// ---- Buttons

void GUIManager::AddClickEvent(engine::Button* button, std::function<void()> callback) {
    if (button == nullptr) {
        return;
    }
    // The Ref lets the listener notice a destroyed button. The sound comes before the callback,
    // which may close the screen the button is on.
    button->AddListener([button = engine::Ref<engine::Button>(button), callback = std::move(callback)] {
        if (engine::Button* b = button.Get()) {
            if (SoundManager* sound = SoundManager::Instance()) {
                sound->PlayButtonClick(b->transform().position());
            }
        }
        // Calling an empty std::function throws, so a button without an action just makes its
        // sound.
        if (callback) {
            callback();
        }
    });
}

}  // namespace game
