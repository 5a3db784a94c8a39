#include "engine/tween/TweenService.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {

// Frame times are floats summed in doubles: 0.1f three times falls short of 0.3f by a few millionths of a
// second. A tween counts as at its end within this margin, so it never runs one frame past its end time.
constexpr double kEpsilon = 1e-5;

// Serials are process-wide, so handles from before an Engine::Reset never match a new record.
std::uint32_t g_nextSerial = 1;

std::uint32_t NextSerial() {
    if (g_nextSerial == 0) {
        g_nextSerial = 1;
    }
    return g_nextSerial++;
}

float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}

// Seconds from a tween's start (delay included) to its end; infinity for endless loops.
double TotalLength(const TweenService::Record& r) {
    const double body = r.kind == TweenService::Kind::Sequence ? r.itemsEnd : static_cast<double>(r.duration);
    if (body <= kEpsilon) {
        return r.delay;
    }
    if (r.loops < 0) {
        return std::numeric_limits<double>::infinity();
    }
    return r.delay + body * r.loops;
}

GameObject& TargetObject(const TweenService::Record& r) {
    return *static_cast<GameObject*>(r.target.Get());
}

}  // namespace

TweenService::TweenService() = default;
TweenService::~TweenService() = default;

void TweenService::OnPostUpdate() {
    RunPhase(UpdatePhase::Normal);
}
void TweenService::OnPostLateUpdate() {
    RunPhase(UpdatePhase::Late);
}

detail::TweenId TweenService::Allocate(Kind kind) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.push_back(std::make_unique<Record>());
        // The lists that hold a record at most once grow with the pool, not later when its records come back.
        free_.reserve(records_.capacity());
        pendingRelease_.reserve(records_.capacity());
    }
    Record& r = *records_[index];
    // Back to defaults, keeping the buffers (waypoints, path tables, sequence items) for reuse.
    r.index = index;
    r.serial = NextSerial();
    r.inUse = true;
    r.kind = kind;
    r.axes = kAllAxes;
    r.rotateMode = RotateMode::Shortest;
    r.pathType = PathType::Linear;
    r.pathMode = PathMode::Full3D;
    r.pathResolution = TweenPath::kDefaultResolution;
    r.hasTarget = false;
    r.target.Reset();
    r.start = r.end = r.change = Vec4{0};
    r.duration = 0;
    r.delay = 0;
    r.loops = 1;
    r.loopType = LoopType::Restart;
    r.ease = kDefaultEase;
    r.easeParams = {};
    r.phase = UpdatePhase::Normal;
    r.unscaled = false;
    r.position = 0;
    r.createdFrame = Time::frameCount();
    r.completedLoops = 0;
    r.captured = r.started = r.completed = r.killed = r.paused = false;
    r.parent = kNone;
    r.waypoints.clear();
    r.pathStart = Vec3{0};
    r.items.clear();
    r.itemsEnd = r.lastItemStart = r.itemsTime = 0;
    active_.push_back({index, r.serial});
    return {index, r.serial};
}

TweenService::Record* TweenService::Find(detail::TweenId id) {
    if (id.serial == 0 || id.index >= records_.size()) {
        return nullptr;
    }
    Record& r = *records_[id.index];
    return (r.inUse && r.serial == id.serial) ? &r : nullptr;
}

bool TweenService::TargetGone(const Record& r) const {
    return r.hasTarget && r.target.Get() == nullptr;
}

bool TweenService::IsActive(const Record& r) {
    if (r.killed || TargetGone(r)) {
        return false;
    }
    if (r.parent == kNone) {
        return !r.completed;
    }
    const Record& seq = *records_[r.parent];
    return seq.inUse && IsActive(seq);
}

