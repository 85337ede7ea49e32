// A fixed set of threads that run the jobs of one frame together: `Run(count, job)` calls
// job(0) .. job(count - 1), each exactly once, on the calling thread and the workers, and
// returns when all are done. Thread t (the caller is 0) takes jobs t, t + threads, ... first,
// so that a job of the same number keeps to the same thread and its memory from frame to frame;
// a thread with none of its own left takes the others' that nobody has started, so that a thread
// the system holds back does not hold up the frame. Jobs must not depend on one another within
// a frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vorrel::net {

class FrameWorkers {
public:
    /// `threads` counts the calling thread: 1 runs every job on it, with no workers.
    explicit FrameWorkers(int threads);
    ~FrameWorkers();
    FrameWorkers(const FrameWorkers&) = delete;
    FrameWorkers& operator=(const FrameWorkers&) = delete;

    int Threads() const { return threadCount; }
    /// Runs the jobs; an exception a job throws is passed on here once all have finished.
    void Run(int count, const std::function<void(int)>& job);

private:
    /// The frame (high 32 bits), how many jobs one thread's share of it holds and how many of
    /// them are taken (16 bits each), in one word, so that a thread late from the frame before
    /// cannot take a job of this one. One cache line each: every thread counts up its own.
    struct alignas(64) Share {
        std::atomic<uint64_t> taken{0};
    };

    void WorkerLoop(int self);
    /// Runs jobs of frame `running`, its own share first, until none is left to take.
    void RunJobs(uint32_t running, int self);
    /// Takes the next job of `owner`'s share in frame `running`; -1 when none is left.
    int Take(uint32_t running, int owner);
    void RunOne(int index);

    int threadCount;
    std::unique_ptr<Share[]> shares;
    std::vector<std::thread> workers;
    /// The frame being run, counted up to start one; workers sleep on it.
    std::atomic<uint32_t> frame{0};
    std::atomic<int> jobsDone{0};
    std::atomic<bool> stopping{false};
    /// Set before a frame starts and left alone until it ends.
    int jobCount = 0;
    const std::function<void(int)>* currentJob = nullptr;
    std::mutex failureMutex;
    std::exception_ptr failure;
};

}  // namespace vorrel::net
