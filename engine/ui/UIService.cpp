/*
 * Flattens the tree of UI objects into a list of nodes that serves both to find what a touch hits
 * and to emit what is drawn. Layout walks the enabled root canvases depth first and records nodes,
 * clip boxes and button tints; each canvas fills one segment, a range of nodes, and the segments
 * are sorted back to front. BuildDrawList reads the result forwards and Raycast backwards, so what
 * is drawn last is hit first. Touches are routed against a fresh layout, and a finger stays with
 * its handler until release unless a drag handler takes over.
 */
#include "engine/ui/UIService.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {

// State handed from an element to its children during the layout walk.
struct UIService::Inherit {
    UIAffine world;
    Vec2 parentSize{0, 0};
    Vec2 parentPivot{0.5f, 0.5f};
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    int clip = -1;
    PointerHandler* handler = nullptr;
    bool handlerInteractable = false;
    PointerHandler* dragHandler = nullptr;
    float canvasScale = 1;
    int segment = 0;
};

// Held by handle: the nodes of the last layout are still read at the start of the next frame (a raycast
// before this frame's layout), after the objects destroyed at the end of the last one were freed.
struct UIService::Node {
    Ref<GameObject> object;
    Ref<Graphic> graphic;  // drawn and hit (when a raycast target)
    bool ownTarget;        // a handler whose own rectangle is a target
    UIAffine world;
    UIAffine inverse;
    UIRect rect;     // own space
    UIRect hitRect;  // own space, grown to the minimum touch size
    float alpha;
    bool blocks;
    int clip;
    Ref<PointerHandler> handler;
    bool handlerInteractable;
    Ref<PointerHandler> dragHandler;
    float canvasScale;
};

// One canvas's run of nodes_, from begin up to but not including end. A nested canvas has its own
// segment, so its order competes with every other canvas. seq is the order of discovery and breaks
// ties.
struct UIService::Segment {
    int order;
    int seq;
    int begin;
    int end;
};

// A canvas waiting to be walked, with the state its parent passes down, so alpha, clip and handler
// reach into nested canvases.
struct UIService::Pending {
    GameObject* object;
    Inherit in;
};

struct UIService::Pointer {
    int fingerId = -1;
    // Set for each finger found in this frame's touches; one left false has vanished and is
    // cancelled.
    bool seen = false;
    bool overUI = false;
    bool dragging = false;
    Ref<PointerHandler> handler;
    Ref<PointerHandler> dragHandler;
    Vec2 press{0, 0};
    Vec2 last{0, 0};
};

UIService::UIService() {
    nodes_.reserve(256);
    segments_.reserve(16);
    segmentOrder_.reserve(16);
    pending_.reserve(16);
    clips_.reserve(8);
    tints_.reserve(32);
    pointers_.reserve(10);
    drawList_.quads.reserve(512);
}

// The overlay pointer and release hook of the bridge are not members and would outlive the
// service, so they are cleared here.
UIService::~UIService() {
    ForgetRenderer();
}

int UIService::nodeCount() const {
    return static_cast<int>(nodes_.size());
}

FontLibrary& UIService::fonts() {
    if (!fonts_) {
        fonts_ = std::make_unique<FontLibrary>();
    }
    return *fonts_;
}

SpriteAtlas& UIService::sprites() {
    return SpriteAtlas::Shared();
}

// A second registration is ignored, so no canvas is laid out twice in a pass.
void UIService::AddCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) {
        canvases_.push_back(&c);
    }
}

void UIService::RemoveCanvas(Canvas& c) {
    std::erase(canvases_, &c);
}

void UIService::AddJoystick(Joystick& j) {
    if (std::find(joysticks_.begin(), joysticks_.end(), &j) == joysticks_.end()) {
        joysticks_.push_back(&j);
    }
}

void UIService::RemoveJoystick(Joystick& j) {
    std::erase(joysticks_, &j);
}

// ---- Layout -------------------------------------------------------------------------------------------

