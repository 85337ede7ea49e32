#include "net/sim/frame_workers.h"

#include <stdexcept>

namespace vorrel::net {

namespace {

// A frame's jobs take tens of microseconds, far less than a thread takes to fall asleep and
// wake up again: a waiting thread first spins this many rounds before it sleeps.
constexpr int kSpinRounds = 20000;

constexpr int kMaxJobs = 0xffff;

uint64_t Ticket(uint32_t frame, int count, int next) {
    return (static_cast<uint64_t>(frame) << 32) | (static_cast<uint64_t>(count) << 16) | static_cast<uint64_t>(next);
}

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits until `value` is no longer `old`.
template <class T>
void WaitWhile(const std::atomic<T>& value, T old) {
    for (int i = 0; i < kSpinRounds; ++i) {
        if (value.load(std::memory_order_acquire) != old) return;
        Pause();
    }
    while (value.load(std::memory_order_acquire) == old) value.wait(old, std::memory_order_acquire);
}

}  // namespace

FrameWorkers::FrameWorkers(int threads) {
    for (int i = 1; i < threads; ++i) workers.emplace_back([this] { WorkerLoop(); });
}

FrameWorkers::~FrameWorkers() {
    stopping.store(true, std::memory_order_release);
    frame.fetch_add(1, std::memory_order_release);
    frame.notify_all();
    for (std::thread& worker : workers) worker.join();
}

void FrameWorkers::Run(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    if (workers.empty()) {
        for (int i = 0; i < count; ++i) job(i);
        return;
    }
    if (count > kMaxJobs) throw std::length_error("FrameWorkers: too many jobs in one frame");
    const uint32_t next = frame.load(std::memory_order_relaxed) + 1;
    currentJob = &job;
    jobsDone.store(0, std::memory_order_relaxed);
    ticket.store(Ticket(next, count, 0), std::memory_order_release);
    frame.store(next, std::memory_order_release);
    frame.notify_all();
    RunJobs(next);
    for (int done = jobsDone.load(std::memory_order_acquire); done != count; done = jobsDone.load(std::memory_order_acquire))
        WaitWhile(jobsDone, done);
    currentJob = nullptr;
    if (failure) {
        std::exception_ptr thrown;
        std::swap(thrown, failure);
        std::rethrow_exception(thrown);
    }
}

void FrameWorkers::WorkerLoop() {
    uint32_t seen = 0;
    for (;;) {
        WaitWhile(frame, seen);
        seen = frame.load(std::memory_order_acquire);
        if (stopping.load(std::memory_order_acquire)) return;
        RunJobs(seen);
    }
}

void FrameWorkers::RunJobs(uint32_t running) {
    uint64_t taken = ticket.load(std::memory_order_acquire);
    for (;;) {
        const auto frameOf = static_cast<uint32_t>(taken >> 32);
        const auto count = static_cast<int>((taken >> 16) & kMaxJobs);
        const auto index = static_cast<int>(taken & kMaxJobs);
        if (frameOf != running || index >= count) return;
        if (!ticket.compare_exchange_weak(taken, taken + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        try {
            (*currentJob)(index);
        } catch (...) {
            std::lock_guard lock(failureMutex);
            if (!failure) failure = std::current_exception();
        }
        if (jobsDone.fetch_add(1, std::memory_order_acq_rel) + 1 == count) jobsDone.notify_all();
        taken = ticket.load(std::memory_order_acquire);
    }
}

}  // namespace vorrel::net
