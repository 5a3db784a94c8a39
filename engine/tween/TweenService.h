#pragma once
// The pool that runs every tween, hooked into the frame: normal-phase tweens after the frame's updates and
// routines (OnPostUpdate), late-phase ones after LateUpdate (OnPostLateUpdate). Within a phase tweens update
// in the order they were made. Game code uses Tweens and the handles in Tween.h; this is the machinery
// behind them, public for tests and benchmarks.
//
// Tweens live in pooled records that are reused (with their buffers) once a tween completes or is killed.
// Engine::Reset destroys the service and every tween with it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Contract.h"
#include "engine/runtime/Service.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenService final : public Service {
  public:
    TweenService();
    ~TweenService() override;

    void OnPostUpdate() override;
    void OnPostLateUpdate() override;

    // Records in the pool, in use or free (for tests of reuse and benchmarks).
    std::size_t PoolSize() const { return records_.size(); }

    // ---- Used by the handles and Tweens (not by game code).
    enum class Kind : std::uint8_t {
        Value,
        Position,
        LocalPosition,
        Rotation,
        LocalRotation,
        Scale,
        Path,
        Sequence,
        Callback
    };
    static constexpr std::uint8_t kAllAxes = 0b111;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct Item {
        detail::TweenId child;
        double start = 0;  // seconds from the sequence's start
    };

    struct Record {
        std::uint32_t index = 0;
        std::uint32_t serial = 0;
        bool inUse = false;

        Kind kind = Kind::Value;
        std::uint8_t axes = kAllAxes;
        RotateMode rotateMode = RotateMode::Shortest;
        PathType pathType = PathType::Linear;
        PathMode pathMode = PathMode::Full3D;
        int pathResolution = TweenPath::kDefaultResolution;

        bool hasTarget = false;
        Ref<Object> target;

        Vec4 start{0};
        Vec4 end{0};
        Vec4 change{0};
        float duration = 0;
        float delay = 0;
        int loops = 1;  // -1: forever
        LoopType loopType = LoopType::Restart;
        Ease ease = kDefaultEase;
        EaseParams easeParams;
        UpdatePhase phase = UpdatePhase::Normal;
        bool unscaled = false;

        // Progress.
        double position = 0;  // seconds of own time, delay included
        int createdFrame = 0;
        int completedLoops = 0;
        bool captured = false;  // start value read
        bool started = false;   // playhead past the delay (reset when a sequence rewinds it)
        bool completed = false;
        bool killed = false;
        bool paused = false;
        std::uint32_t parent = kNone;  // the sequence holding it

        detail::ValueGetter get;
        detail::ValueSetter set;
        TweenCallback onStart;
        TweenCallback onUpdate;
        TweenCallback onStepComplete;
        TweenCallback onComplete;

        // Paths: the waypoints as given, and the curve built from them at the start.
        std::vector<Vec3> waypoints;
        TweenPath path;
        Vec3 pathStart{0};

        // Sequences: items in start order, the end of the timeline, the start of the last item added and
        // where the items were last brought to.
        std::vector<Item> items;
        double itemsEnd = 0;
        double lastItemStart = 0;
        double itemsTime = 0;
    };

    // A fresh record (from the free list when possible) with default settings.
    detail::TweenId Allocate(Kind kind);
    // The record behind a handle, or nullptr when the tween is gone.
    Record* Find(detail::TweenId id);
    Record& At(std::uint32_t index) {
        LURK_EXPECT(index < records_.size(), "tween record index out of range");
        return *records_[index];
    }

    // Not completed, not killed, target alive; inside a sequence, as long as the sequence is.
    bool IsActive(const Record& r);

    // Handle operations.
    void Kill(Record& r, bool complete);
    void Complete(Record& r);
    bool AddToSequence(Record& seq, detail::TweenId child, double start, bool join);
    int KillTarget(const Object& target, bool complete);
    void KillAll(bool complete);
    bool IsTweening(const Object& target);
    int ActiveCount();

  private:
    void RunPhase(UpdatePhase phase);
    // Brings a tween to `position` seconds of its own time; callbacks only when fire (moving forward).
    void Seek(Record& r, double position, bool fire);
    struct Playhead;
    static Playhead PlayheadAt(const Record& r, double position, double total);
    bool Enter(Record& r, double position, double total, bool fire);
    void Rewind(Record& r);
    void Finish(Record& r, bool fire);
    bool FinishPassedLoops(Record& r, const Playhead& p, bool fire);
    bool Show(Record& r, const Playhead& p, bool fire);
    void SeekItems(Record& r, double time, bool fire);
    void Capture(Record& r);
    void Apply(Record& r, float t, bool atEnd);
    bool TargetGone(const Record& r) const;
    // Marks a tween and everything inside it as killed (released when no update is running).
    void MarkKilled(Record& r);
    void Release(std::uint32_t index);
    void Fire(Record& r, TweenCallback& cb);
    void BeginWork() { ++working_; }
    void EndWork();

    std::vector<std::unique_ptr<Record>> records_;
    std::vector<std::uint32_t> free_;
    // Tweens that are not inside a sequence, in the order they were made.
    std::vector<detail::TweenId> active_;
    // Killed or completed tweens waiting for the running update to end before their records are reused.
    std::vector<detail::TweenId> pendingRelease_;
    int working_ = 0;
    bool activeDirty_ = false;  // something left the active list since it was last compacted
};

}  // namespace engine