void UIService::Layout() {
    nodes_.clear();
    segments_.clear();
    segmentOrder_.clear();
    clips_.clear();
    tints_.clear();
    seq_ = 0;
    // Index loop: a canvas enabled by a callback during layout would be appended, not break the walk.
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        if (c->isActiveAndEnabled() && c->isRootCanvas()) {
            LayoutRoot(*c);
        }
    }
    // Few segments: an insertion sort keeps this allocation-free. Keys are unique (seq), so it is stable.
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        segmentOrder_.push_back(static_cast<int>(i));
    }
    // Canvases with orders 0, 5, 0 found in that sequence sort to indices 0, 2, 1: equal orders
    // keep the order of discovery, and the 5 ends up on top.
    for (std::size_t i = 1; i < segmentOrder_.size(); ++i) {
        const int v = segmentOrder_[i];
        std::size_t j = i;
        auto less = [&](int a, int b) {
            const Segment& x = segments_[static_cast<std::size_t>(a)];
            const Segment& y = segments_[static_cast<std::size_t>(b)];
            return x.order != y.order ? x.order < y.order : x.seq < y.seq;
        };
        while (j > 0 && less(v, segmentOrder_[j - 1])) {
            segmentOrder_[j] = segmentOrder_[j - 1];
            --j;
        }
        segmentOrder_[j] = v;
    }
}

void UIService::LayoutRoot(Canvas& root) {
    root.PlaceOnScreen();
    Inherit in;
    const float s = root.scaleFactor();
    in.canvasScale = s;
    // The root's "parent" is the screen: its Transform was just placed there, so the walk starts from the
    // identity and composes the root's own placement like any other element's.
    in.world = UIAffine{};
    pending_.clear();
    pending_.push_back({&root.gameObject(), in});
    // Nested canvases found during the walk are queued and walked as segments of their own.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // A copy, because Visit may append to pending_ and move its elements.
        const Pending p = pending_[i];
        Canvas* c = p.object->GetComponent<Canvas>();
        // The end is filled in once the walk returns. Visit adds nodes but no segments, so back()
        // is still this one then.
        segments_.push_back(
            {c != nullptr ? c->sortingOrder() : 0, seq_++, static_cast<int>(nodes_.size()), 0});
        Inherit in2 = p.in;
        in2.segment = static_cast<int>(segments_.size()) - 1;
        Visit(*p.object, in2, true);
        segments_.back().end = static_cast<int>(nodes_.size());
    }
}

namespace {
// Builds the 2D part of a transform: x and y are where the unit axes land, o is the offset.
// extraScale touches only the axes, so a pressed button scales around its pivot without moving.
UIAffine LocalAffine(const Transform& t, float extraScale) {
    const Vec3& p = t.localPosition();
    const Vec3& s = t.localScale();
    const Quat& q = t.localRotation();
    UIAffine a;
    if (q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0) {
        a.x = {s.x * extraScale, 0};
        a.y = {0, s.y * extraScale};
    } else {
        const Vec3 rx = q * Vec3(s.x * extraScale, 0, 0);
        const Vec3 ry = q * Vec3(0, s.y * extraScale, 0);
        a.x = {rx.x, rx.y};
        a.y = {ry.x, ry.y};
    }
    a.o = {p.x, p.y};
    return a;
}
}  // namespace

