/*
 * Runs coroutine routines for components, resuming them from two passes, one for frame, time and
 * predicate waits and one for the end of the frame. Start runs a routine's first step at once;
 * each wait then goes through detail::Suspend, which records the innermost frame and its wake
 * condition in the shared RoutineState. A pass hands ready states to Resume, and a step that
 * returns without a new wait has ended. Nested routines share the outermost one's state, so the
 * scheduler sees one entry for the whole chain. Finish frees the frames, while Collect later drops
 * the entries.
 */
#include "engine/runtime/Routine.h"

#include <exception>
#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/Contract.h"
#include "engine/runtime/EngineCore.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {
// Frame times are floats summed in double: 5 × 0.01f falls a hair short of 0.05f. A microsecond of slack
// makes a wait end on the frame a player would expect without ever ending a frame early.
constexpr double kTimeSlack = 1e-6;
}  // namespace

#ifdef LURKABOUT_ROUTINE_HANDOVER_BY_CALL
void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (!p.starting) {
            // Nothing of p may be read after this call: the awaiter can destroy this finished
            // frame as it goes on.
            p.continuation.resume();  // resumed by the scheduler: its awaiter goes on from here
        }
        return;  // else its starter goes on when the start returns
    }
    if (p.state != nullptr) {
        p.state->done = true;
    }
}
#else
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A nested routine passes control straight to its awaiter. Only the outermost has no
    // continuation, so it alone marks the shared state done; the no-op handle then returns control
    // to whoever called resume().
    if (h.promise().continuation) {
        return h.promise().continuation;
    }
    if (h.promise().state != nullptr) {
        h.promise().state->done = true;
    }
    return std::noop_coroutine();
}
#endif

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the exception in flight to learn its type. As it is swallowed here, the
        // coroutine goes on to its final suspend, and an awaiting routine continues as after a
        // normal end.
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        LogError("Routine stopped by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

#ifdef LURKABOUT_ROUTINE_HANDOVER_BY_CALL
bool Routine::await_suspend(Handle awaiting) noexcept {
    promise_type& p = handle_.promise();
    // The nested routine takes over the awaiter's state before it first runs, so its own waits
    // register with the same scheduler entry.
    p.state = awaiting.promise().state;
    p.continuation = awaiting;
    p.starting = true;
    handle_.resume();
    p.starting = false;
    // Ended while starting: the awaiter goes on now, as a hand-over would have let it.
    return !handle_.done();
}
#else
std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    handle_.promise().state = awaiting.promise().state;
    handle_.promise().continuation = awaiting;
    return handle_;
}
#endif

namespace detail {
void Suspend(RoutineState* state, std::coroutine_handle<> h, WaitKind kind, double seconds,
             std::function<bool()> until) {
    if (state == nullptr) {
        return;
    }
    auto& core = EngineCore::Get();
    state->waiting = h;
    state->kind = kind;
    state->until = std::move(until);
    switch (kind) {
        case WaitKind::ScaledSeconds:
            // Wake times are absolute: a 0.5 s wait begun at time 10 gives 10.5.
            state->wakeAt = core.time + seconds;
            break;
        case WaitKind::UnscaledSeconds:
            state->wakeAt = core.unscaledTime + seconds;
            break;
        default:
            state->wakeAt = 0;
            break;
    }
    // Frame and pass are stamped so that a wait registered during a pass can't be ended by that
    // same pass.
    state->registeredFrame = core.frameCount;
    state->registeredInPass = core.routines.CurrentPass();
}
}  // namespace detail

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) {
        return {};
    }
    // A refused routine never runs a step: it was created suspended, and its frame is destroyed
    // with the parameter.
    if (!owner.IsAlive() || !owner.gameObject().activeInHierarchy()) {
        LogWarning("Coroutine couldn't be started because the the game object '" + owner.gameObject().name() +
            "' is inactive!");
        return {};
    }
    auto st = std::make_unique<RoutineState>();
    RoutineState& s = *st;
    s.id = RoutineId{nextId_++};
    s.owner = Ref<Component>(&owner);
    s.top = std::move(routine);
    s.top.handle_.promise().state = &s;
    s.waiting = s.top.handle_;
    ++owner.routineCount_;
    // Stored before the first step, which may itself start or stop routines. The state sits behind
    // a unique_ptr, so s stays valid when the vector grows.
    routines_.push_back(std::move(st));
    Resume(s);
    return s.id;
}

