// The frame workers run every job of a frame exactly once, whatever the threads and however
// uneven the jobs, and a job's exception reaches the caller once the frame is over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "net/sim/frame_workers.h"

using vorrel::net::FrameWorkers;

namespace {

// Busy for about `micros`, so that some threads run out of their own jobs and take others'.
void Spin(int micros) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
    while (std::chrono::steady_clock::now() < end) {
    }
}

void ExpectEveryJobOnce(int threads) {
    FrameWorkers workers(threads);
    EXPECT_EQ(workers.Threads(), threads);
    std::vector<std::atomic<int>> runs(80);
    for (int frame = 0; frame < 600; ++frame) {
        const int count = (frame * 7) % 75;
        for (auto& r : runs) r.store(0, std::memory_order_relaxed);
        workers.Run(count, [&](int job) {
            runs[static_cast<size_t>(job)].fetch_add(1, std::memory_order_relaxed);
            // One heavy job per frame, at a place that moves around.
            if (job == frame % (count + 1)) Spin(30);
        });
        for (int job = 0; job < 80; ++job)
            ASSERT_EQ(runs[static_cast<size_t>(job)].load(), job < count ? 1 : 0) << "frame " << frame << " job " << job;
    }
}

TEST(FrameWorkersTest, EveryJobRunsOnceOnOneThread) { ExpectEveryJobOnce(1); }
TEST(FrameWorkersTest, EveryJobRunsOnceOnThreeThreads) { ExpectEveryJobOnce(3); }
TEST(FrameWorkersTest, EveryJobRunsOnceOnEightThreads) { ExpectEveryJobOnce(8); }

TEST(FrameWorkersTest, AJobsExceptionReachesTheCallerAfterTheOthersFinished) {
    FrameWorkers workers(4);
    std::atomic<int> finished{0};
    EXPECT_THROW(workers.Run(40,
                             [&](int job) {
                                 if (job == 13) throw std::runtime_error("job 13");
                                 Spin(5);
                                 finished.fetch_add(1);
                             }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 39);
    // The next frame runs as usual.
    std::atomic<int> ran{0};
    workers.Run(17, [&](int) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 17);
}

}  // namespace
