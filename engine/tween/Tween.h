#pragma once
// Tweens: a property of a scene object moved from where it is to an end value over a duration, by an ease;
// and sequences of them. The usual form:
//
//   Tweens::Move(transform(), end, 0.25f).SetEase(Ease::OutBack).SetUpdate(UpdatePhase::Late, true)
//       .OnComplete([this] { Arrived(); });
//
// Rules every tween follows:
// - It reads its start value from the property at its first update (after its delay), not when made.
// - Each update of its phase it writes start + (end - start) * ease(elapsed / duration): an absolute value,
//   so of several tweens on one property the one made last wins each frame (a late-phase one over normal
//   ones). In the update where elapsed reaches the duration it writes the end value exactly and completes.
// - Its clock starts when it is made: a tween made during a frame takes no time from that frame.
// - A tween whose target (the scene object or component it belongs to) is destroyed stops without touching
//   the property again and fires nothing.
// - A completed or killed tween is gone: its handle reads as inactive and every call on it does nothing.
//
// Handles are small values (copy them freely). Callbacks are stored once, when set; small ones (a few
// pointers or handles) live inside the pooled tween, so making tweens allocates nothing once warmed up.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/InlineFunction.h"
#include "engine/tween/TweenPath.h"

namespace engine {

// When in the frame a tween updates: Normal after the components' Update (and the frame's routines), Late
// after LateUpdate.
enum class UpdatePhase : std::uint8_t { Normal, Late };

// How loops repeat: Restart jumps back to the start value; Yoyo runs forward, then back, then forward...
enum class LoopType : std::uint8_t { Restart, Yoyo };

// Euler rotation tweens. Shortest: each axis turns the short way, the change wrapped into (-180, 180], so a
// target of 360 degrees does not move. Beyond360: the change is end - start as given, so (0, 0, 360) from
// (0, 0, 0) is one full turn.
enum class RotateMode : std::uint8_t { Shortest, Beyond360 };

// Path tweens. TopDown2D keeps the z of the start position (icons flying in the plane of a canvas).
enum class PathMode : std::uint8_t { Full3D, TopDown2D };

// Callbacks take no arguments and return nothing.
using TweenCallback = InlineFunction<void()>;

// Values a getter/setter tween can move: float, Vec2, Vec3, Vec4 and Color (component-wise).
template <class T>
inline constexpr bool kTweenableValue =
    std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
    std::is_same_v<T, Vec4> || std::is_same_v<T, Color>;

class Tween;
class Sequence;

namespace detail {
// Values travel inside tweens as four floats.
inline Vec4 ToTweenValue(float v) {
    return {v, 0, 0, 0};
}
inline Vec4 ToTweenValue(const Vec2& v) {
    return {v.x, v.y, 0, 0};
}
inline Vec4 ToTweenValue(const Vec3& v) {
    return {v.x, v.y, v.z, 0};
}
inline Vec4 ToTweenValue(const Vec4& v) {
    return v;
}
inline Vec4 ToTweenValue(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
template <class T>
T FromTweenValue(const Vec4& v) {
    if constexpr (std::is_same_v<T, float>) {
        return v.x;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return {v.x, v.y};
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return {v.x, v.y, v.z};
    } else if constexpr (std::is_same_v<T, Color>) {
        return {v.x, v.y, v.z, v.w};
    } else {
        return v;
    }
}
using ValueGetter = InlineFunction<Vec4()>;
using ValueSetter = InlineFunction<void(const Vec4&)>;

// Which callback a handle sets.
enum class CallbackSlot : std::uint8_t { Start, Update, StepComplete, Complete };

// Identifies one tween in the pool: the slot and the serial it was made with (serials never repeat in a
// process, so a handle kept across Engine::Reset reads as inactive too).
struct TweenId {
    std::uint32_t index = 0;
    std::uint32_t serial = 0;
};

// Makes a getter/setter tween (see Tweens::To).
Tween MakeValueTween(const Object* target, bool hasTarget, ValueGetter get, ValueSetter set, const Vec4& end,
                     float duration);
}  // namespace detail

// Settings and control shared by tweens and sequences. Every setter returns the handle, for chaining.
template <class Self>
class TweenControl {
  public:
    // The ease (OutQuad unless set) and its shape settings. Ignored by sequences, whose timeline is linear
    // (each tween in it has its own ease).
    Self SetEase(Ease ease, const EaseParams& params = {}) const;
    // The ease by name ("OutBack", "Flash"); an unknown name is logged and the ease stays as it was.
    Self SetEase(std::string_view name) const;
    // Seconds (of the tween's own time) before it starts; it reads its start value when the delay is over.
    Self SetDelay(float seconds) const;
    // Plays `count` times (-1: forever; 0 counts as 1). A zero-length tween plays once.
    Self SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The phase it updates in and whether it runs on real time (on while the time scale is 0).
    Self SetUpdate(UpdatePhase phase, bool unscaledTime = false) const;
    // Real time or game time, the phase unchanged.
    Self SetUpdate(bool unscaledTime) const;
    // The object whose destruction stops it. Transform tweens target their scene object, getter/setter
    // tweens the object given to Tweens::To; a sequence takes the target of the first tween added to it.
    Self SetTarget(const Object* target) const;

