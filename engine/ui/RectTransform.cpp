/*
 * Turns anchors, pivot and size into a Transform's local position, and reads positions changed
 * from outside back into the anchored position. Sync does this for one element, given its parent's
 * size and pivot, so parents must be laid out before children. The screen queries first run
 * SyncChain over the ancestors for that reason. lastReference_ and lastLocal_ remember what the
 * last layout wrote, and each path that writes the local position must update them.
 */
#include "engine/ui/RectTransform.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vec2 Xy(const Vec3& v) {
    return {v.x, v.y};
}
RectTransform* RectOfParent(const Transform& t) {
    Transform* p = t.parent();
    return p != nullptr ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}
Canvas* RootCanvasOn(const GameObject& o) {
    Canvas* c = o.GetComponent<Canvas>();
    return c != nullptr && c->isRootCanvas() ? c : nullptr;
}
}  // namespace

RectTransform& RectOf(GameObject& object) {
    if (auto* r = object.GetComponent<RectTransform>()) {
        return *r;
    }
    return *object.AddComponent<RectTransform>();
}

// Works in the parent's space, where the parent's pivot is the origin. For a 1080 x 1920 parent
// with a centred pivot and anchors 0 to 1, lo is (-540, -960) and hi is (540, 960); an own pivot
// of (0, 0) then gives lo, and a centred one gives (0, 0).
Vec2 RectTransform::AnchorReference(Vec2 parentSize, Vec2 parentPivot) const {
    const Vec2 parentMin = -parentPivot * parentSize;
    const Vec2 lo = parentMin + anchorMin_ * parentSize;
    const Vec2 hi = parentMin + anchorMax_ * parentSize;
    return lo + (hi - lo) * pivot_;
}

void RectTransform::ParentGeometry(Vec2& size, Vec2& pivot) const {
    if (RectTransform* p = RectOfParent(transform())) {
        size = p->size();
        pivot = p->pivot();
    } else {
        size = {0, 0};
        pivot = {0.5f, 0.5f};
    }
}

// A local position that differs from the last one written means something else moved the element.
// The offset is taken from the old reference, because the move was made against the old layout:
// with reference 100 and local 120, a move to 150 gives an anchored value of 50, and if the
// reference is now 200, Sync places the element at 250.
void RectTransform::TakeOverMoves(Vec2 currentReference) const {
    const Vec2 local = Xy(transform().localPosition());
    if (!synced_) {
        // First look at this element: wherever it was put is where it stays.
        anchored_ = local - currentReference;
        lastReference_ = currentReference;
        lastLocal_ = local;
        synced_ = true;
    } else if (local != lastLocal_) {
        anchored_ = local - lastReference_;
        lastLocal_ = local;
    }
}

Vec2 RectTransform::anchoredPosition() const {
    Vec2 ps, pp;
    ParentGeometry(ps, pp);
    TakeOverMoves(AnchorReference(ps, pp));
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec2 ps, pp;
    ParentGeometry(ps, pp);
    const Vec2 ref = AnchorReference(ps, pp);
    anchored_ = p;
    const Vec2 local = ref + p;
    const Vec3& old = transform().localPosition();
    transform().SetLocalPosition({local.x, local.y, old.z});
    // Recorded so that the next TakeOverMoves doesn't mistake this write for an outside move.
    lastReference_ = ref;
    lastLocal_ = local;
    synced_ = true;
}

void RectTransform::ApplySafeArea() {
    // Canvas units of the root canvas this element is drawn under (pixels without one).
    float scale = 1.0f;
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        if (Canvas* c = RootCanvasOn(t->gameObject())) {
            scale = c->scaleFactor();
            break;
        }
    }
    const Screen::Insets in = Screen::safeInsets();
    const Vec2 lo = Vec2(in.left, in.bottom) / scale;
    const Vec2 hi = Vec2(in.right, in.top) / scale;
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = -(lo + hi);
    // With insets of 60 at the bottom and 120 at the top, scale 1 and a centred pivot, the height
    // shrinks by 180 and the pivot moves by 60 - 90 = -30, which leaves the lower edge 60 above
    // the parent's.
    anchored_ = lo - pivot_ * (lo + hi);
}