void TweenService::RunPhase(UpdatePhase phase) {
    BeginWork();
    const int frame = Time::frameCount();
    // Tweens made during this pass wait for the next one (their clock starts now anyway).
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Record* r = Find(active_[i]);
        if (r == nullptr || r->killed || r->completed || r->parent != kNone || r->phase != phase ||
            r->paused) {
            continue;
        }
        if (TargetGone(*r)) {
            MarkKilled(*r);
            continue;
        }
        // Made during this frame: its clock starts now, so this frame's time is not its own.
        double dt = 0;
        if (r->createdFrame != frame) {
            dt = r->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        }
        Seek(*r, r->position + dt, true);
    }
    EndWork();
    if (!activeDirty_) {
        return;
    }
    activeDirty_ = false;
    // Drop the entries of tweens that are gone or went into a sequence; order is kept.
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [this](detail::TweenId id) {
                                     const Record* r = Find(id);
                                     return r == nullptr || r->killed || r->completed || r->parent != kNone;
                                 }),
                  active_.end());
}

void TweenService::Fire(Record& r, TweenCallback& cb) {
    if (cb && !r.killed) {
        cb();
    }
}

// Where a playhead stands inside a tween's loops: which loop, how far into it, and whether it is at the end.
struct TweenService::Playhead {
    bool done = false;
    int loopIndex = 0;
    int loops = 1;
    double time = 0;    // seconds into the loop (the loop's length when done)
    double length = 0;  // one loop: the duration of a value, the timeline of a sequence
};

TweenService::Playhead TweenService::PlayheadAt(const Record& r, double position, double total) {
    Playhead p;
    p.length = r.kind == Kind::Sequence ? r.itemsEnd : static_cast<double>(r.duration);
    p.loops = r.loops;
    p.time = p.length;
    if (p.length <= kEpsilon) {
        // Nothing to play: done the moment it starts, as one loop.
        p.done = true;
        p.loops = 1;
        return p;
    }
    const double local = position - r.delay;
    p.done = local + kEpsilon >= total - r.delay;
    if (p.done) {
        p.loopIndex = p.loops - 1;
        return p;
    }
    const double cycles = std::floor(std::max(0.0, local) / p.length);
    p.loopIndex = static_cast<int>(std::min(cycles, 1e9));
    p.time = local - cycles * p.length;
    return p;
}

void TweenService::Rewind(Record& r) {
    if (r.kind == Kind::Sequence) {
        SeekItems(r, -1, false);
    } else if (r.captured && r.kind != Kind::Callback && !TargetGone(r)) {
        Apply(r, 0, false);
    }
    r.started = r.completed = false;
    r.completedLoops = 0;
}

// A sequence plays out every loop the playhead left since the last update (its items reach their ends and
// start again from the top); a value has nothing to show in between.
bool TweenService::FinishPassedLoops(Record& r, const Playhead& p, bool fire) {
    const bool yoyo = r.loopType == LoopType::Yoyo;
    while (r.completedLoops < p.loopIndex) {
        const bool back = yoyo && r.completedLoops % 2 == 1;
        SeekItems(r, back ? -1 : p.length, fire && !back);
        if (r.killed) {
            return false;
        }
        ++r.completedLoops;
        if (fire) {
            Fire(r, r.onStepComplete);
            if (r.killed) {
                return false;
            }
        }
        if (!yoyo || back) {
            SeekItems(r, -1, false);
        }
    }
    return true;
}

// Shows the playhead: a value writes its eased point, a sequence brings its items there.
bool TweenService::Show(Record& r, const Playhead& p, bool fire) {
    const bool back = r.loopType == LoopType::Yoyo && p.loopIndex % 2 == 1;
    if (r.kind == Kind::Sequence) {
        SeekItems(r, back ? p.length - p.time : p.time, fire && !back);
        if (r.killed) {
            return false;
        }
    } else if (r.kind != Kind::Callback) {
        const float t = p.done ? 1.0f : static_cast<float>(p.time / p.length);
        Apply(r, back ? 1 - t : t, p.done);
    } else {
        return true;  // a callback has no update of its own
    }
    if (fire) {
        Fire(r, r.onUpdate);
    }
    return !r.killed;
}

