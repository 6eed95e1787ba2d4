/*
 * Runs coroutines in steps, with one scheduler entry per started routine. Start runs the body at
 * once up to its first wait; a wait records its condition and the innermost suspended coroutine,
 * the leaf, in that entry. Each ResumeReady pass resumes the leaves whose condition holds, and a
 * nested routine that finishes passes control straight back to its parent. Ending or stopping only
 * sets a flag; Sweep later removes the entry and destroys its frames, but not while the routine is
 * running.
 */
#include "kit/core/Routine.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "kit/core/Log.h"
#include "kit/core/Time.h"

namespace Kit {
namespace {

struct Scheduler {
    // Held by pointer because promises and running code keep the address of an entry while new
    // starts may make the vector grow.
    std::vector<std::unique_ptr<detail::RoutineState>> routines;  // in start order
    uint64_t nextId = 1;
    bool resuming = false;
};

Scheduler& S() {
    static Scheduler scheduler;
    return scheduler;
}

detail::RoutineState* FindState(uint64_t id) {
    for (auto& state : S().routines)
        if (state->id == id) return state.get();
    return nullptr;
}

// A wait begun in frame F ends at a Routines stage of a later frame (a finished Pending at once).
bool Ready(const detail::RoutineState& state) {
    using detail::RoutineWait;
    if (state.wait == RoutineWait::Pending) return state.pending && state.pending->done;
    // Keeps a zero-length wait, or a predicate that is already true, from resuming in the frame
    // that began it.
    if (Time::FrameCount() <= state.sinceFrame) return false;
    // For example, ten steps of 0.1 add up to 0.9999999999999999, which without the slack would
    // miss a wait until 1.0 and cost one more frame.
    constexpr double slack = 1e-9;  // sums of fixed steps land a hair short of round figures
    switch (state.wait) {
        case RoutineWait::None:
        case RoutineWait::Frame:
            return true;
        case RoutineWait::ScaledTime:
            return Time::ScaledTime() + slack >= state.until;
        case RoutineWait::RealTime:
            return Time::RealTimeSinceStartup() + slack >= state.until;
        case RoutineWait::Until:
            return !state.predicate || state.predicate();
        case RoutineWait::Pending:
            break;
    }
    return false;
}

void DestroyFrames(detail::RoutineState& state) {
    // The handle is cleared before destroy() runs, so code called by the frame's destructors finds
    // no top to destroy twice.
    if (state.top) std::exchange(state.top, {}).destroy();
    state.leaf = {};
    state.predicate = nullptr;
    state.pending.reset();
}

// Drops ended and stopped routines that are not running now.
void Sweep() {
    auto& list = S().routines;
    std::vector<std::unique_ptr<detail::RoutineState>> ended;
    for (auto& state : list)
        if ((state->done || state->stopped) && !state->running) ended.push_back(std::move(state));
    std::erase(list, nullptr);
    // Frames are destroyed after the list is consistent: their destructors may start or stop routines.
    for (auto& state : ended) DestroyFrames(*state);
}

void Resume(detail::RoutineState& state) {
    // The old wait is cleared before resuming because the body records its next one during
    // resume(); clearing afterwards would erase it.
    state.wait = detail::RoutineWait::None;
    state.predicate = nullptr;
    state.pending.reset();
    // While this is set, Sweep leaves the entry alone and a nested ResumeReady skips it. A routine
    // that stops itself therefore runs on to its next suspension before its frame is destroyed.
    state.running = true;
    state.leaf.resume();
    state.running = false;
}

}  // namespace

namespace detail {

void BeginWait(RoutineState* state, std::coroutine_handle<> handle, RoutineWait wait, double until) {
    // Checked before any field is written; WaitUntil relies on this when it uses the state right
    // after the call.
    if (!state) throw std::logic_error("Routine: a wait outside a started routine.");
    state->leaf = handle;
    state->wait = wait;
    state->until = until;
    state->sinceFrame = Time::FrameCount();
}

}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle handle) noexcept {
    promise_type& promise = handle.promise();
    detail::RoutineState* state = promise.state;
    // A failure in a nested routine stops the whole chain: the parent is not continued, and the
    // no-op handle returns control to whoever called resume().
    if (promise.failed) {
        if (state) state->stopped = true;
        return std::noop_coroutine();
    }
    if (promise.continuation) {
        // The parent becomes the leaf again before it continues, in the same frame. The finished
        // child must not be resumed.
        if (state) state->leaf = promise.continuation;
        return promise.continuation;
    }
    if (state) state->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        // Rethrowing the current exception is how its type, and so its message, is recovered.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine: ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine: ended by an exception.");
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    // The child shares its parent's entry, so a wait inside it suspends the whole chain. If A
    // awaits B and B waits two seconds, the leaf is B and A stays suspended. Returning the child's
    // handle starts it at once.
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->leaf = handle_;
    return handle_;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    // WaitSeconds of 2 begun at scaled time 10.5 ends at 12.5.
    detail::BeginWait(h.promise().state, h, detail::RoutineWait::ScaledTime, Time::ScaledTime() + seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise().state, h, detail::RoutineWait::RealTime,
                      Time::RealTimeSinceStartup() + seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    detail::RoutineState* state = h.promise().state;
    detail::BeginWait(state, h, detail::RoutineWait::Until);
    state->predicate = std::move(predicate);
}

bool RoutineHandle::Running() const { return Routines::Running(*this); }

RoutineHandle Routines::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto owned = std::make_unique<detail::RoutineState>();
    detail::RoutineState& state = *owned;
    state.id = S().nextId++;
    state.owner = &owner;
    Routine::Handle handle = routine.Release();
    handle.promise().state = &state;
    state.top = handle;
    state.leaf = handle;
    S().routines.push_back(std::move(owned));
    // The entry is already in the list, so the body can start or stop routines during this first
    // run. A body that ends without waiting yields an empty handle.
    Resume(state);
    const RoutineHandle result(state.id);
    if (state.done || state.stopped) {
        if (!S().resuming) Sweep();
        return {};
    }
    return result;
}

