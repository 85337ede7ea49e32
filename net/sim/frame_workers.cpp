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

uint64_t ShareWord(uint32_t frame, int front, int end) {
    return (static_cast<uint64_t>(frame) << 32) | (static_cast<uint64_t>(front) << 16) | static_cast<uint64_t>(end);
}
uint32_t FrameOf(uint64_t word) { return static_cast<uint32_t>(word >> 32); }
int FrontOf(uint64_t word) { return static_cast<int>((word >> 16) & kMaxShare); }
int EndOf(uint64_t word) { return static_cast<int>(word & kMaxShare); }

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

void FrameWorkers::RunShared(int count, Call call, void* context) {
    if ((count + threadCount - 1) / threadCount > kMaxShare) throw std::length_error("FrameWorkers: too many jobs in one frame");
    // Every job of the frame before has finished (jobsDone said so), but a thread may still be
    // looking for more: it finds each share empty, or marked with the new frame, and stops.
    const uint32_t next = frame.load(std::memory_order_relaxed) + 1;
    currentCall = call;
    currentContext = context;
    jobCount = count;
    jobsDone.store(0, std::memory_order_relaxed);
    for (int t = 0; t < threadCount; ++t) {
        const int jobs = t < count ? (count - t + threadCount - 1) / threadCount : 0;
        shares[t].word.store(ShareWord(next, 0, jobs), std::memory_order_release);
    }
    frame.store(next, std::memory_order_release);
    frame.notify_all();
    const int ran = RunJobs(next, 0);
    if (ran != count) {
        jobsDone.fetch_add(ran, std::memory_order_acq_rel);
        for (int done = jobsDone.load(std::memory_order_acquire); done != count; done = jobsDone.load(std::memory_order_acquire))
            WaitWhile(jobsDone, done);
    }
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
        const int ran = RunJobs(seen, self);
        if (ran == 0) continue;
        // Read while this thread's jobs still keep the frame from ending.
        const int count = jobCount;
        if (jobsDone.fetch_add(ran, std::memory_order_acq_rel) + ran == count) jobsDone.notify_all();
    }
}

int FrameWorkers::RunJobs(uint32_t running, int self) {
    int ran = 0;
    for (int index = TakeOwn(running, self); index >= 0; index = TakeOwn(running, self)) {
        RunOne(index);
        ++ran;
    }
    for (;;) {
        int victim = -1, most = 1;
        for (int t = 0; t < threadCount; ++t) {
            const int left = t == self ? 0 : Left(running, t);
            if (left > most) {
                most = left;
                victim = t;
            }
        }
        if (victim < 0) return ran;
        const int index = TakeOther(running, victim);
        if (index < 0) continue;
        RunOne(index);
        ++ran;
    }
}

int FrameWorkers::Left(uint32_t running, int owner) const {
    const uint64_t word = shares[owner].word.load(std::memory_order_relaxed);
    return FrameOf(word) == running ? EndOf(word) - FrontOf(word) : 0;
}

int FrameWorkers::TakeOwn(uint32_t running, int self) {
    std::atomic<uint64_t>& word = shares[self].word;
    uint64_t seen = word.load(std::memory_order_acquire);
    for (;;) {
        const int front = FrontOf(seen);
        if (FrameOf(seen) != running || front >= EndOf(seen)) return -1;
        if (word.compare_exchange_weak(seen, seen + (uint64_t{1} << 16), std::memory_order_acq_rel, std::memory_order_acquire))
            return self + front * threadCount;
    }
}

int FrameWorkers::TakeOther(uint32_t running, int owner) {
    std::atomic<uint64_t>& word = shares[owner].word;
    uint64_t seen = word.load(std::memory_order_acquire);
    for (;;) {
        const int end = EndOf(seen);
        if (FrameOf(seen) != running || end - FrontOf(seen) < 2) return -1;
        if (word.compare_exchange_weak(seen, seen - 1, std::memory_order_acq_rel, std::memory_order_acquire))
            return owner + (end - 1) * threadCount;
    }
}

void FrameWorkers::RunOne(int index) {
    try {
        currentCall(currentContext, index);
    } catch (...) {
        std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
    }
}

}  // namespace vorrel::net
