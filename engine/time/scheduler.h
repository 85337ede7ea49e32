// Delayed calls by name and waiting routines of one client. Both belong to an owning component
// and are dropped when it is destroyed.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/time/routine.h"

namespace vorrel {

class Scheduler {
public:
    // Delayed calls. Times are scaled engine time.
    void CallLater(const Object* owner, std::string name, float delay, float repeatRate, std::function<void()> fn);
    void Cancel(const Object* owner, std::string_view name);
    void CancelAll(const Object* owner);
    bool IsPending(const Object* owner, std::string_view name) const;

    // Routines.
    RoutineId Start(const Object* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Object* owner);
    bool IsRunning(RoutineId id) const;
    size_t RunningCount() const;

    /// Runs due calls and resumes due routines; step 4 of a frame.
    void RunDue(double now, double unscaledNow, int64_t frame);
    /// Resumes routines waiting for the end of the frame.
    void RunEndOfFrame();
    /// Drops every call and routine of an owner that is being destroyed.
    void DropOwner(const Object* owner);

    // Used by the awaitables of routine.h while a routine is being resumed.
    void WaitFor(std::coroutine_handle<> leaf, int kind, double until, std::function<bool()> condition);

private:
    struct Call {
        const Object* owner;
        std::shared_ptr<LifeFlag> life;
        std::string name;
        double due;
        float repeat;
        uint64_t order;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct RoutineState {
        uint64_t id;
        const Object* owner;
        std::shared_ptr<LifeFlag> life;
        Routine::Handle top;
        std::coroutine_handle<> leaf;
        int waitKind = 0;  // see WaitKind in scheduler.cpp
        double until = 0;
        int64_t frameStarted = 0;
        std::function<bool()> condition;
        bool stopped = false;
        bool running = false;
    };

    void Resume(RoutineState& state);
    void Finish(RoutineState& state);
    void CompactRoutines();

    std::vector<Call> calls;
    uint64_t nextCallOrder = 1;
    std::vector<std::unique_ptr<RoutineState>> routines;
    uint64_t nextRoutineId = 1;
    RoutineState* resuming = nullptr;
    int64_t currentFrame = 0;
    double currentTime = 0, currentUnscaled = 0;
};

}  // namespace vorrel