// Up to the playhead's loops: the position taken, a rewind before the start, a gone target, an end already
// written, the start value read and the start announced. False when there is nothing more to do.
bool TweenService::Enter(Record& r, double position, double total, bool fire) {
    r.position = position;
    if (position + kEpsilon < r.delay) {
        // Before its start (a sequence rewinding it): back to the start, ready to start again.
        if (r.started || r.completed) {
            Rewind(r);
        }
        return false;
    }
    if (TargetGone(r)) {
        MarkKilled(r);
        return false;
    }
    if (r.completed) {
        if (position + kEpsilon >= total) {
            return false;  // already written its end; writing it again would fight later tweens
        }
        r.completed = false;
    }
    if (!r.captured) {
        Capture(r);
        r.captured = true;
    }
    if (!r.started) {
        r.started = true;
        if (fire) {
            Fire(r, r.onStart);
            if (r.killed) {
                return false;
            }
        }
    }
    return true;
}

void TweenService::Finish(Record& r, bool fire) {
    r.completed = true;
    if (fire) {
        Fire(r, r.onComplete);
    }
    if (r.parent == kNone) {
        pendingRelease_.push_back({r.index, r.serial});
        activeDirty_ = true;
    }
}

void TweenService::Seek(Record& r, double position, bool fire) {
    const double total = TotalLength(r);
    if (!Enter(r, position, total, fire)) {
        return;
    }
    const Playhead p = PlayheadAt(r, position, total);
    const int passed = p.done ? p.loops : p.loopIndex;
    if (passed < r.completedLoops) {
        r.completedLoops = passed;  // moved back (inside a sequence that is itself going back)
    }
    if (r.kind == Kind::Sequence && !FinishPassedLoops(r, p, fire)) {
        return;
    }
    if (!Show(r, p, fire)) {
        return;
    }
    while (r.completedLoops < passed) {
        ++r.completedLoops;
        if (fire) {
            Fire(r, r.onStepComplete);
            if (r.killed) {
                return;
            }
        }
    }
    if (p.done) {
        Finish(r, fire);
    }
}

void TweenService::SeekItems(Record& r, double time, bool fire) {
    const bool forward = time >= r.itemsTime;
    r.itemsTime = time;
    const std::size_t n = r.items.size();
    if (forward) {
        // In start order: an item that starts when an earlier one has ended reads that one's end value.
        for (std::size_t i = 0; i < n; ++i) {
            const Item item = r.items[i];
            Record* c = Find(item.child);
            if (c == nullptr || c->killed) {
                continue;
            }
            const double at = time - item.start;
            if (at + kEpsilon < 0 && !c->started && !c->completed) {
                continue;
            }
            Seek(*c, at, fire);
            if (r.killed) {
                return;
            }
        }
        return;
    }
    // Going back: the latest items first, so the earliest one's start value is what remains.
    for (std::size_t i = n; i-- > 0;) {
        const Item item = r.items[i];
        Record* c = Find(item.child);
        if (c == nullptr || c->killed || !c->captured) {
            continue;
        }
        Seek(*c, time - item.start, false);
    }
}