// Lays out one element, then its children. Group state comes before the handler, which depends on
// it, and the clip after the placement it is made from. The node is stored ahead of the
// children's, so parents are drawn beneath them. An inactive object drops out with its subtree.
void UIService::Visit(GameObject& o, const Inherit& in, bool segmentRoot) {
    if (!o.activeSelf()) {
        return;
    }
    RectTransform* rt = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Graphic* graphic = nullptr;
    PointerHandler* handler = nullptr;
    bool mask = false;
    for (const auto& comp : o.components()) {
        // Among enabled graphics and handlers the first on the object wins, while a later enabled
        // group replaces an earlier one.
        auto* ui = dynamic_cast<UIBehaviour*>(comp.get());
        if (ui == nullptr || !ui->IsAlive()) {
            continue;
        }
        const std::uint32_t k = ui->uiKind();
        if ((k & kUIRect) != 0) {
            rt = static_cast<RectTransform*>(ui);
        } else if ((k & kUICanvas) != 0) {
            canvas = static_cast<Canvas*>(ui);
        } else if ((k & kUIGroup) != 0 && ui->enabled()) {
            group = static_cast<CanvasGroup*>(ui);
        } else if ((k & kUIGraphic) != 0 && ui->enabled() && graphic == nullptr) {
            graphic = static_cast<Graphic*>(ui);
        } else if ((k & kUIPointer) != 0 && ui->enabled() && handler == nullptr) {
            handler = static_cast<PointerHandler*>(ui);
        } else if ((k & kUIMask) != 0 && ui->enabled()) {
            mask = true;
        }
    }
    if (canvas != nullptr && !segmentRoot) {
        if (!canvas->enabled()) {
            return;  // a switched-off canvas hides its subtree
        }
        // Queued rather than walked now, so that the nodes of the current segment stay in one
        // unbroken range.
        pending_.push_back({&o, in});
        return;
    }

    Inherit child = in;
    Node n{};
    n.object = &o;
    Vec2 size{0, 0};
    Vec2 pivot{0.5f, 0.5f};
    const bool isRoot = canvas != nullptr && canvas->isRootCanvas();
    // Without a RectTransform the element has no extent, and its children are laid out against a
    // parent of size 0.
    if (rt != nullptr) {
        size = isRoot ? canvas->canvasSize() : rt->Sync(in.parentSize, in.parentPivot);
        pivot = rt->pivot();
    }
    float pressScale = 1;
    Button* button = nullptr;
    if (handler != nullptr) {
        button = dynamic_cast<Button*>(handler);
        if (button != nullptr) {
            pressScale = button->visualScale();
        }
    }
    n.world = in.world.Compose(LocalAffine(o.transform(), pressScale));
    n.inverse = n.world.Inverse();
    // The pivot is the origin of own space. With size 200 x 50 and pivot (0, 1) the rectangle runs
    // from (0, -50) to (200, 0).
    n.rect = {-pivot * size, (Vec2(1, 1) - pivot) * size};
    n.hitRect = n.rect;

    // Group values combine on the way down: alpha 0.5 inside alpha 0.5 gives 0.25, and a group
    // that is not interactable switches off those below it until one ignores its parents. A group
    // on the handler's own object counts too.
    if (group != nullptr) {
        if (group->ignoreParentGroups()) {
            child.alpha = group->alpha();
            child.interactable = group->interactable();
            child.blocks = group->blocksRaycasts();
        } else {
            child.alpha *= group->alpha();
            child.interactable = child.interactable && group->interactable();
            child.blocks = child.blocks && group->blocksRaycasts();
        }
    }
    if (handler != nullptr) {
        child.handler = handler;
        // Settled here for the handler's whole subtree: a group further down does not change
        // whether this handler takes taps.
        child.handlerInteractable = handler->IsInteractable() && child.interactable;
        if (handler->TakesOverDrags()) {
            child.dragHandler = handler;
        }
        const float minPx = handler->MinTouchSizeDp() * Screen::dpiScale();
        if (minPx > 0) {
            // Grow the hit area in own space so that it spans at least minPx on the screen.
            const float sx = glm::length(n.world.x);
            const float sy = glm::length(n.world.y);
            const Vec2 c = n.rect.center();
            // World scale turns units into pixels. With minPx 96 and a scale of 2, half is at
            // least 96 * 0.5 / 2 = 24 units, so a width of 30 grows to 48. A scale of 0 is
            // skipped, as it would divide by zero.
            Vec2 half = n.rect.size() * 0.5f;
            if (sx > 0) {
                half.x = std::max(half.x, minPx * 0.5f / sx);
            }
            if (sy > 0) {
                half.y = std::max(half.y, minPx * 0.5f / sy);
            }
            n.hitRect = {c - half, c + half};
        }
        // The target graphic may be visited before or after the button, so the tint is kept aside
        // and looked up when drawing.
        if (button != nullptr && button->targetGraphic() != nullptr) {
            tints_.push_back({button->targetGraphic(), button->TintFor(child.interactable)});
        }
    }
    n.graphic = graphic;
    n.ownTarget = handler != nullptr && handler->IsOwnRaycastTarget();
    n.alpha = child.alpha;
    n.blocks = child.blocks;
    // The parent's clip, not the element's own mask, which cuts only its descendants.
    n.clip = in.clip;
    n.handler = child.handler;
    n.handlerInteractable = child.handlerInteractable;
    n.dragHandler = child.dragHandler;
    n.canvasScale = in.canvasScale;
    nodes_.push_back(n);

    if (mask) {
        // The clip is the upright box around the four transformed corners, so a turned mask clips
        // to its bounds.
        UIRect box{n.world.Apply(n.rect.min), n.world.Apply(n.rect.min)};
        const Vec2 corners[4] = {
            n.rect.min, {n.rect.max.x, n.rect.min.y}, n.rect.max, {n.rect.min.x, n.rect.max.y}};
        for (const Vec2& c : corners) {
            const Vec2 p = n.world.Apply(c);
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
        // Cut down by the outer mask, so one index stands for the whole chain. If the two lie
        // apart the box comes out inverted and contains no point.
        if (in.clip >= 0) {
            box = UIRect::Intersect(box, clips_[static_cast<std::size_t>(in.clip)]);
        }
        clips_.push_back(box);
        child.clip = static_cast<int>(clips_.size()) - 1;
    }
    child.world = n.world;
    child.parentSize = size;
    child.parentPivot = pivot;
    const auto& kids = o.transform().children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Visit(kids[i]->gameObject(), child, false);
    }
}

