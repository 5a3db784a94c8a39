#pragma once
// A vertically scrolling grid that recycles its cells: it asks its data source how many items there are and
// creates only as many cell objects as fit in the viewport (plus a partly visible row), then, as the list
// scrolls, hands cells that leave the view to the items that come in, calling the source's SetCell for each.
//
// The ScrollList sits on the viewport object (its rectangle; everything below is clipped to it). It creates a
// child "Content" that holds the cells. Dragging anywhere on the list scrolls it, also when the drag starts
// on a cell's button (the press is cancelled once the finger has moved about 12 dp); on release it coasts and
// slows down, and it never scrolls past either end.
#include <vector>

#include "engine/runtime/Object.h"
#include "engine/runtime/Resources.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class GameObject;
class RectTransform;

class ScrollListDataSource {
  public:
    virtual ~ScrollListDataSource() = default;
    virtual int GetItemCount() = 0;
    // Configure `cell` to show item `index` (0 ≤ index < GetItemCount()).
    virtual void SetCell(GameObject& cell, int index) = 0;
};

class ScrollList : public PointerHandler {
  public:
    // Grid layout, canvas units. Columns are centred in the viewport's width.
    Vec2 cellSize{300, 300};
    int columns = 1;
    Vec2 spacing{0, 0};
    float paddingTop = 0;
    float paddingBottom = 0;
    // Share of the coasting speed left after one second (0: stops at once, 1: never slows).
    float decelerationRate = 0.135f;

    // The cell template: each cell object is instantiated from it under the content.
    void SetCellTemplate(Template t) { cellTemplate_ = std::move(t); }
    // The source must outlive the list or be a component (then it is treated as absent once destroyed).
    void SetDataSource(ScrollListDataSource* source);
    // Asks the count again and reconfigures every visible cell.
    void ReloadData();

    // Distance scrolled from the top (canvas units), 0 … maxScroll().
    float scrollPosition() const { return scroll_; }
    void SetScrollPosition(float position);
    float maxScroll() const;
    float contentHeight() const;
    int itemCount() const { return count_; }
    // Coasting speed (canvas units per second, positive scrolls down the list).
    float velocity() const { return velocity_; }
    bool isDragging() const { return finger_ >= 0; }

    // While held the list keeps every cell where it is and on the item it shows: it takes no drags, stops
    // coasting, ignores SetScrollPosition, re-lays nothing until it is let go, and a reload only shows each
    // cell's own item afresh; so a cell taken out of the list for a while (to show it above everything
    // else) is neither reused nor lost.
    void SetHeld(bool held);
    bool isHeld() const { return held_; }

    RectTransform* content() const;
    // Cell objects made so far (visible or kept for reuse).
    int cellObjectCount() const { return static_cast<int>(slots_.size()); }
    // The cell showing item `index`, or nullptr when it is not in view.
    GameObject* CellForIndex(int index) const;
    // First and one-past-last item in view.
    int firstVisible() const { return visibleBegin_; }
    int endVisible() const { return visibleEnd_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e, bool releasedOver) override;
    void OnPointerCancel(int fingerId) override;
    bool TakesOverDrags() const override { return true; }
    bool ClaimsPress() const override { return velocity_ != 0; }

  private:
    ScrollListDataSource* Source() const;
    void EnsureContent();
    void ApplyScroll();
    void Refresh(bool reconfigureAll);
    Vec2 CellPosition(int index, float viewportWidth) const;

    struct Slot {
        Ref<GameObject> object;
        int index = -1;
    };

    Template cellTemplate_;
    ScrollListDataSource* source_ = nullptr;
    Ref<Component> sourceComponent_;
    bool sourceIsComponent_ = false;
    Ref<RectTransform> content_;
    std::vector<Slot> slots_;
    int count_ = 0;
    float scroll_ = 0;
    float velocity_ = 0;
    int finger_ = -1;
    double lastDragTime_ = 0;
    int lastDragFrame_ = 0;
    Vec2 lastViewport_{-1, -1};
    bool held_ = false;
    int visibleBegin_ = 0;
    int visibleEnd_ = 0;
};

}  // namespace engine
