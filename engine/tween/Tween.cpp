/*
 * Turns calls on small handles into edits of pooled records owned by TweenService. A factory
 * allocates a record, fills it and hands back its id in a handle; the chained calls look that id
 * up again each time and change nothing when no record is found, so a handle may outlive its
 * tween. Plain settings go straight into the record, while completing, killing and joining a
 * sequence go through the service. No time advances here: the start value is read later, which
 * leaves room to configure a tween after making it. Delay and loops must be set before a tween
 * joins a sequence.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Contract.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/tween/TweenService.h"

namespace engine {

namespace {

using Kind = TweenService::Kind;
using Record = TweenService::Record;

// The record behind a handle, without creating the service for a handle that cannot have one.
Record* Lookup(detail::TweenId id) {
    // A missing service and an id the service does not find both give null, so callers need a
    // single test.
    TweenService* s = Engine::FindService<TweenService>();
    return s != nullptr ? s->Find(id) : nullptr;
}

float Seconds(float s) {
    // A comparison with NaN is false, so NaN takes the zero branch; std::max(s, 0.0f) would let it
    // through.
    return s > 0 ? s : 0.0f;
}  // negative and NaN durations count as zero

// Shared by all transform tweens. Fields particular to one kind, such as the rotation mode or the
// waypoints, are filled in by the caller afterwards through the returned id.
Tween MakeTransformTween(Kind kind, Transform& t, const Vec4& end, float duration,
                         std::uint8_t axes = TweenService::kAllAxes) {
    TweenService& svc = Engine::GetService<TweenService>();
    const detail::TweenId id = svc.Allocate(kind);
    Record& r = svc.At(id.index);
    r.hasTarget = true;
    // The target is the scene object, not the transform, which is what lets
    // Tweens::Kill(Transform) find these tweens by passing on its gameObject().
    r.target = Ref<Object>(&t.gameObject());
    r.end = end;
    r.duration = Seconds(duration);
    r.axes = axes;
    return Tween(id);
}

Vec4 AxisValue(int axis, float v) {
    Vec4 out{0};
    out[axis] = v;
    return out;
}

}  // namespace

// ---- TweenControl

template <class Self>
Self TweenControl<Self>::SetEase(Ease ease, const EaseParams& params) const {
    if (Record* r = Lookup(id_)) {
        r->ease = ease;
        r->easeParams = params;
        // At least one flash, and power within [-1, 1]: flashes 0 is stored as 1, power 2.5 as 1.
        r->easeParams.flashes = std::max(1, params.flashes);
        r->easeParams.power = std::clamp(params.power, -1.0f, 1.0f);
    }
    return self();
}

template <class Self>
Self TweenControl<Self>::SetEase(std::string_view name) const {
    if (const std::optional<Ease> ease = EaseFromName(name)) {
        // Passes default EaseParams, so shape settings given earlier are reset along with the
        // ease.
        return SetEase(*ease);
    }
    LogWarning("Tween: no ease named \"" + std::string(name) + "\"");
    return self();
}

template <class Self>
Self TweenControl<Self>::SetDelay(float seconds) const {
    if (Record* r = Lookup(id_)) {
        // Once inside a sequence the tween keeps the delay it was added with; the call logs and
        // the chain goes on.
        if (r->parent != TweenService::kNone) {
            LogWarning("Tween: set the delay before adding the tween to a sequence");
        } else {
            r->delay = Seconds(seconds);
        }
    }
    return self();
}

template <class Self>
Self TweenControl<Self>::SetLoops(int count, LoopType type) const {
    if (Record* r = Lookup(id_)) {
        if (r->parent != TweenService::kNone) {
            LogWarning("Tween: set the loops before adding the tween to a sequence");
        } else {
            // Stored as -1 or at least 1, never 0: -3 becomes -1, 0 becomes 1, 4 stays 4.
            // Duration() relies on this when it multiplies by the count.
            r->loops = count < 0 ? -1 : std::max(1, count);
            r->loopType = type;
        }
    }
    return self();
}

template <class Self>
Self TweenControl<Self>::SetUpdate(UpdatePhase phase, bool unscaledTime) const {
    if (Record* r = Lookup(id_)) {
        // Both fields are written, so SetUpdate(UpdatePhase::Late) alone also puts the tween back
        // on scaled time.
        r->phase = phase;
        r->unscaled = unscaledTime;
    }
    return self();
}

template <class Self>
Self TweenControl<Self>::SetUpdate(bool unscaledTime) const {
    if (Record* r = Lookup(id_)) {
        r->unscaled = unscaledTime;
    }
    return self();
}

template <class Self>
Self TweenControl<Self>::SetTarget(const Object* target) const {
    if (Record* r = Lookup(id_)) {
        // Null here unties the tween from any object. That differs from MakeValueTween, where a
        // null target can come with hasTarget true and then counts as destroyed.
        r->hasTarget = target != nullptr;
        r->target = Ref<Object>(const_cast<Object*>(target));
    }
    return self();
}

template <class Self>
Self TweenControl<Self>::SetCallback(detail::CallbackSlot slot, TweenCallback&& cb) const {
    // Each slot holds one callback, so setting it again replaces the earlier one. With a dead
    // handle the callback is dropped unused.
    if (Record* r = Lookup(id_)) {
        switch (slot) {
            case detail::CallbackSlot::Start:
                r->onStart = std::move(cb);
                break;
            case detail::CallbackSlot::Update:
                r->onUpdate = std::move(cb);
                break;
            case detail::CallbackSlot::StepComplete:
                r->onStepComplete = std::move(cb);
                break;
            case detail::CallbackSlot::Complete:
                // A sequence callback keeps its own function in onComplete (see AddCallback), so
                // overwriting it would lose the very thing the item is there to run.
                if (r->kind == Kind::Callback) {
                    LogWarning("Tween: a sequence callback cannot be replaced");
                } else {
                    r->onComplete = std::move(cb);
                }
                break;
        }
    }
    return self();
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) const {
    if (Record* r = Lookup(id_)) {
        // A record was found, so the service exists and GetService creates nothing.
        Engine::GetService<TweenService>().Kill(*r, complete);
    }
}

template <class Self>
void TweenControl<Self>::Complete() const {
    if (Record* r = Lookup(id_)) {
        Engine::GetService<TweenService>().Complete(*r);
    }
}

template <class Self>
void TweenControl<Self>::Pause() const {
    if (Record* r = Lookup(id_)) {
        // Just a flag: a paused tween still counts as active, and IsPlaying() is what tells the
        // two apart.
        r->paused = true;
    }
}

template <class Self>
void TweenControl<Self>::Play() const {
    if (Record* r = Lookup(id_)) {
        r->paused = false;
    }
}

template <class Self>
bool TweenControl<Self>::IsActive() const {
    Record* r = Lookup(id_);
    // Finding the record is not enough, as a tween whose target was destroyed must read as
    // inactive too; the service decides.
    return r != nullptr && Engine::GetService<TweenService>().IsActive(*r);
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    Record* r = Lookup(id_);
    return r != nullptr && !r->paused && Engine::GetService<TweenService>().IsActive(*r);
}

template <class Self>
float TweenControl<Self>::Elapsed() const {
    const Record* r = Lookup(id_);
    return r != nullptr ? static_cast<float>(r->position) : 0.0f;
}

template <class Self>
float TweenControl<Self>::Duration() const {
    const Record* r = Lookup(id_);
    if (r == nullptr) {
        return 0;
    }
    // A sequence is as long as its items reach so far, so the result grows while it is being
    // built.
    const double body = r->kind == Kind::Sequence ? r->itemsEnd : static_cast<double>(r->duration);
    // Tested before the infinite case, so a zero-length tween set to loop forever reports its
    // delay, not -1.
    if (body <= 0) {
        return r->delay;
    }
    if (r->loops < 0) {
        return -1;
    }
    // The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5.
    return static_cast<float>(r->delay + body * r->loops);
}

// The member templates are defined in this source file and the header declares these
// instantiations extern, so other files link against the two made here. They must stay below the
// definitions, or members defined later would be left out.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

// ---- Sequence

namespace {
// A negative start means "no time given": the item goes to the sequence's current end or, with
// join, to the start of the item added last. If the sequence is gone, the tween is left as it was
// and runs by itself.
Sequence AddItem(const Sequence& seq, const Tween& t, double start, bool join) {
    if (Record* r = Lookup(seq.id())) {
        Engine::GetService<TweenService>().AddToSequence(*r, t.id(), start, join);
    }
    return seq;
}
}  // namespace

Sequence Sequence::Append(Tween t) const {
    return AddItem(*this, t, -1, false);
}
Sequence Sequence::Join(Tween t) const {
    return AddItem(*this, t, -1, true);
}
Sequence Sequence::Insert(float seconds, Tween t) const {
    // Clamping keeps a negative time from being taken for the append marker: Insert(-1, t) places
    // t at 0, not at the end.
    return AddItem(*this, t, Seconds(seconds), false);
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (Record* r = Lookup(id_)) {
        // A Sequence can be constructed from any TweenId, so the kind is checked before itemsEnd
        // is touched.
        LURK_EXPECT(r->kind == Kind::Sequence, "a sequence handle on a plain tween");
        if (r->started || r->position > 0) {
            LogWarning("Sequence: items must be added before it starts and before it goes into another sequence");
        } else {
            // No item is made, the end just moves: with items ending at 2, an interval of 0.5
            // makes the next Append start at 2.5. A trailing interval lengthens the sequence.
            r->itemsEnd += Seconds(seconds);
        }
    }
    return *this;
}

Sequence Sequence::AddCallback(float seconds, TweenCallback&& cb) const {
    Record* seq = Lookup(id_);
    // Leaving before Allocate means a dead sequence does not leave a stray callback record in the
    // pool.
    if (seq == nullptr) {
        return *this;
    }
    TweenService& svc = Engine::GetService<TweenService>();
    const detail::TweenId id = svc.Allocate(Kind::Callback);
    svc.At(id.index).onComplete = std::move(cb);
    // Record pointers stay valid while the pool grows (records are held by pointer).
    if (!svc.AddToSequence(*seq, id, seconds < 0 ? -1.0 : static_cast<double>(seconds), false)) {
        svc.Kill(svc.At(id.index), false);
    }
    return *this;
}

// ---- Tweens

Tween Tweens::Move(Transform& t, const Vec3& end, float duration) {
    return MakeTransformTween(Kind::Position, t, Vec4(end, 0), duration);
}
Tween Tweens::MoveX(Transform& t, float end, float duration) {
    // Mask bit i goes with component i of the end value: x is 0b001, y 0b010, z 0b100. The zeros
    // in the other components are fillers, not goals.
    return MakeTransformTween(Kind::Position, t, AxisValue(0, end), duration, 0b001);
}
Tween Tweens::MoveY(Transform& t, float end, float duration) {
    return MakeTransformTween(Kind::Position, t, AxisValue(1, end), duration, 0b010);
}
Tween Tweens::MoveZ(Transform& t, float end, float duration) {
    return MakeTransformTween(Kind::Position, t, AxisValue(2, end), duration, 0b100);
}
Tween Tweens::LocalMove(Transform& t, const Vec3& end, float duration) {
    return MakeTransformTween(Kind::LocalPosition, t, Vec4(end, 0), duration);
}
Tween Tweens::LocalMoveX(Transform& t, float end, float duration) {
    return MakeTransformTween(Kind::LocalPosition, t, AxisValue(0, end), duration, 0b001);
}
Tween Tweens::LocalMoveY(Transform& t, float end, float duration) {
    return MakeTransformTween(Kind::LocalPosition, t, AxisValue(1, end), duration, 0b010);
}
Tween Tweens::LocalMoveZ(Transform& t, float end, float duration) {
    return MakeTransformTween(Kind::LocalPosition, t, AxisValue(2, end), duration, 0b100);
}

Tween Tweens::Rotate(Transform& t, const Vec3& endDegrees, float duration, RotateMode mode) {
    Tween tw = MakeTransformTween(Kind::Rotation, t, Vec4(endDegrees, 0), duration);
    // The id was made just above, so its index is used without a lookup. Setting the mode now is
    // early enough, as the tween has not had an update yet.
    Engine::GetService<TweenService>().At(tw.id().index).rotateMode = mode;
    return tw;
}
Tween Tweens::LocalRotate(Transform& t, const Vec3& endDegrees, float duration, RotateMode mode) {
    Tween tw = MakeTransformTween(Kind::LocalRotation, t, Vec4(endDegrees, 0), duration);
    Engine::GetService<TweenService>().At(tw.id().index).rotateMode = mode;
    return tw;
}

Tween Tweens::Scale(Transform& t, const Vec3& end, float duration) {
    return MakeTransformTween(Kind::Scale, t, Vec4(end, 0), duration);
}
Tween Tweens::Scale(Transform& t, float end, float duration) {
    return MakeTransformTween(Kind::Scale, t, Vec4(end, end, end, 0), duration);
}

Tween Tweens::Path(Transform& t, std::span<const Vec3> waypoints, float duration, PathType type,
                   PathMode mode, int resolution) {
    // The goal lies in the waypoints, so the end value stays zero.
    Tween tw = MakeTransformTween(Kind::Path, t, Vec4{0}, duration);
    Record& r = Engine::GetService<TweenService>().At(tw.id().index);
    // Copied because the span may view an initializer list that is gone once the calling
    // expression ends.
    r.waypoints.assign(waypoints.begin(), waypoints.end());
    r.pathType = type;
    r.pathMode = mode;
    r.pathResolution = std::max(1, resolution);
    return tw;
}

// The untemplated half of Tweens::To: the lambdas built in the header convert to and from Vec4, so
// one record layout serves every value type. The getter is stored, not called, here.
Tween detail::MakeValueTween(const Object* target, bool hasTarget, ValueGetter get, ValueSetter set,
                             const Vec4& end, float duration) {
    TweenService& svc = Engine::GetService<TweenService>();
    const TweenId id = svc.Allocate(Kind::Value);
    Record& r = svc.At(id.index);
    // A target asked for but absent (an empty handle) reads as destroyed: the tween ends at its first update.
    r.hasTarget = hasTarget;
    r.target = Ref<Object>(const_cast<Object*>(target));
    r.get = std::move(get);
    r.set = std::move(set);
    r.end = end;
    r.duration = Seconds(duration);
    return Tween(id);
}

Sequence Tweens::NewSequence() {
    return Sequence(Engine::GetService<TweenService>().Allocate(Kind::Sequence));
}

int Tweens::Kill(const Object& target, bool complete) {
    TweenService* s = Engine::FindService<TweenService>();
    // Without a service there are no tweens, so the answer is 0 and none is created just to be
    // asked. The calls below do likewise.
    return s != nullptr ? s->KillTarget(target, complete) : 0;
}

void Tweens::KillAll(bool complete) {
    if (TweenService* s = Engine::FindService<TweenService>()) {
        s->KillAll(complete);
    }
}

bool Tweens::IsTweening(const Object& target) {
    TweenService* s = Engine::FindService<TweenService>();
    return s != nullptr && s->IsTweening(target);
}

int Tweens::ActiveCount() {
    TweenService* s = Engine::FindService<TweenService>();
    return s != nullptr ? s->ActiveCount() : 0;
}

}  // namespace engine
