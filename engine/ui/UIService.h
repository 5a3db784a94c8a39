#pragma once
// The UI pass. Twice a frame it lays out every enabled canvas (rectangles, group alpha, sorting, clipping):
// before the components' updates, to route this frame's touches to buttons, joysticks and scroll lists and to
// publish the joystick axes; and at render time, to build the draw list from what the frame changed. Without
// a renderer with graphics only the first happens: widgets work headless, nothing draws.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/Object.h"
#include "engine/runtime/Service.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Joystick;
class PointerHandler;
class RectTransform;
class FontLibrary;
class SpriteAtlas;

// What a screen point hits: the top-most raycast target and the handler that takes it.
struct UIHit {
    GameObject* object = nullptr;           // nullptr: no UI there
    PointerHandler* handler = nullptr;      // nullptr: the tap is swallowed (a panel) or nothing is there
    bool interactable = false;              // the handler takes taps now
    PointerHandler* dragHandler = nullptr;  // takes over if the touch turns into a drag (a scroll list)
};

class UIService final : public Service {
  public:
    UIService();
    ~UIService() override;

    // After the renderer's own phases: the UI draws over the 3D scene.
    int Order() const override { return 1000; }
    void OnPreUpdate() override;
    void OnRender() override;

    // Lays out every canvas now and rebuilds the hit order (the pass does it twice a frame).
    void Layout();
    // Top-most hit at a screen point (pixels, origin bottom-left), as of the last layout.
    UIHit Raycast(Vec2 screen) const;
    bool IsOverUI(Vec2 screen) const { return Raycast(screen).object != nullptr; }
    // The finger came down on the UI (game code should not treat it as a touch on the world).
    bool IsPointerOverUI(int fingerId) const;

    // Lays out and builds the quads to draw. The renderer bridge calls it at render time; tests call it to
    // see what would be drawn.
    const UIDrawList& BuildDrawList();
    const UIDrawList& drawList() const { return drawList_; }
    // Also called with the draw list in OnRender when set (tools and tests that look at every frame).
    void SetDrawSink(std::function<void(const UIDrawList&)> sink) { sink_ = std::move(sink); }

    FontLibrary& fonts();
    SpriteAtlas& sprites();

    // Movement (pixels) after which a press on a button inside a scroll list becomes a scroll, in
    // density-independent points.
    float dragThresholdDp = 12;

    // Registration (canvases and joysticks do it when enabled).
    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    void AddJoystick(Joystick& j);
    void RemoveJoystick(Joystick& j);

    // Number of elements laid out by the last pass (for tests and benchmarks).
    int nodeCount() const;

  private:
    struct Inherit;
    struct Node;
    struct Segment;
    struct Pending;
    struct Pointer;
    struct Tint {
        const Graphic* graphic;
        Color tint;
    };

    // Draws through the renderer's overlay when it has graphics (UIRenderBridge.cpp); false otherwise.
    bool SubmitToRenderer();
    void ForgetRenderer();
    void LayoutRoot(Canvas& root);
    void Visit(GameObject& o, const Inherit& in, bool segmentRoot);
    void RoutePointers();
    void Press(Pointer& p, Vec2 pos);
    void Release(Pointer& p, Vec2 pos, bool canceled);

    std::vector<Canvas*> canvases_;
    std::vector<Joystick*> joysticks_;
    std::vector<Node> nodes_;
    std::vector<Segment> segments_;
    std::vector<int> segmentOrder_;
    std::vector<Pending> pending_;
    std::vector<UIRect> clips_;
    std::vector<Tint> tints_;
    std::vector<Pointer> pointers_;
    UIDrawList drawList_;
    std::function<void(const UIDrawList&)> sink_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<SpriteAtlas> sprites_;
    int seq_ = 0;
};

}  // namespace engine
