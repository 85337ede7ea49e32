// A fixed set of threads that run the jobs of one frame together: `Run(count, job)` calls
// job(0) .. job(count - 1), each exactly once, on the calling thread and the workers, and
// returns when all are done. Thread t (the caller is 0) owns jobs t, t + threads, ... and runs
// them in that order, so that a job of the same number keeps to the same thread and its memory
// from frame to frame. A thread with none of its own left takes the last job of the thread
// with the most left, but only while that thread still has at least two to go: a job run away
// from its home costs about twice as much (its memory is in another core's cache), so taking
// the very last one would mostly make the frame later. Jobs must not depend on one another
// within a frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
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
    template <class F>
    void Run(int count, F&& job) {
        if (count <= 0) return;
        if (workers.empty()) {
            for (int i = 0; i < count; ++i) job(i);
            return;
        }
        using Job = std::remove_reference_t<F>;
        RunShared(count, [](void* context, int index) { (*static_cast<Job*>(context))(index); }, &job);
    }

private:
    using Call = void (*)(void* context, int index);

    /// The frame (high 32 bits), and the first and the end of the jobs of one thread's share
    /// that nobody has taken yet (16 bits each), in one word: the owner takes from the front,
    /// others from the back, and a thread late from the frame before cannot take a job of this
    /// one. One cache line each.
    struct alignas(64) Share {
        std::atomic<uint64_t> word{0};
    };

    void RunShared(int count, Call call, void* context);
    void WorkerLoop(int self);
    /// Runs jobs of frame `running`, its own share first, then others'; returns how many it ran.
    int RunJobs(uint32_t running, int self);
    /// Takes the front job of the caller's own share; -1 when none is left.
    int TakeOwn(uint32_t running, int self);
    /// Takes the back job of `owner`'s share while it holds at least two; -1 otherwise.
    int TakeOther(uint32_t running, int owner);
    /// How many jobs of `owner`'s share are left to take in frame `running`.
    int Left(uint32_t running, int owner) const;
    void RunOne(int index);

    int threadCount;
    std::unique_ptr<Share[]> shares;
    std::vector<std::thread> workers;
    /// The frame being run, counted up to start one; workers sleep on it.
    alignas(64) std::atomic<uint32_t> frame{0};
    std::atomic<bool> stopping{false};
    /// Jobs finished, added by each thread once it finds no more to take.
    alignas(64) std::atomic<int> jobsDone{0};
    /// Set before a frame starts and left alone until it ends.
    alignas(64) int jobCount = 0;
    Call currentCall = nullptr;
    void* currentContext = nullptr;
    std::mutex failureMutex;
    std::exception_ptr failure;
};

}  // namespace vorrel::net
