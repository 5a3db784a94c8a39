/*
 * Shows a long grid of items through a small pool of cells that are handed from item to item as
 * the list scrolls. Drags, coasting and direct calls change one scroll offset; ApplyScroll then
 * moves the content, and Refresh works out which items are in view, frees the cells of the others
 * and asks the data source to fill cells for the newcomers. Update runs the coasting and reacts to
 * a changed viewport. While the list is held, scrolling stops and a reload only refills the cells
 * in place.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A finger held still this long before lifting leaves no coasting speed.
constexpr double kStillBeforeRelease = 0.1;
// Coasting below this speed (units per second) stops.
constexpr float kStopSpeed = 1.0f;
// Time constant (seconds) of the speed lost while the finger rests on the list.
constexpr float kHoldDecay = 0.05f;
}  // namespace

void ScrollList::Awake() {
    RectOf(gameObject());
    if (GetComponent<RectMask>() == nullptr) {
        gameObject().AddComponent<RectMask>();
    }
    EnsureContent();
}

// Awake and ReloadData both call this, so whichever comes first creates the content. Anchors and
// pivot sit on the viewport's top edge: an anchored y of 0 shows the first row, and a larger y
// slides the content up.
void ScrollList::EnsureContent() {
    if (content_) {
        return;
    }
    GameObject* c = GameObject::Create("Content", &transform());
    RectTransform& r = RectOf(*c);
    r.SetAnchors({0, 1}, {1, 1});
    r.SetPivot({0.5f, 1});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    content_ = &r;
}

RectTransform* ScrollList::content() const {
    return content_.Get();
}

void ScrollList::SetDataSource(ScrollListDataSource* source) {
    source_ = source;
    // A source that is a component is also tracked by reference, so Source can tell when it is
    // gone. Any other source must outlive the list or be replaced by null first, since nothing
    // here can detect its end.
    auto* comp = dynamic_cast<Component*>(source);
    sourceIsComponent_ = comp != nullptr;
    sourceComponent_ = comp;
    ReloadData();
}

ScrollListDataSource* ScrollList::Source() const {
    if (source_ == nullptr || (sourceIsComponent_ && !sourceComponent_)) {
        return nullptr;
    }
    return source_;
}

float ScrollList::contentHeight() const {
    const int cols = std::max(columns, 1);
    // Rounds up: 10 items in 3 columns take (10 + 2) / 3 = 4 rows. With cells 100 high, spacing 10
    // and padding 20 at both ends, the height is 20 + 400 + 30 + 20 = 470.
    const int rows = (count_ + cols - 1) / cols;
    if (rows == 0) {
        return paddingTop + paddingBottom;
    }
    return paddingTop + static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y +
           paddingBottom;
}

float ScrollList::maxScroll() const {
    const RectTransform* r = GetComponent<RectTransform>();
    const float view = r != nullptr ? r->size().y : 0;
    return std::max(0.0f, contentHeight() - view);
}

void ScrollList::SetHeld(bool held) {
    if (held_ == held) {
        return;
    }
    held_ = held;
    // Finger and speed are dropped so that the list does not coast on once it is released.
    if (held) {
        velocity_ = 0;
        finger_ = -1;
        return;
    }
    // A change of the viewport while held shows at the next update, which compares it again.
}

void ScrollList::SetScrollPosition(float position) {
    if (held_) {
        return;
    }
    scroll_ = std::clamp(position, 0.0f, maxScroll());
    ApplyScroll();
    Refresh(false);
}

void ScrollList::ReloadData() {
    if (held_) {
        // Each cell stays on its item and is only shown afresh.
        ScrollListDataSource* src = Source();
        for (const Slot& s : slots_) {
            if (src != nullptr && s.object && s.index >= 0 && s.index < src->GetItemCount()) {
                src->SetCell(*s.object, s.index);
                // SetCell runs outside code that may destroy this list; after that no member may
                // be touched.
                if (!IsAlive()) {
                    return;
                }
            }
        }
        return;
    }
    ScrollListDataSource* src = Source();
    count_ = src != nullptr ? std::max(0, src->GetItemCount()) : 0;
    EnsureContent();
    // Needs the new count_, which maxScroll depends on; a list that shrank is pulled back to its
    // new end.
    scroll_ = std::clamp(scroll_, 0.0f, maxScroll());
    ApplyScroll();
    Refresh(true);
}

void ScrollList::ApplyScroll() {
    if (RectTransform* c = content_.Get()) {
        c->SetSizeDelta({0, contentHeight()});
        c->SetAnchoredPosition({0, scroll_});
    }
}

// Gives the cell's centre from the content's top-left corner, with y negative downwards. For 2
// columns, cells 100 x 50, spacing 10, top padding 20 and a viewport 300 wide, index 3 is row 1,
// column 1: left = (300 - 210) / 2 = 45, x = 45 + 110 + 50 = 205, y = -(20 + 60 + 25) = -105.
Vec2 ScrollList::CellPosition(int index, float viewportWidth) const {
    const int cols = std::max(columns, 1);
    const int row = index / cols;
    const int col = index % cols;
    const float gridWidth = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    const float left = std::max(0.0f, (viewportWidth - gridWidth) * 0.5f);
    return {left + static_cast<float>(col) * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
            -(paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y) + cellSize.y * 0.5f)};
}

void ScrollList::Refresh(bool reconfigureAll) {
    RectTransform* self = GetComponent<RectTransform>();
    RectTransform* content = content_.Get();
    if (self == nullptr || content == nullptr) {
        return;
    }
    const Vec2 view = self->size();
    lastViewport_ = view;
    ScrollListDataSource* src = Source();
    const int cols = std::max(columns, 1);
    const int rows = (count_ + cols - 1) / cols;
    int lo = 0;
    int hi = 0;
    // With pitch 110, top padding 20, scroll 250, view height 300, 3 columns and 13 items, the
    // rows run from floor(230 / 110) = 2 to floor(530 / 110) = 4, so items 6 to 12 are shown; hi
    // is exclusive. Without a source the range stays empty and the cells are all freed.
    if (src != nullptr && rows > 0 && view.y > 0) {
        const float pitch = std::max(cellSize.y + spacing.y, 1e-3f);
        const int first =
            std::clamp(static_cast<int>(std::floor((scroll_ - paddingTop) / pitch)), 0, rows - 1);
        const int last =
            std::clamp(static_cast<int>(std::floor((scroll_ + view.y - paddingTop) / pitch)), 0, rows - 1);
        lo = first * cols;
        hi = std::min(count_, (last + 1) * cols);
    }
    visibleBegin_ = lo;
    visibleEnd_ = hi;

    // Free the cells whose item left the view (all of them on a reload), then give free cells to the items
    // that came in, making new cells only when none is free.
    for (Slot& s : slots_) {
        if (!s.object) {
            s.index = -1;
        } else if (reconfigureAll || s.index < lo || s.index >= hi) {
            // Only the index is dropped. The cell stays active until the last loop, so one that is
            // reused at once is not switched off and on.
            s.index = -1;
        }
    }
    for (int i = lo; i < hi; ++i) {
        bool shown = false;
        for (const Slot& s : slots_) {
            if (s.index == i) {
                shown = true;
                break;
            }
        }
        if (shown) {
            continue;
        }
        Slot* slot = nullptr;
        for (Slot& s : slots_) {
            if (s.index < 0 && s.object) {
                slot = &s;
                break;
            }
        }
        if (slot == nullptr) {
            // Without a template the remaining items get no cell, but spare cells are still hidden
            // below.
            if (!cellTemplate_) {
                break;
            }
            GameObject* cell = Instantiate(cellTemplate_, &content->transform());
            if (cell == nullptr) {
                break;
            }
            // Reuse a slot whose cell was destroyed from outside, else add one.
            for (Slot& s : slots_) {
                if (!s.object) {
                    slot = &s;
                    break;
                }
            }
            if (slot == nullptr) {
                slots_.emplace_back();
                slot = &slots_.back();
            }
            slot->object = cell;
        }
        GameObject& cell = *slot->object;
        slot->index = i;
        RectTransform& r = RectOf(cell);
        r.SetAnchors({0, 1}, {0, 1});
        r.SetPivot({0.5f, 0.5f});
        r.SetSizeDelta(cellSize);
        r.SetAnchoredPosition(CellPosition(i, view.x));
        if (!cell.activeSelf()) {
            cell.SetActive(true);
        }
        src->SetCell(cell, i);
        if (!IsAlive()) {
            return;
        }
    }
    for (Slot& s : slots_) {
        if (s.index < 0 && s.object && s.object->activeSelf()) {
            s.object->SetActive(false);
        }
    }
}

GameObject* ScrollList::CellForIndex(int index) const {
    for (const Slot& s : slots_) {
        if (s.index == index && s.object) {
            return s.object.Get();
        }
    }
    return nullptr;
}

void ScrollList::Update() {
    if (held_) {
        return;
    }
    const RectTransform* self = GetComponent<RectTransform>();
    if (self != nullptr && self->size() != lastViewport_) {
        // The screen (or the layout above) changed: keep the position valid and the view filled.
        scroll_ = std::clamp(scroll_, 0.0f, maxScroll());
        ApplyScroll();
        Refresh(false);
    }
    if (finger_ >= 0) {
        // A finger held still loses its speed, so lifting it after a pause does not fling the list.
        if (lastDragFrame_ != Time::frameCount()) {
            // After 0.05 s without a drag about 37% of the speed is left.
            velocity_ *= std::exp(-Time::unscaledDeltaTime() / kHoldDecay);
        }
        return;
    }
    if (velocity_ == 0) {
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    const float before = scroll_;
    scroll_ += velocity_ * dt;
    // Raising to the power dt makes the loss independent of the frame rate: a rate of 0.25 leaves
    // half the speed after half a second, however many frames that took.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    const float top = maxScroll();
    if (scroll_ <= 0 || scroll_ >= top) {
        scroll_ = std::clamp(scroll_, 0.0f, top);
        velocity_ = 0;
    }
    if (std::abs(velocity_) < kStopSpeed) {
        velocity_ = 0;
    }
    if (scroll_ != before) {
        ApplyScroll();
        Refresh(false);
    }
}

void ScrollList::OnDisable() {
    finger_ = -1;
    velocity_ = 0;
}

void ScrollList::OnPointerDown(const PointerEvent& e) {
    if (finger_ >= 0 || held_) {
        return;
    }
    finger_ = e.fingerId;
    velocity_ = 0;  // a touch catches a coasting list
    lastDragTime_ = Time::unscaledTimeAsDouble();
}

void ScrollList::OnPointerDrag(const PointerEvent& e) {
    if (e.fingerId != finger_) {
        return;
    }
    const RectTransform* self = GetComponent<RectTransform>();
    if (self == nullptr) {
        return;
    }
    // Finger movement in the list's own units: up the screen scrolls down the list.
    const float dy = self->ScreenToLocal(e.position).y - self->ScreenToLocal(e.position - e.delta).y;
    const float before = scroll_;
    // The speed is taken from the clamped movement, so pushing against an end yields 0 and leaves
    // nothing to coast on.
    scroll_ = std::clamp(scroll_ + dy, 0.0f, maxScroll());
    const float dt = Time::unscaledDeltaTime();
    if (dt > 0) {
        // A velocity of 1000 and a new speed of 500 blend to 200 + 400 = 600.
        const float speed = (scroll_ - before) / dt;
        // Smoothed over the last few moves; a turn of direction starts afresh.
        velocity_ = speed * velocity_ > 0 ? velocity_ * 0.2f + speed * 0.8f : speed;
    }
    // The time serves the pause test in OnPointerUp; the frame number keeps Update from damping
    // the speed in a frame that had a drag.
    lastDragTime_ = Time::unscaledTimeAsDouble();
    lastDragFrame_ = Time::frameCount();
    if (scroll_ != before) {
        ApplyScroll();
        Refresh(false);
    }
}

void ScrollList::OnPointerUp(const PointerEvent& e, bool) {
    if (e.fingerId != finger_) {
        return;
    }
    finger_ = -1;
    // A last move at 2.00 s and a lift at 2.15 s exceed the 0.1 s limit, so the list stays put; a
    // quicker lift leaves velocity_ for Update to coast on.
    if (Time::unscaledTimeAsDouble() - lastDragTime_ > kStillBeforeRelease) {
        velocity_ = 0;
    }
}

void ScrollList::OnPointerCancel(int fingerId) {
    if (fingerId == finger_) {
        finger_ = -1;
    }
}

}  // namespace engine
