#pragma once
// Routine: a C++20 coroutine that a component runs across frames, resumed by the loop at
// FrameStage::Routines. It starts at once (runs to its first wait), ends when it returns,
// when its owner stops it, or when the owner is destroyed or deactivated.
//
//   Kit::Routine Blink(Kit::Weak<Lamp> lamp) {
//       while (lamp) { lamp->Toggle(); co_await Kit::WaitSeconds(0.5f); }
//   }
//   RoutineHandle h = StartRoutine(Blink(this));
//
// A lambda coroutine's captures live in the lambda object, which is usually gone after the
// statement that started it: hand the lambda itself to StartRoutine (it is kept with the routine)
// rather than the routine it returns:
//   StartRoutine([this, name] () -> Kit::Routine { ... });      // captures kept
//   StartRoutine([this, name] () -> Kit::Routine { ... }());    // captures dangle
//
// Waits: NextFrame(), WaitSeconds(s) (scaled time), WaitRealSeconds(s) (real time),
// WaitUntil(pred) (checked once a frame), a Pending<T> (a callback-style operation), or another
// Routine (runs inside this one; this one goes on when it ends). Every wait but a finished
// Pending resumes on a later frame, never in the frame it began.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Kit {

class Component;

namespace detail {

struct PendingCore {
    bool done = false;
};

enum class RoutineWait { None, Frame, ScaledTime, RealTime, Until, Pending };

// The scheduler's record of one started routine (owned by the scheduler).
struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    std::coroutine_handle<> top;   // the started coroutine; owns the nested ones' frames
    std::coroutine_handle<> leaf;  // the innermost coroutine, the one to resume
    RoutineWait wait = RoutineWait::None;
    int64_t sinceFrame = 0;  // frame in which the wait began
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<const PendingCore> pending;
    bool running = false;
    bool stopped = false;
    bool done = false;
};

// Sets the current wait of the routine that `handle` belongs to.
void BeginWait(RoutineState* state, std::coroutine_handle<> handle, RoutineWait wait, double until = 0);

}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle handle) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;  // set when started or awaited
        std::coroutine_handle<> continuation;   // the routine awaiting this one, when nested
        bool failed = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // co_await of a routine inside a routine: runs it now; this one resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Names one started routine; lets its owner ask whether it still runs and stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    uint64_t Id() const { return id_; }
    // True while the routine has neither ended nor been stopped.
    bool Running() const;
    explicit operator bool() const { return id_ != 0; }

private:
    uint64_t id_ = 0;
};

// Waits for the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise().state, h, detail::RoutineWait::Frame);
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled frame time (Time::ScaledTime); at least one frame.
struct WaitSeconds {
    explicit WaitSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time (Time::RealTimeSinceStartup), whatever the time scale; at least one frame.
struct WaitRealSeconds {
    explicit WaitRealSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits until `predicate` answers true, asking once a frame from the next frame on.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// The result of a callback-style operation that a routine can await. Complete it once (later
// completions are ignored); a routine awaiting it resumes at the next Routines stage and gets
// the value. Copies share one result.
//
//   Kit::Pending<Response> Send(Request r) {
//       Kit::Pending<Response> p;
//       Http::Send(r, p.Completer());
//       return p;
//   }
//   Response answer = co_await Send(request);
template <typename T>
class Pending {
public:
    Pending() : core_(std::make_shared<Core>()) {}

    void Complete(T value) const {
        if (core_->done) return;
        core_->value.emplace(std::move(value));
        core_->done = true;
    }
    // A callback that completes this (keeps the result alive, not the awaiting routine).
    std::function<void(T)> Completer() const {
        return [core = core_](T value) {
            if (core->done) return;
            core->value.emplace(std::move(value));
            core->done = true;
        };
    }
    bool Done() const { return core_->done; }
    // The result; throws std::logic_error before completion.
    const T& Value() const {
        if (!core_->done) throw std::logic_error("Pending: not complete.");
        return *core_->value;
    }

    bool await_ready() const noexcept { return core_->done; }
    void await_suspend(Routine::Handle h) const {
        h.promise().state->pending = core_;
        detail::BeginWait(h.promise().state, h, detail::RoutineWait::Pending);
    }
    T await_resume() const { return *core_->value; }

private:
    struct Core : detail::PendingCore {
        std::optional<T> value;
    };
    std::shared_ptr<Core> core_;
};

// Starts a callback-style operation and gives a Pending that its callback completes:
//   auto answer = co_await Kit::AwaitCallback<int>([](auto done) { Ask(done); });
template <typename T, typename Start>
Pending<T> AwaitCallback(Start&& start) {
    Pending<T> pending;
    std::forward<Start>(start)(pending.Completer());
    return pending;
}

namespace detail {

// Keeps `function` (a lambda and its captures) in this coroutine's frame while its routine runs.
template <typename F>
Routine Hold(F function) {
    co_await function();
}

}  // namespace detail

// The scheduler, driven by the frame loop.
class Routines {
public:
    // Starts `routine` for `owner` (runs it to its first wait). Answers an empty handle when
    // the routine is empty or ended at once.
    static RoutineHandle Start(Component& owner, Routine routine);
    // Stops it; with `owner`, only when it is that component's routine.
    static void Stop(const RoutineHandle& handle, const Component* owner = nullptr);
    static void StopAll(const Component& owner);
    static bool Running(const RoutineHandle& handle);
    // Routines started and not yet ended.
    static std::size_t Count();
    // Resumes every routine whose wait is over, in the order they were started.
    static void ResumeReady();
    // Seconds until the first routine's wait may end (0: the next frame; infinity: none waits
    // on time or on the frame).
    static double SecondsUntilDue();
    // Ends every routine without resuming it.
    static void Reset();
};

}  // namespace Kit
