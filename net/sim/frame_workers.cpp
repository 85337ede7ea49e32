#include "net/sim/frame_workers.h"

#include <algorithm>
#include <stdexcept>

namespace vorrel::net {

namespace {

// A frame's jobs take tens of microseconds, far less than a thread takes to fall asleep and
// wake up again: a waiting thread first spins this many rounds before it sleeps, and now and
// then gives its core to any other thread that is ready (on a busy machine, often one of the
// frame's own).
constexpr int kSpinRounds = 20000;
constexpr int kRoundsBetweenYields = 64;

constexpr int kMaxShare = 0xffff;

uint64_t ShareWord(uint32_t frame, int jobs) { return (static_cast<uint64_t>(frame) << 32) | (static_cast<uint64_t>(jobs) << 16); }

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
        if (i % kRoundsBetweenYields == kRoundsBetweenYields - 1)
            std::this_thread::yield();
        else
            Pause();
    }
    while (value.load(std::memory_order_acquire) == old) value.wait(old, std::memory_order_acquire);
}

}  // namespace

FrameWorkers::FrameWorkers(int threads) : threadCount(std::max(1, threads)), shares(new Share[threadCount]) {
    for (int i = 1; i < threadCount; ++i) workers.emplace_back([this, i] { WorkerLoop(i); });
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
    if ((count + threadCount - 1) / threadCount > kMaxShare) throw std::length_error("FrameWorkers: too many jobs in one frame");
    // Every job of the frame before has finished (jobsDone said so), but a thread may still be
    // looking for more: it finds each share full, or marked with the new frame, and stops.
    const uint32_t next = frame.load(std::memory_order_relaxed) + 1;
    currentJob = &job;
    jobCount = count;
    jobsDone.store(0, std::memory_order_relaxed);
    for (int t = 0; t < threadCount; ++t) {
        const int jobs = t < count ? (count - t + threadCount - 1) / threadCount : 0;
        shares[t].taken.store(ShareWord(next, jobs), std::memory_order_release);
    }
    frame.store(next, std::memory_order_release);
    frame.notify_all();
    RunJobs(next, 0);
    for (int done = jobsDone.load(std::memory_order_acquire); done != count; done = jobsDone.load(std::memory_order_acquire))
        WaitWhile(jobsDone, done);
    if (failure) {
        std::exception_ptr thrown;
        std::swap(thrown, failure);
        std::rethrow_exception(thrown);
    }
}

void FrameWorkers::WorkerLoop(int self) {
    uint32_t seen = 0;
    for (;;) {
        WaitWhile(frame, seen);
        seen = frame.load(std::memory_order_acquire);
        if (stopping.load(std::memory_order_acquire)) return;
        RunJobs(seen, self);
    }
}

void FrameWorkers::RunJobs(uint32_t running, int self) {
    for (int i = 0; i < threadCount; ++i) {
        const int owner = (self + i) % threadCount;
        for (int index = Take(running, owner); index >= 0; index = Take(running, owner)) RunOne(index);
    }
}

int FrameWorkers::Take(uint32_t running, int owner) {
    std::atomic<uint64_t>& taken = shares[owner].taken;
    uint64_t seen = taken.load(std::memory_order_acquire);
    for (;;) {
        const auto jobs = static_cast<int>((seen >> 16) & kMaxShare);
        const auto next = static_cast<int>(seen & kMaxShare);
        if (static_cast<uint32_t>(seen >> 32) != running || next >= jobs) return -1;
        if (taken.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            return owner + next * threadCount;
    }
}

void FrameWorkers::RunOne(int index) {
    // Read while this job keeps the frame running: once the last job counts itself done, the
    // next frame may be set up.
    const int count = jobCount;
    try {
        (*currentJob)(index);
    } catch (...) {
        std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
    }
    if (jobsDone.fetch_add(1, std::memory_order_acq_rel) + 1 == count) jobsDone.notify_all();
}

}  // namespace vorrel::net