// ---- Hits ---------------------------------------------------------------------------------------------

UIHit UIService::Raycast(Vec2 screen) const {
    // Last segment and last node first, the reverse of drawing, so the first node that passes is
    // the top-most.
    for (std::size_t s = segmentOrder_.size(); s-- > 0;) {
        const Segment& seg = segments_[static_cast<std::size_t>(segmentOrder_[s])];
        for (int i = seg.end; i-- > seg.begin;) {
            const Node& n = nodes_[static_cast<std::size_t>(i)];
            // A click earlier in this frame may have destroyed what the layout saw.
            PointerHandler* handler = n.handler.Get();
            // An empty handle means there never was a handler, and the element can still swallow
            // the touch. A set handle that gives null means the handler is gone, so the search
            // goes on below.
            const bool handlerGone = handler == nullptr && n.handler != Ref<PointerHandler>();
            if (!n.blocks || !n.object || handlerGone) {
                continue;
            }
            const Graphic* graphic = n.graphic.Get();
            const bool graphicTarget = graphic != nullptr && graphic->raycastTarget();
            if (!graphicTarget && !n.ownTarget) {
                continue;
            }
            if (n.clip >= 0 && !clips_[static_cast<std::size_t>(n.clip)].Contains(screen)) {
                continue;
            }
            const Vec2 local = n.inverse.Apply(screen);
            const bool inside =
                (n.ownTarget && n.hitRect.Contains(local)) || (graphicTarget && n.rect.Contains(local));
            if (!inside) {
                continue;
            }
            UIHit hit;
            hit.object = n.object.Get();
            hit.handler = handler;
            hit.interactable = handler != nullptr && n.handlerInteractable;
            hit.dragHandler = n.dragHandler.Get();
            return hit;
        }
    }
    return {};
}