Vec2 RectTransform::Sync(Vec2 parentSize, Vec2 parentPivot) {
    if (fitsSafeArea_) {
        // Must come before AnchorReference, which depends on the anchors set here.
        ApplySafeArea();
    }
    const Vec2 ref = AnchorReference(parentSize, parentPivot);
    TakeOverMoves(ref);
    if (fitsSafeArea_) {
        ApplySafeArea();  // the insets hold whatever moved the element
    }
    const Vec2 local = ref + anchored_;
    const Vec3& old = transform().localPosition();
    if (old.x != local.x || old.y != local.y) {
        transform().SetLocalPosition({local.x, local.y, old.z});
    }
    lastReference_ = ref;
    lastLocal_ = local;
    return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
}

// Recurses through the parents' sizes until it meets a root canvas, which takes its size from the
// canvas, or a parent without a rectangle, which counts as zero.
Vec2 RectTransform::size() const {
    if (Canvas* c = RootCanvasOn(gameObject())) {
        return c->canvasSize();
    }
    if (fitsSafeArea_) {
        const_cast<RectTransform*>(this)->ApplySafeArea();
    }
    Vec2 ps, pp;
    ParentGeometry(ps, pp);
    return (anchorMax_ - anchorMin_) * ps + sizeDelta_;
}

void RectTransform::SetSize(Vec2 s) {
    Vec2 ps, pp;
    ParentGeometry(ps, pp);
    sizeDelta_ = s - (anchorMax_ - anchorMin_) * ps;
}

UIRect RectTransform::rect() const {
    const Vec2 s = size();
    return {-pivot_ * s, (Vec2(1, 1) - pivot_) * s};
}

void RectTransform::Place(Vec2 point, Vec2 offset, Vec2 s) {
    // Anchors and pivot are set before SetAnchoredPosition, which computes its reference point
    // from them.
    anchorMin_ = anchorMax_ = pivot_ = point;
    sizeDelta_ = s;
    SetAnchoredPosition(offset);
}

void RectTransform::Stretch(Vec2 insetMin, Vec2 insetMax) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    sizeDelta_ = -(insetMin + insetMax);
    // Uneven insets shift the centre by half their difference: 10 on the left and 30 on the right
    // give a width 40 smaller and a centre at -10.
    SetAnchoredPosition((insetMin - insetMax) * 0.5f);
}

namespace {
// Brings the local positions of this element and its parents up to date, root first, so that Transform
// queries made between layout passes see the current layout.
void SyncChain(RectTransform& leaf) {
    RectTransform* chain[64];
    int n = 0;
    for (RectTransform* r = &leaf; r != nullptr && n < 64; r = RectOfParent(r->transform())) {
        chain[n++] = r;
        if (Canvas* c = RootCanvasOn(r->gameObject())) {
            c->PlaceOnScreen();
            --n;  // the root canvas is placed, not laid out
            break;
        }
    }
    // The chain was collected from the leaf upwards, so it is walked backwards to settle each
    // parent before its child.
    for (int i = n - 1; i >= 0; --i) {
        Vec2 ps{0, 0}, pp{0.5f, 0.5f};
        if (RectTransform* p = RectOfParent(chain[i]->transform())) {
            ps = p->size();
            pp = p->pivot();
        }
        chain[i]->Sync(ps, pp);
    }
}
}  // namespace

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    auto* self = const_cast<RectTransform*>(this);
    SyncChain(*self);
    const UIRect r = rect();
    const Transform& t = transform();
    const Vec3 a = t.TransformPoint({r.min.x, r.min.y, 0});
    const Vec3 b = t.TransformPoint({r.max.x, r.min.y, 0});
    const Vec3 c = t.TransformPoint({r.max.x, r.max.y, 0});
    const Vec3 d = t.TransformPoint({r.min.x, r.max.y, 0});
    return {Xy(a), Xy(b), Xy(c), Xy(d)};
}

UIRect RectTransform::ScreenRect() const {
    const auto c = WorldCorners();
    // Starts from one corner and grows over all four, since under rotation any of them can be the
    // outermost.
    UIRect out{c[0], c[0]};
    for (const Vec2& p : c) {
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    SyncChain(*const_cast<RectTransform*>(this));
    return Xy(transform().InverseTransformPoint({screen.x, screen.y, 0}));
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    SyncChain(*const_cast<RectTransform*>(this));
    return Xy(transform().TransformPoint({local.x, local.y, 0}));
}

}  // namespace engine