void RoutineScheduler::Finish(RoutineState& s) {
    s.waiting = nullptr;
    s.kind = WaitKind::None;
    s.until = nullptr;
    if (Component* c = s.owner.Get()) {
        --c->routineCount_;
    }
    s.owner.Reset();
    // Destroying the outermost frame destroys the nested routines it awaits.
    Routine dead = std::move(s.top);
}

void RoutineScheduler::Resume(RoutineState& s) {
    // Whatever destroys or deactivates a component stops its routines first: one resumed past its owner
    // would run its steps on an object that is gone.
    LURK_EXPECT(s.owner.Get() != nullptr, "a routine resumed after its owner died");
    std::coroutine_handle<> h = s.waiting;
    // Cleared before resuming so that a handle found here afterwards can only come from a wait
    // registered during this step.
    s.waiting = nullptr;
    s.kind = WaitKind::None;
    s.running = true;
    ++runningDepth_;
    h.resume();
    --runningDepth_;
    s.running = false;
    if (!s.waiting && !s.stopped) {
        // No new wait registered: the routine ran to its end (or stopped by an exception).
        s.done = true;
    }
    // A routine stopped during its own step ends here even if it registered another wait before
    // returning.
    if (s.done || s.stopped) {
        if (s.top.Valid() || s.owner) {
            Finish(s);
        }
    }
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!id) {
        return;
    }
    for (auto& p : routines_) {
        if (p->id == id) {
            StopState(*p);
            return;
        }
    }
}

void RoutineScheduler::StopState(RoutineState& s) {
    if (s.done || s.stopped) {
        return;
    }
    s.stopped = true;
    if (!s.running) {
        Finish(s);
    } else {
        // Stopped from inside its own step: its frame is destroyed once that step returns.
        s.waiting = nullptr;
    }
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineState& s = *routines_[i];
        if (!s.done && !s.stopped && s.owner.Get() == &owner) {
            StopState(s);
        }
    }
}

void RoutineScheduler::RunFramePass(double scaledTime, double unscaledTime) {
    const std::uint64_t pass = ++pass_;
    const int frame = EngineCore::Get().frameCount;
    // Indexed with the size read afresh, since a resumed step may append routines and invalidate
    // iterators.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineState& s = *routines_[i];
        // A wait registered in frame 7 can end in frame 8 at the earliest, even one of zero
        // seconds.
        if (s.done || s.stopped || !s.waiting || s.registeredInPass >= pass || s.registeredFrame >= frame) {
            continue;
        }
        bool wake = false;
        switch (s.kind) {
            case WaitKind::NextFrame:
                wake = true;
                break;
            case WaitKind::ScaledSeconds:
                wake = scaledTime + kTimeSlack >= s.wakeAt;
                break;
            case WaitKind::UnscaledSeconds:
                wake = unscaledTime + kTimeSlack >= s.wakeAt;
                break;
            case WaitKind::Until:
                wake = !s.until || s.until();
                break;
            default:
                break;
        }
        if (wake) {
            Resume(s);
        }
    }
    Collect();
}

void RoutineScheduler::RunEndOfFramePass() {
    const std::uint64_t pass = ++pass_;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineState& s = *routines_[i];
        // No frame check here, so a wait registered earlier in this frame ends now. One registered
        // during this pass carries its number and is left for a later one.
        if (s.done || s.stopped || !s.waiting || s.kind != WaitKind::EndOfFrame ||
            s.registeredInPass >= pass) {
            continue;
        }
        Resume(s);
    }
    Collect();
}

void RoutineScheduler::Collect() {
    // Erasing while a step runs would free a state that an outer Resume still uses; the flagged
    // entries stay until a later Collect.
    if (runningDepth_ > 0) {
        return;
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& s) { return s->done || s->stopped; });
}

void RoutineScheduler::Clear() {
    for (auto& p : routines_) {
        if (!p->done && !p->stopped) {
            p->stopped = true;
            // Finish gives back the owner's routineCount_, which dropping the states alone would
            // not do.
            Finish(*p);
        }
    }
    routines_.clear();
}

std::size_t RoutineScheduler::Count() const {
    std::size_t n = 0;
    for (auto& p : routines_) {
        // Ended routines can linger in the list until Collect, so the list's size may exceed this
        // count.
        if (!p->done && !p->stopped) {
            ++n;
        }
    }
    return n;
}

}  // namespace engine