    // When it first starts (after its delay, before its first value is written). Inside a sequence: each
    // time the sequence's playhead reaches it.
    template <class F>
    Self OnStart(F&& f) const {
        return SetCallback(detail::CallbackSlot::Start, TweenCallback(std::forward<F>(f)));
    }
    // After every update that wrote a value.
    template <class F>
    Self OnUpdate(F&& f) const {
        return SetCallback(detail::CallbackSlot::Update, TweenCallback(std::forward<F>(f)));
    }
    // At the end of each loop (also the last).
    template <class F>
    Self OnStepComplete(F&& f) const {
        return SetCallback(detail::CallbackSlot::StepComplete, TweenCallback(std::forward<F>(f)));
    }
    // Once, after the end value of the last loop has been written.
    template <class F>
    Self OnComplete(F&& f) const {
        return SetCallback(detail::CallbackSlot::Complete, TweenCallback(std::forward<F>(f)));
    }

    // Stops it. With complete, it first jumps to its end (end values written, callbacks fired) as
    // Complete() does. A tween inside a sequence is skipped by the sequence from then on.
    void Kill(bool complete = false) const;
    // Jumps to the end: end values written, remaining callbacks fired, then gone. A tween that loops forever
    // ends with the loop it is in.
    void Complete() const;
    // Holds it where it is / lets it run on.
    void Pause() const;
    void Play() const;

    // Still there: not completed, not killed, target not destroyed (a tween in a sequence: as long as the
    // sequence is).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Seconds of its own time since it was made (delay included).
    float Elapsed() const;
    // Delay plus duration times loops, in seconds; -1 for infinite loops.
    float Duration() const;

    detail::TweenId id() const { return id_; }

  protected:
    TweenControl() = default;
    explicit TweenControl(detail::TweenId id) : id_(id) {}
    Self SetCallback(detail::CallbackSlot slot, TweenCallback&& cb) const;
    Self self() const { return Self(id_); }

    detail::TweenId id_;
};

// A handle to one tween (or a sequence seen as a tween). The empty handle is inactive.
class Tween : public TweenControl<Tween> {
  public:
    Tween() = default;
    explicit Tween(detail::TweenId id) : TweenControl(id) {}
};

// A timeline of tweens and callbacks. Build it in the frame it is made: items added after it has started
// are refused. Its own duration is where its last item ends.
class Sequence : public TweenControl<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(detail::TweenId id) : TweenControl(id) {}
    // Seen as a plain tween (to put a sequence inside another).
    operator Tween() const { return Tween(id_); }  // NOLINT: a sequence is a tween

    // At the sequence's current end.
    Sequence Append(Tween t) const;
    // At the start time of the item added last (together with it).
    Sequence Join(Tween t) const;
    // At `seconds` from the sequence's start.
    Sequence Insert(float seconds, Tween t) const;
    // Moves the current end on by `seconds`.
    Sequence AppendInterval(float seconds) const;
    // A callback as a zero-length item at the current end / at `seconds`.
    template <class F>
    Sequence AppendCallback(F&& f) const {
        return AddCallback(-1, TweenCallback(std::forward<F>(f)));
    }
    template <class F>
    Sequence InsertCallback(float seconds, F&& f) const {
        return AddCallback(seconds < 0 ? 0 : seconds, TweenCallback(std::forward<F>(f)));
    }

