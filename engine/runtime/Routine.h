#pragma once
// Routines: C++20 coroutines run by the frame loop. A routine belongs to a component and stops when that
// component's object is deactivated or destroyed (not when only the component is disabled).
//
//   Routine Blink(Light* l) {
//       for (;;) { l->Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   StartCoroutine(Blink(light));
//
// Waits: WaitForSeconds (scaled time: frozen while the time scale is 0), WaitForSecondsRealtime (unscaled),
// NextFrame, EndOfFrame, WaitUntil(predicate), and another Routine (runs it to completion as a nested step).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/runtime/Object.h"

// A routine that awaits another hands over to it, and the one that ends hands back to its awaiter, by a
// tail call (the coroutines' symmetric transfer), which WebAssembly has only where its tail calls are
// supported (not in Safari before 18.2). Built without them (the page's build does), each hand-over is a
// plain call instead: a routine that ends while it is being started lets its awaiter go on without one,
// so the stack grows only with how deep routines await one another, and routines run in the same order.
#if (defined(__EMSCRIPTEN__) && !defined(__wasm_tail_call__)) || defined(LURKABOUT_ROUTINES_WITHOUT_TAIL_CALLS)
#define LURKABOUT_ROUTINE_HANDOVER_BY_CALL 1
#endif

namespace engine {

class Component;
struct RoutineState;

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
#ifdef LURKABOUT_ROUTINE_HANDOVER_BY_CALL
        bool starting = false;  // being started by its awaiter, which goes on itself if this ends meanwhile
#endif

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
#ifdef LURKABOUT_ROUTINE_HANDOVER_BY_CALL
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
#else
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
#endif
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine from another runs it inside the awaiting one's life.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
#ifdef LURKABOUT_ROUTINE_HANDOVER_BY_CALL
    bool await_suspend(Handle awaiting) noexcept;
#else
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
#endif
    void await_resume() const noexcept {}

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_ = nullptr;
};

// Identifies a started routine for StopCoroutine; 0 means none.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

enum class WaitKind : std::uint8_t { None, NextFrame, ScaledSeconds, UnscaledSeconds, EndOfFrame, Until };

// Shared bookkeeping of one started routine (the whole chain of nested routines).
struct RoutineState {
    RoutineId id;
    Ref<Component> owner;
    Routine top;
    std::coroutine_handle<> waiting;  // the innermost suspended frame, resumed by the scheduler
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;
    std::function<bool()> until;
    std::uint64_t registeredInPass = 0;
    int registeredFrame = 0;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

namespace detail {
// Called by the awaiters below; registers the innermost frame with its wait.
void Suspend(RoutineState* state, std::coroutine_handle<> h, WaitKind kind, double seconds,
             std::function<bool()> until = {});
}  // namespace detail

// Waits this many seconds of scaled game time.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    struct Awaiter {
        float seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle h) {
            detail::Suspend(h.promise().state, h, WaitKind::ScaledSeconds, seconds);
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return {seconds}; }
};

// Waits this many seconds of real time, which runs on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    struct Awaiter {
        float seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle h) {
            detail::Suspend(h.promise().state, h, WaitKind::UnscaledSeconds, seconds);
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return {seconds}; }
};

// Waits for the next frame's routine pass (after that frame's updates).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h.promise().state, h, WaitKind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

// Waits until the end of the current frame (after rendering).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h.promise().state, h, WaitKind::EndOfFrame, 0);
    }
    void await_resume() const noexcept {}
};

// Waits until the predicate holds; checked once per frame in the routine pass.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) {
        detail::Suspend(h.promise().state, h, WaitKind::Until, 0, predicate);
    }
    void await_resume() const noexcept {}
};

// Runs every started routine. One per engine.
class RoutineScheduler {
  public:
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAllOf(const Component& owner);
    // Resumes routines whose frame, scaled or unscaled wait is over (the pass after the updates).
    void RunFramePass(double scaledTime, double unscaledTime);
    // Resumes routines waiting for the end of the frame.
    void RunEndOfFramePass();
    // Stops and forgets every routine.
    void Clear();
    // Routines still running.
    std::size_t Count() const;
    std::uint64_t CurrentPass() const { return pass_; }

  private:
    void Resume(RoutineState& s);
    void StopState(RoutineState& s);
    void Finish(RoutineState& s);
    void Collect();
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::uint64_t nextId_ = 1;
    std::uint64_t pass_ = 1;
    int runningDepth_ = 0;
};

}  // namespace engine