void TweenService::Capture(Record& r) {
    switch (r.kind) {
        case Kind::Value:
            r.start = r.get ? r.get() : Vec4{0};
            break;
        case Kind::Position:
            r.start = Vec4(TargetObject(r).transform().position(), 0);
            break;
        case Kind::LocalPosition:
            r.start = Vec4(TargetObject(r).transform().localPosition(), 0);
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            Transform& t = TargetObject(r).transform();
            r.start = Vec4(r.kind == Kind::Rotation ? t.eulerAngles() : t.localEulerAngles(), 0);
            for (int i = 0; i < 3; ++i) {
                const float d = r.end[i] - r.start[i];
                r.change[i] = r.rotateMode == RotateMode::Shortest ? WrapDegrees(d) : d;
            }
            r.change.w = 0;
            return;
        }
        case Kind::Scale:
            r.start = Vec4(TargetObject(r).transform().localScale(), 0);
            break;
        case Kind::Path: {
            const Vec3 here = TargetObject(r).transform().position();
            r.pathStart = here;
            if (r.waypoints.empty() || glm::length(r.waypoints.front() - here) > 1e-4f) {
                r.waypoints.insert(r.waypoints.begin(), here);
            }
            if (r.pathMode == PathMode::TopDown2D) {
                for (Vec3& p : r.waypoints) {
                    p.z = here.z;
                }
            }
            r.path.Build(r.waypoints, r.pathType, r.pathResolution);
            return;
        }
        case Kind::Sequence:
        case Kind::Callback:
            return;
    }
    r.change = r.end - r.start;
}

void TweenService::Apply(Record& r, float t, bool atEnd) {
    const float e = EaseValue(r.ease, t, r.easeParams);
    if (r.kind == Kind::Path) {
        Vec3 p = r.path.PointAtLength(e);
        if (r.pathMode == PathMode::TopDown2D) {
            p.z = r.pathStart.z;
        }
        TargetObject(r).transform().SetPosition(p);
        return;
    }
    Vec4 v = r.start + r.change * e;
    if (atEnd) {
        // Exactly the end (or, for the eases that come back, exactly the start): no rounding left over.
        if (std::fabs(e - 1) < 1e-4f) {
            v = r.end;
        } else if (std::fabs(e) < 1e-4f) {
            v = r.start;
        }
    }
    switch (r.kind) {
        case Kind::Value:
            if (r.set) {
                r.set(v);
            }
            return;
        case Kind::Position:
        case Kind::LocalPosition: {
            Transform& tr = TargetObject(r).transform();
            const bool world = r.kind == Kind::Position;
            Vec3 p(v);
            if (r.axes != kAllAxes) {
                p = world ? tr.position() : tr.localPosition();
                for (int i = 0; i < 3; ++i) {
                    if ((r.axes >> i) & 1u) {
                        p[i] = v[i];
                    }
                }
            }
            if (world) {
                tr.SetPosition(p);
            } else {
                tr.SetLocalPosition(p);
            }
            return;
        }
        case Kind::Rotation:
            TargetObject(r).transform().SetEulerAngles(Vec3(v));
            return;
        case Kind::LocalRotation:
            TargetObject(r).transform().SetLocalEulerAngles(Vec3(v));
            return;
        case Kind::Scale: {
            Transform& tr = TargetObject(r).transform();
            Vec3 s = tr.localScale();
            for (int i = 0; i < 3; ++i) {
                if ((r.axes >> i) & 1u) {
                    s[i] = v[i];
                }
            }
            tr.SetLocalScale(s);
            return;
        }
        case Kind::Path:
        case Kind::Sequence:
        case Kind::Callback:
            return;
    }
}

bool TweenService::AddToSequence(Record& seq, detail::TweenId childId, double start, bool join) {
    if (seq.kind != Kind::Sequence) {
        LogWarning("Tween: items go into sequences only");
        return false;
    }
    if (seq.started || seq.position > 0 || seq.parent != kNone) {
        LogWarning("Sequence: items must be added before it starts and before it goes into another sequence");
        return false;
    }
    Record* c = Find(childId);
    if (c == nullptr || c->killed || c->completed) {
        LogWarning("Sequence: the tween to add is no longer active");
        return false;
    }
    if (c == &seq || c->parent != kNone) {
        LogWarning("Sequence: a tween can be in one sequence only");
        return false;
    }
    if (c->started || c->position > 0) {
        LogWarning("Sequence: the tween to add has already started");
        return false;
    }
    if (c->loops < 0) {
        LogWarning("Sequence: a tween that loops forever cannot go into a sequence");
        return false;
    }
    c->parent = seq.index;
    activeDirty_ = true;
    const double at = join ? seq.lastItemStart : (start >= 0 ? start : seq.itemsEnd);
    const auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                                      [](double s, const Item& item) { return s < item.start; });
    seq.items.insert(pos, Item{childId, at});
    seq.lastItemStart = at;
    seq.itemsEnd = std::max(seq.itemsEnd, at + TotalLength(*c));
    if (!seq.hasTarget && c->hasTarget) {
        seq.hasTarget = true;
        seq.target = c->target;
    }
    return true;
}