// Answers from the press, not the present position: dragging off a button keeps it true. Once
// released, the finger is no longer found.
bool UIService::IsPointerOverUI(int fingerId) const {
    for (const Pointer& p : pointers_) {
        if (p.fingerId == fingerId) {
            return p.overUI;
        }
    }
    return false;
}

// ---- Touches ------------------------------------------------------------------------------------------

namespace {
// A handler may be destroyed or switched off while a finger holds it; both read as null here, so
// it is sent nothing.
PointerHandler* Live(const Ref<PointerHandler>& r) {
    PointerHandler* h = r.Get();
    return h != nullptr && h->isActiveAndEnabled() ? h : nullptr;
}
}  // namespace

// Binds the finger to what it came down on. overUI is set even if nothing takes the press, so a
// plain panel counts as UI. With no handler, or one that takes no taps, the finger stays unbound
// and its later moves reach no one.
void UIService::Press(Pointer& p, Vec2 pos) {
    p.press = p.last = pos;
    p.dragging = false;
    const UIHit hit = Raycast(pos);
    p.overUI = hit.object != nullptr;
    p.handler.Reset();
    p.dragHandler.Reset();
    if (hit.handler == nullptr || !hit.interactable) {
        return;
    }
    p.handler = hit.handler;
    p.dragHandler = hit.dragHandler;
    PointerHandler* target = hit.handler;
    if (hit.dragHandler != nullptr && hit.dragHandler != hit.handler && hit.dragHandler->ClaimsPress()) {
        // Touching a coasting list stops it; the cell under the finger is not pressed.
        target = hit.dragHandler;
        p.handler = target;
    }
    PointerEvent e{p.fingerId, pos, pos, {0, 0}};
    target->OnPointerDown(e);
}

void UIService::Release(Pointer& p, Vec2 pos, bool canceled) {
    PointerHandler* h = Live(p.handler);
    if (h != nullptr) {
        if (canceled) {
            h->OnPointerCancel(p.fingerId);
        } else {
            const UIHit hit = Raycast(pos);
            PointerEvent e{p.fingerId, pos, p.press, pos - p.last};
            // True when the lift lands on the handler that holds the finger and that handler took
            // taps at the last layout.
            h->OnPointerUp(e, hit.handler == h && hit.interactable);
        }
    }
    p.handler.Reset();
    p.dragHandler.Reset();
    p.fingerId = -1;
}

// Matches this frame's touches to the fingers being followed and sends each its events. Needs a
// current layout, as Press and Release raycast into it.
void UIService::RoutePointers() {
    for (Pointer& p : pointers_) {
        p.seen = false;
    }
    const float threshold = dragThresholdDp * Screen::dpiScale();
    for (const Touch& t : Input::touches()) {
        // Points into pointers_, where adding a slot may move the elements, so it is looked up
        // anew for each touch.
        Pointer* p = nullptr;
        for (Pointer& q : pointers_) {
            if (q.fingerId == t.fingerId) {
                p = &q;
                break;
            }
        }
        if (p == nullptr) {
            // Only a finger that comes down now can press something. One already down when we first see it
            // is followed but presses nothing; one pushed and lifted within the same frame is a press and a
            // release at once.
            if (t.phase == TouchPhase::Canceled) {
                continue;
            }
            Pointer* slot = nullptr;
            for (Pointer& q : pointers_) {
                if (q.fingerId < 0) {
                    slot = &q;
                    break;
                }
            }
            if (slot == nullptr) {
                pointers_.emplace_back();
                slot = &pointers_.back();
            }
            p = slot;
            p->fingerId = t.fingerId;
            if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended) {
                // Pressed where the finger came down; a move made before this frame read it follows below.
                Press(*p, t.downPosition);
            } else {
                p->press = p->last = t.position;
                p->overUI = false;
                p->dragging = false;
                p->handler.Reset();
                p->dragHandler.Reset();
            }
        }
        p->seen = true;
        if (t.phase == TouchPhase::Canceled) {
            Release(*p, t.position, true);
            continue;
        }
        if (t.position != p->last) {
            PointerHandler* h = Live(p->handler);
            PointerHandler* taker = Live(p->dragHandler);
            // With a threshold of 24 pixels and a press at y 100, a move to 120 still goes to the
            // cell. At 130 the way is 30, so the cell is cancelled and the list gets a press at
            // 100, then a drag of 30.
            if (h != nullptr && !p->dragging && taker != nullptr && taker != h &&
                glm::length(t.position - p->press) > threshold) {
                // A press on a cell that turns into a drag scrolls the list instead.
                h->OnPointerCancel(p->fingerId);
                p->handler = taker;
                h = taker;
                PointerEvent down{p->fingerId, p->press, p->press, {0, 0}};
                taker->OnPointerDown(down);
                // The list gets the whole way the finger went since it came down, not just this frame's step.
                p->last = p->press;
            }
            if (h != nullptr) {
                // Once past the threshold it stays a drag, even if the finger returns to where it
                // started.
                p->dragging = p->dragging || glm::length(t.position - p->press) > threshold;
                PointerEvent e{p->fingerId, t.position, p->press, t.position - p->last};
                h->OnPointerDrag(e);
            }
            p->last = t.position;
        }
        if (t.phase == TouchPhase::Ended) {
            Release(*p, t.position, false);
        }
    }
    // Fingers that vanished without lifting (input cleared, focus lost) cancel.
    for (Pointer& p : pointers_) {
        if (p.fingerId >= 0 && !p.seen) {
            Release(p, p.last, true);
        }
    }
}