  private:
    Sequence AddCallback(float seconds, TweenCallback&& cb) const;
};

// Makes tweens. All durations are in seconds (of scaled game time unless SetUpdate says otherwise); positions
// in world units, angles in degrees.
class Tweens {
  public:
    // World position, all axes or one.
    static Tween Move(Transform& t, const Vec3& end, float duration);
    static Tween MoveX(Transform& t, float end, float duration);
    static Tween MoveY(Transform& t, float end, float duration);
    static Tween MoveZ(Transform& t, float end, float duration);
    // Position relative to the parent, all axes or one.
    static Tween LocalMove(Transform& t, const Vec3& end, float duration);
    static Tween LocalMoveX(Transform& t, float end, float duration);
    static Tween LocalMoveY(Transform& t, float end, float duration);
    static Tween LocalMoveZ(Transform& t, float end, float duration);
    // World / local rotation to Euler angles.
    static Tween Rotate(Transform& t, const Vec3& endDegrees, float duration,
                        RotateMode mode = RotateMode::Shortest);
    static Tween LocalRotate(Transform& t, const Vec3& endDegrees, float duration,
                             RotateMode mode = RotateMode::Shortest);
    // Local scale, per axis or uniform.
    static Tween Scale(Transform& t, const Vec3& end, float duration);
    static Tween Scale(Transform& t, float end, float duration);
    // World position along waypoints at constant speed. The object's position is put in front of the
    // waypoints when it differs from the first. `resolution`: samples per point of a Catmull-Rom length
    // table (at least 1).
    static Tween Path(Transform& t, std::span<const Vec3> waypoints, float duration,
                      PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                      int resolution = TweenPath::kDefaultResolution);
    static Tween Path(Transform& t, std::initializer_list<Vec3> waypoints, float duration,
                      PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                      int resolution = TweenPath::kDefaultResolution) {
        return Path(t, std::span<const Vec3>(waypoints.begin(), waypoints.size()), duration, type, mode,
                    resolution);
    }

    // Any value by getter and setter: float, Vec2, Vec3, Vec4 or Color (material colours, group alpha, image
    // fill...). The target is the component or object the property belongs to: once it is destroyed the
    // tween stops without calling the setter again.
    //   Tweens::To(Ref<Component>(group), [group] { return group->alpha(); },
    //              [group](float a) { group->SetAlpha(a); }, 1.0f, 0.2f);
    template <class Get, class Set>
    static Tween To(Ref<Component> target, Get get, Set set,
                    const std::decay_t<std::invoke_result_t<Get&>>& end, float duration) {
        return MakeTo(target.Get(), true, std::move(get), std::move(set), end, duration);
    }
    template <class Get, class Set>
    static Tween To(Ref<GameObject> target, Get get, Set set,
                    const std::decay_t<std::invoke_result_t<Get&>>& end, float duration) {
        return MakeTo(target.Get(), true, std::move(get), std::move(set), end, duration);
    }
    // Without a target: for values that outlive every scene object (the caller must keep them alive).
    template <class Get, class Set>
    static Tween To(Get get, Set set, const std::decay_t<std::invoke_result_t<Get&>>& end, float duration) {
        return MakeTo(nullptr, false, std::move(get), std::move(set), end, duration);
    }

    // An empty sequence.
    static Sequence NewSequence();

    // Stops every tween whose target is `target` (with complete: jumping to their ends first). Returns how
    // many.
    static int Kill(const Object& target, bool complete = false);
    // The tweens of a transform target its scene object.
    static int Kill(const Transform& target, bool complete = false) {
        return Kill(target.gameObject(), complete);
    }
    static void KillAll(bool complete = false);
    // Whether any active tween targets it.
    static bool IsTweening(const Object& target);
    // Active tweens and sequences that are not inside a sequence.
    static int ActiveCount();

  private:
    template <class Get, class Set, class T>
    static Tween MakeTo(const Object* target, bool hasTarget, Get get, Set set, const T& end,
                        float duration) {
        static_assert(kTweenableValue<T>, "tweens move float, Vec2, Vec3, Vec4 or Color values");
        static_assert(std::is_invocable_v<Set&, const T&>, "the setter takes the getter's value type");
        return detail::MakeValueTween(
            target, hasTarget,
            detail::ValueGetter([g = std::move(get)]() mutable { return detail::ToTweenValue(g()); }),
            detail::ValueSetter(
                [s = std::move(set)](const Vec4& v) mutable { s(detail::FromTweenValue<T>(v)); }),
            detail::ToTweenValue(end), duration);
    }
};

extern template class TweenControl<Tween>;
extern template class TweenControl<Sequence>;

}  // namespace engine
