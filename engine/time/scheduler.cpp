/*
 * Keeps one client's delayed calls and suspended coroutines, and runs them when their time comes.
 * An awaitable's await_suspend reaches the current scheduler and records, in the state that
 * `resuming` points to, what the routine waits for; RunDue and RunEndOfFrame later test that
 * record and resume the routine. Cancelling and stopping mark entries, which are erased only at
 * the end of a pass, so callbacks can change the lists while a pass walks them. Each pass checks
 * the owner's life flag before it runs an entry.
 */
#include "engine/time/scheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/context.h"
#include "engine/log/log.h"

namespace vorrel {

namespace {
enum WaitKind { Running = 0, UntilTime = 1, UntilRealTime = 2, UntilNextFrame = 3, UntilEndOfFrame = 4, UntilCondition = 5 };

Scheduler& CurrentScheduler() { return ClientContext::Current()->scheduler; }
}  // namespace

// Rethrows the active exception only to tell std::exception, whose text is reported, from other
// types. Because it is caught here, the coroutine goes on to its final suspend point and resume()
// returns normally, so Resume can still clear `running` and restore `resuming`.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        ClientContext::ReportCallbackError(std::string("routine failed: ") + e.what());
    } catch (...) {
        ClientContext::ReportCallbackError("routine failed");
    }
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    CurrentScheduler().WaitFor(h, UntilTime, CurrentClock().time + seconds, nullptr);
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) const {
    CurrentScheduler().WaitFor(h, UntilRealTime, CurrentClock().unscaledTime + seconds, nullptr);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const { CurrentScheduler().WaitFor(h, UntilNextFrame, 0, nullptr); }
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const { CurrentScheduler().WaitFor(h, UntilEndOfFrame, 0, nullptr); }
void WaitUntil::await_suspend(std::coroutine_handle<> h) { CurrentScheduler().WaitFor(h, UntilCondition, 0, condition); }

void Scheduler::CallLater(const Object* owner, std::string name, float delay, float repeatRate, std::function<void()> fn) {
    if (!owner || !fn) return;
    // A negative delay counts as zero, and even then the call runs from RunDue, not from here. The
    // unique `order` breaks ties between equal due times and lets RunDue find the entry again.
    calls.push_back(Call{owner, owner->Life(), std::move(name), CurrentClock().time + std::max(0.0f, delay),
                         repeatRate, nextCallOrder++, std::move(fn)});
}

// A call cancelled by an earlier callback of the same RunDue pass is still skipped, because the
// mark is checked again just before running.
void Scheduler::Cancel(const Object* owner, std::string_view name) {
    for (auto& c : calls)
        if (c.owner == owner && c.name == name) c.cancelled = true;
}

void Scheduler::CancelAll(const Object* owner) {
    for (auto& c : calls)
        if (c.owner == owner) c.cancelled = true;
}

bool Scheduler::IsPending(const Object* owner, std::string_view name) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return !c.cancelled && c.owner == owner && c.name == name; });
}

RoutineId Scheduler::Start(const Object* owner, Routine routine) {
    if (!owner || !routine.Valid()) return {};
    auto state = std::make_unique<RoutineState>();
    state->id = nextRoutineId++;
    state->owner = owner;
    state->life = owner->Life();
    state->top = routine.Release();
    state->leaf = state->top;
    state->frameStarted = CurrentClock().frameCount;
    RoutineState& ref = *state;
    routines.push_back(std::move(state));
    // The first stretch runs right here, up to the first wait, so the routine may already be over
    // when its id is returned. `ref` stays valid if it starts others, since a growing vector moves
    // the unique_ptrs, not the states.
    Resume(ref);
    return RoutineId{ref.id};
}

void Scheduler::Stop(RoutineId id) {
    for (auto& r : routines) {
        if (r->id != id.value || r->stopped) continue;
        r->stopped = true;
        // A routine that stops itself is still executing, and destroying its frame then would be
        // undefined behaviour. Resume does it once control has come back.
        if (!r->running) Finish(*r);
    }
}

void Scheduler::StopAll(const Object* owner) {
    for (auto& r : routines) {
        if (r->owner != owner || r->stopped) continue;
        r->stopped = true;
        if (!r->running) Finish(*r);
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    return std::any_of(routines.begin(), routines.end(), [&](const auto& r) { return r->id == id.value && !r->stopped; });
}

size_t Scheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(routines.begin(), routines.end(), [](const auto& r) { return !r->stopped; }));
}