// ---- Frame --------------------------------------------------------------------------------------------

void UIService::OnPreUpdate() {
    // Touches are tested against the nodes just laid out, and joysticks publish after routing so
    // that they reflect this frame's touches.
    Layout();
    RoutePointers();
    for (std::size_t i = 0; i < joysticks_.size(); ++i) {
        joysticks_[i]->Publish();
    }
}

void UIService::OnRender() {
    // When the overlay drew, SubmitToRenderer has already built the list, so the sink gets that
    // one. Otherwise it is built just for the sink, if one is set.
    const bool drawn = SubmitToRenderer();
    if (sink_) {
        sink_(drawn ? drawList_ : BuildDrawList());
    }
}

// Lays out anew, as updates may have moved things since the touches were routed. The returned list
// is the member itself and is overwritten by the next call.
const UIDrawList& UIService::BuildDrawList() {
    Layout();
    drawList_.Clear();
    SpriteAtlas& atlas = sprites();
    UIDrawContext ctx;
    ctx.list = &drawList_;
    ctx.whiteTexture = &atlas.texture();
    ctx.whiteUv = atlas.whiteUv();
    ctx.fonts = &fonts();
    for (int si : segmentOrder_) {
        const Segment& seg = segments_[static_cast<std::size_t>(si)];
        for (int i = seg.begin; i < seg.end; ++i) {
            const Node& n = nodes_[static_cast<std::size_t>(i)];
            Graphic* graphic = n.graphic.Get();
            // Zero alpha only stops drawing; Raycast does not look at it, so an invisible target
            // still takes touches.
            if (graphic == nullptr || n.alpha <= 0) {
                continue;
            }
            // A button tint with alpha 0.5 on a node at 0.5 gives 0.25; a graphic without an entry
            // in tints_ stays white.
            Color tint{1, 1, 1, n.alpha};
            for (const Tint& t : tints_) {
                if (t.graphic == graphic) {
                    tint = {t.tint.r, t.tint.g, t.tint.b, t.tint.a * n.alpha};
                    break;
                }
            }
            ctx.world = n.world;
            ctx.rect = n.rect;
            ctx.tint = tint;
            ctx.clip = n.clip >= 0 ? &clips_[static_cast<std::size_t>(n.clip)] : nullptr;
            ctx.canvasScale = n.canvasScale;
            graphic->Emit(ctx);
        }
    }
    return drawList_;
}

}  // namespace engine
