// A fixed set of threads that run the jobs of one frame together: `Run(count, job)` calls
// job(0) .. job(count - 1), each exactly once, on the calling thread and the workers, and
// returns when all are done. Which thread runs which job is not fixed: each takes the next
// job that nobody has taken, so a worker the system holds back does not hold up the frame.
// The jobs must not depend on one another within a frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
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

    int Threads() const { return static_cast<int>(workers.size()) + 1; }
    /// Runs the jobs; an exception a job throws is passed on here once all have finished.
    void Run(int count, const std::function<void(int)>& job);

private:
    void WorkerLoop();
    /// Takes and runs jobs of frame `frame` until none is left.
    void RunJobs(uint32_t frame);

    std::vector<std::thread> workers;
    /// The frame being run, counted up to start one; workers sleep on it.
    std::atomic<uint32_t> frame{0};
    /// The frame (high 32 bits), its number of jobs and the next job to take (16 bits each), in
    /// one word, so that a worker late from the frame before cannot take a job of this one.
    std::atomic<uint64_t> ticket{0};
    std::atomic<int> jobsDone{0};
    std::atomic<bool> stopping{false};
    const std::function<void(int)>* currentJob = nullptr;
    std::mutex failureMutex;
    std::exception_ptr failure;
};

}  // namespace vorrel::net