// `leaf` is the coroutine that awaited, where execution must continue; Resume judges completion by
// `top` instead.
void Scheduler::WaitFor(std::coroutine_handle<> leaf, int kind, double until, std::function<bool()> condition) {
    if (!resuming) return;
    resuming->leaf = leaf;
    resuming->waitKind = kind;
    resuming->until = until;
    resuming->condition = std::move(condition);
    // RunDue wants a frame number above this one, so even a wait of zero seconds lasts until a
    // later frame.
    resuming->frameStarted = CurrentClock().frameCount;
}

void Scheduler::Resume(RoutineState& state) {
    // A routine may start another while it runs. Putting the outer one back lets its next await be
    // recorded in its own state.
    RoutineState* outer = resuming;
    resuming = &state;
    state.running = true;
    // Neither pass resumes a state of this kind; it becomes resumable when an awaitable calls
    // WaitFor.
    state.waitKind = Running;
    state.leaf.resume();
    state.running = false;
    resuming = outer;
    if (state.stopped || state.top.done()) {
        state.stopped = true;
        Finish(state);
    }
}

void Scheduler::Finish(RoutineState& state) {
    if (state.top) state.top.destroy();
    state.top = {};
    state.leaf = {};
    state.condition = nullptr;
}

void Scheduler::CompactRoutines() {
    // A Resume further up the stack still holds a reference to its state, so erasing has to wait
    // for a later pass.
    if (resuming) return;
    std::erase_if(routines, [](const auto& r) { return r->stopped && !r->top; });
}

void Scheduler::RunDue(double now, double unscaledNow, int64_t frame) {
    currentTime = now;
    currentUnscaled = unscaledNow;
    currentFrame = frame;

    // Delayed calls, earliest first; calls made while running wait for a later frame.
    std::vector<std::pair<double, uint64_t>> due;
    for (const auto& c : calls)
        if (!c.cancelled && c.due <= now) due.emplace_back(c.due, c.order);
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        const uint64_t order = entry.second;
        // Looked up afresh by `order`, because an earlier callback may have added calls and
        // reallocated the vector.
        auto it = std::find_if(calls.begin(), calls.end(), [order](const Call& c) { return c.order == order; });
        if (it == calls.end() || it->cancelled) continue;
        if (!it->life->alive) {
            it->cancelled = true;
            continue;
        }
        // The function is copied and the entry updated before the call, since the callback may add
        // calls and invalidate `it`. A repeating call runs once per pass and catches up later: due
        // at 1.0 with a rate of 0.5 and `now` at 2.2, it runs and moves to 1.5, which is due again
        // next pass.
        std::function<void()> fn = it->fn;
        if (it->repeat > 0)
            it->due += it->repeat;
        else
            it->cancelled = true;
        try {
            fn();
        } catch (const std::exception& e) {
            ClientContext::ReportCallbackError(std::string("delayed call failed: ") + e.what());
        }
    }
    std::erase_if(calls, [](const Call& c) { return c.cancelled || !c.life->alive; });

    // Routines started during the pass lie beyond `count`; Start has already given them their
    // first run.
    size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& r = *routines[i];
        if (r.stopped) continue;
        if (!r.life->alive) {
            r.stopped = true;
            Finish(r);
            continue;
        }
        bool ready = false;
        switch (r.waitKind) {
            case UntilTime: ready = frame > r.frameStarted && now >= r.until; break;
            case UntilRealTime: ready = frame > r.frameStarted && unscaledNow >= r.until; break;
            case UntilNextFrame: ready = frame > r.frameStarted; break;
            // The frame test comes first, so the condition isn't evaluated in the frame in which
            // the wait began.
            case UntilCondition: ready = frame > r.frameStarted && r.condition && r.condition(); break;
            default: break;
        }
        if (ready) Resume(r);
    }
    CompactRoutines();
}

void Scheduler::RunEndOfFrame() {
    size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& r = *routines[i];
        if (r.stopped || r.waitKind != UntilEndOfFrame) continue;
        if (!r.life->alive) {
            r.stopped = true;
            Finish(r);
            continue;
        }
        // A routine that awaits the end of the frame again has already been passed by the loop, so
        // it resumes at the next one.
        Resume(r);
    }
    CompactRoutines();
}

void Scheduler::DropOwner(const Object* owner) {
    CancelAll(owner);
    StopAll(owner);
}

}  // namespace vorrel