void TweenService::MarkKilled(Record& r) {
    if (r.killed) {
        return;
    }
    r.killed = true;
    activeDirty_ = true;
    if (r.kind == Kind::Sequence) {
        for (const Item& item : r.items) {
            if (Record* c = Find(item.child)) {
                MarkKilled(*c);
            }
        }
    }
    pendingRelease_.push_back({r.index, r.serial});
    if (working_ == 0) {
        BeginWork();
        EndWork();
    }
}

void TweenService::Kill(Record& r, bool complete) {
    if (complete) {
        Complete(r);
    }
    if (Record* again = Find({r.index, r.serial})) {
        MarkKilled(*again);
    }
}

void TweenService::Complete(Record& r) {
    if (r.killed) {
        return;
    }
    BeginWork();
    if (r.loops < 0) {
        r.loops = r.completedLoops + 1;  // an endless tween ends with the loop it is in
    }
    const bool nested = r.parent != kNone;
    Seek(r, TotalLength(r), true);
    if (nested) {
        MarkKilled(r);  // its sequence must not run it again
    }
    EndWork();
}

int TweenService::KillTarget(const Object& target, bool complete) {
    BeginWork();
    int count = 0;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        Record& r = *records_[i];
        if (!r.inUse || r.killed || !r.hasTarget || r.target.Get() != &target) {
            continue;
        }
        if (r.completed && r.parent == kNone) {
            continue;
        }
        ++count;
        Kill(r, complete);
    }
    EndWork();
    return count;
}

void TweenService::KillAll(bool complete) {
    BeginWork();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        Record& r = *records_[i];
        if (r.inUse && !r.killed && r.parent == kNone) {
            Kill(r, complete);
        }
    }
    EndWork();
}

bool TweenService::IsTweening(const Object& target) {
    for (const auto& rp : records_) {
        const Record& r = *rp;
        if (r.inUse && r.hasTarget && r.target.Get() == &target && IsActive(r)) {
            return true;
        }
    }
    return false;
}

int TweenService::ActiveCount() {
    int count = 0;
    for (const detail::TweenId id : active_) {
        const Record* r = Find(id);
        if (r != nullptr && r->parent == kNone && IsActive(*r)) {
            ++count;
        }
    }
    return count;
}

void TweenService::EndWork() {
    if (--working_ > 0) {
        return;
    }
    // Runs no game code (only the destructors of callbacks), so nothing can be added to the list meanwhile.
    for (std::size_t i = 0; i < pendingRelease_.size(); ++i) {
        if (Find(pendingRelease_[i]) != nullptr) {
            Release(pendingRelease_[i].index);
        }
    }
    pendingRelease_.clear();
}

void TweenService::Release(std::uint32_t index) {
    Record& r = *records_[index];
    if (!r.inUse) {
        return;
    }
    r.inUse = false;
    r.get.Reset();
    r.set.Reset();
    r.onStart.Reset();
    r.onUpdate.Reset();
    r.onStepComplete.Reset();
    r.onComplete.Reset();
    r.target.Reset();
    if (r.kind == Kind::Sequence) {
        for (const Item& item : r.items) {
            if (Find(item.child) != nullptr) {
                Release(item.child.index);
            }
        }
    }
    free_.push_back(index);
}

}  // namespace engine