void Routines::Stop(const RoutineHandle& handle, const Component* owner) {
    detail::RoutineState* state = FindState(handle.Id());
    if (!state || (owner && state->owner != owner)) return;
    state->stopped = true;
    // During a ResumeReady pass only the flag is set, since removing entries would shift the
    // indexes that loop uses; the outermost pass sweeps at its end.
    if (!S().resuming) Sweep();
}

void Routines::StopAll(const Component& owner) {
    bool any = false;
    for (auto& state : S().routines)
        if (state->owner == &owner && !state->stopped) {
            state->stopped = true;
            any = true;
        }
    if (any && !S().resuming) Sweep();
}

bool Routines::Running(const RoutineHandle& handle) {
    const detail::RoutineState* state = FindState(handle.Id());
    return state && !state->done && !state->stopped;
}

std::size_t Routines::Count() {
    return static_cast<std::size_t>(std::count_if(S().routines.begin(), S().routines.end(),
                                                  [](const auto& s) { return !s->done && !s->stopped; }));
}

void Routines::ResumeReady() {
    Scheduler& s = S();
    const bool outer = !s.resuming;
    s.resuming = true;
    // Routines started while resuming wait for the next frame (they ran to their first wait already).
    const std::size_t count = s.routines.size();
    // Indexes are used because a resumed body may start routines and reallocate the vector, which
    // would invalidate iterators.
    for (std::size_t i = 0; i < count && i < s.routines.size(); ++i) {
        detail::RoutineState& state = *s.routines[i];
        if (state.done || state.stopped || state.running) continue;
        if (Ready(state)) Resume(state);
    }
    if (outer) {
        s.resuming = false;
        Sweep();
    }
}

double Routines::SecondsUntilDue() {
    using detail::RoutineWait;
    double seconds = std::numeric_limits<double>::infinity();
    for (const auto& state : S().routines) {
        if (state->done || state->stopped) continue;
        switch (state->wait) {
            case RoutineWait::None:
            case RoutineWait::Frame:
            // A predicate can only be learned by asking it, so it needs the very next frame.
            case RoutineWait::Until:
                return 0;
            case RoutineWait::Pending:
                if (state->pending && state->pending->done) return 0;
                break;
            case RoutineWait::ScaledTime: {
                const double scale = Time::TimeScale();
                // Converts scaled time to real seconds: 2 left at scale 0.5 takes 4. At scale 0
                // the wait cannot advance and sets no deadline.
                if (scale > 0) seconds = std::min(seconds, (state->until - Time::ScaledTime()) / scale);
                break;
            }
            case RoutineWait::RealTime:
                seconds = std::min(seconds, state->until - Time::RealTimeSinceStartup());
                break;
        }
    }
    return std::max(0.0, seconds);
}

void Routines::Reset() {
    Scheduler& s = S();
    // The list is emptied before frames are destroyed, so destructors that call Stop or StopAll do
    // not meet entries being torn down.
    auto routines = std::move(s.routines);
    s.routines.clear();
    for (auto& state : routines) DestroyFrames(*state);
    s.nextId = 1;
    s.resuming = false;
}

}  // namespace Kit
