// Whole rounds of bot clients on the in-process relay, every client at 60 frames per second: how
// many times faster than real time a round plays, and the memory it takes. One benchmark per mode
// that has a scene (24 players; hide and seek 16 against two killers), on one thread; the Puppets
// round with its replay recorded, for the cost of --replay; the 32-player knockout tournament on
// one thread and on eight, whose wall times give what the threads gain (the two play the same
// tournament), and on one thread with every frame timed, for the most that eight could gain; what
// handing one frame's jobs to the threads and waiting for them costs, beyond the jobs themselves;
// and the build of the hide-and-seek level's navigation mesh, which every client makes once.
//
// peak_MiB_per_client is the growth of the process's peak resident memory over the round,
// shared by its clients; the peak is reset before each round where the kernel allows it, so the
// figure holds even when several rounds run in one process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bots/match.h"
#include "bots/replay_file.h"
#include "bots/replay_recorder.h"
#include "engine/core/context.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_sources.h"
#include "net/sim/frame_workers.h"
#include "scenes/hide_and_seek/hide_and_seek_scene.h"

using namespace vorrel::bots;

namespace {

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

/// A line of /proc/self/status ("VmRSS", "VmHWM") in MiB, or a negative value without it.
double StatusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    double kib = 0;
    while (status >> key) {
        if (key == field + ":" && status >> kib) return kib / 1024.0;
        status.ignore(1 << 10, '\n');
    }
    return -1;
}

/// Starts the peak of resident memory again from what is resident now; false where it cannot.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Whole matches; with `record`, also their replays, sampled as they play and encoded at the end, as
// --replay does.
void PlayMatches(benchmark::State& state, const MatchSettings& settings, bool record = false) {
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };
    double gameSeconds = 0, wallSeconds = 0, recordSeconds = 0, encodeSeconds = 0, replayBytes = 0;
    int winners = 0;
    const bool peakReset = ResetPeakMemory();
    const double residentBefore = StatusMiB("VmRSS");
    for (auto _ : state) {
        Match match(settings);
        std::optional<ReplayRecorder> recorder;
        if (record) recorder.emplace(match.Bots(), *settings.mode);
        const MatchRecord result = match.Run([&](Match& m) {
            if (!recorder) return;
            const Clock::time_point start = Clock::now();
            recorder->AfterStep(m.Sim().Now());
            recordSeconds += since(start);
        });
        double encoding = 0;
        if (recorder) {
            const Clock::time_point start = Clock::now();
            replayBytes += static_cast<double>(EncodeReplay(recorder->Document(result)).size());
            encoding = since(start);
        }
        if (!result.completed) {
            state.SkipWithError(result.failure.c_str());
            return;
        }
        gameSeconds += result.gameSeconds;
        // The match's own clock stops before the replay is encoded, which belongs to the run.
        wallSeconds += result.wallSeconds + encoding;
        encodeSeconds += encoding;
        for (const ClientRecord& client : result.clients) winners += client.result == Outcome::Win;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["game_s"] = gameSeconds / rounds;
    state.counters["faster_than_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["peak_MiB"] = PeakMemoryMiB();
    const double peakAfter = StatusMiB("VmHWM");
    if (peakReset && residentBefore >= 0 && peakAfter >= 0)
        state.counters["peak_MiB_per_client"] = (peakAfter - residentBefore) / settings.players;
    state.counters["winners"] = static_cast<double>(winners) / rounds;
    if (!record) return;
    // The recorder's own share of the round: its reads after every step, and the file at the end.
    state.counters["recording_s"] = recordSeconds / rounds;
    state.counters["encoding_s"] = encodeSeconds / rounds;
    state.counters["replay_KiB"] = replayBytes / rounds / 1024;
}

MatchSettings SixtyFramesASecond(const char* mode, int players) {
    MatchSettings settings;
    settings.mode = KnownModes().Find(mode);
    settings.players = players;
    settings.seed = 1;
    settings.framesPerSecond = 60;
    return settings;
}

void BM_Round(benchmark::State& state, const char* mode) {
    PlayMatches(state, SixtyFramesASecond(mode, static_cast<int>(state.range(0))));
}
void BM_RoundRecorded(benchmark::State& state, const char* mode) {
    PlayMatches(state, SixtyFramesASecond(mode, static_cast<int>(state.range(0))), true);
}
BENCHMARK_CAPTURE(BM_Round, puppets, "puppets")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
// The same round with its replay recorded: the cost of --replay.
BENCHMARK_CAPTURE(BM_RoundRecorded, puppets, "puppets")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, parkour, "parkour")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, tugofwar, "tugofwar")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, pinball, "pinball")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, glassbridge, "glassbridge")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, vorrel, "vorrel")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, runchase, "runchase")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, movegrid, "movegrid")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, escape, "escape")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, catchhat, "catchhat")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, changebody, "changebody")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, lightning, "lightning")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);

// Sixteen players: the master lets both of the level's killers out.
BENCHMARK_CAPTURE(BM_Round, hideandseek, "hideandseek")->Arg(16)->Iterations(1)->Unit(benchmark::kSecond);

void BM_KnockoutTournament(benchmark::State& state) {
    MatchSettings settings = SixtyFramesASecond("knockout", 32);
    settings.threads = static_cast<int>(state.range(0));
    PlayMatches(state, settings);
}
BENCHMARK(BM_KnockoutTournament)->ArgName("threads")->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The same tournament on one thread with every frame timed: how much faster eight threads could
// make it at most. A step's frames may run side by side, but each frame stays whole, and the rest
// (the relay and the delivery between frames, the bots' bookkeeping) stays on one thread at its
// one-thread cost. ceiling_x: each step's frames take only as long as the longest of them or an
// even eighth of them all, whichever is more. list_x: each thread, once free, takes the next frame
// in client order, and moving a client costs nothing. Neither counts handing frames to the threads.
void BM_KnockoutThreadsCeiling(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kThreads = 8;
    double wallSeconds = 0, frameSeconds = 0, ceilingSeconds = 0, listSeconds = 0;
    std::vector<double> frames;
    frames.reserve(64);
    for (auto _ : state) {
        Match match(SixtyFramesASecond("knockout", 32));
        match.Sim().SetFrameTimer([&](int, double seconds) { frames.push_back(seconds); });
        double ownSeconds = 0;
        const MatchRecord result = match.Run([&](Match&) {
            const Clock::time_point start = Clock::now();
            double sum = 0, longest = 0;
            double threadEnds[kThreads] = {};
            for (double frame : frames) {
                sum += frame;
                longest = std::max(longest, frame);
                *std::min_element(threadEnds, threadEnds + kThreads) += frame;
            }
            frameSeconds += sum;
            ceilingSeconds += std::max(longest, sum / kThreads);
            listSeconds += *std::max_element(threadEnds, threadEnds + kThreads);
            frames.clear();
            ownSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        });
        if (!result.completed) {
            state.SkipWithError(result.failure.c_str());
            return;
        }
        wallSeconds += result.wallSeconds - ownSeconds;
    }
    const double serialSeconds = wallSeconds - frameSeconds;
    const double rounds = static_cast<double>(state.iterations());
    state.counters["wall_s"] = wallSeconds / rounds;
    state.counters["frames_s"] = frameSeconds / rounds;
    state.counters["between_frames_s"] = serialSeconds / rounds;
    state.counters["ceiling_x"] = wallSeconds / (serialSeconds + ceilingSeconds);
    state.counters["list_x"] = wallSeconds / (serialSeconds + listSeconds);
}
BENCHMARK(BM_KnockoutThreadsCeiling)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One frame of 32 jobs (the knockout's clients) that each take `job_us` microseconds, on
// `threads` threads. overhead_us is the frame's time beyond an even share of the same jobs run
// one after another: the wake, the taking, the stealing and the wait for the last thread. In the
// knockout's later rounds a frame's jobs take about 2.3 microseconds each on average.
void BM_FrameHandOff(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    using Micros = std::chrono::duration<double, std::micro>;
    const int threads = static_cast<int>(state.range(0));
    const auto jobTime = std::chrono::nanoseconds(state.range(1) * 100);
    constexpr int kJobs = 32;
    auto busy = [&](int) {
        const Clock::time_point end = Clock::now() + jobTime;
        while (Clock::now() < end) {
        }
    };
    // The jobs one after another on this thread, for the even share to compare with.
    constexpr int kAloneFrames = 2000;
    Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kAloneFrames; ++frame)
        for (int job = 0; job < kJobs; ++job) busy(job);
    const double aloneUs = Micros(Clock::now() - start).count() / kAloneFrames;

    vorrel::net::FrameWorkers workers(threads);
    start = Clock::now();
    for (auto _ : state) workers.Run(kJobs, busy);
    const double frameUs = Micros(Clock::now() - start).count() / static_cast<double>(state.iterations());
    state.counters["job_us"] = Micros(jobTime).count();
    state.counters["overhead_us"] = frameUs - aloneUs / threads;
}
BENCHMARK(BM_FrameHandOff)->ArgNames({"threads", "job_100ns"})->ArgsProduct({{1, 8}, {0, 10, 23}})->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_HideAndSeekNavMeshBuild(benchmark::State& state) {
    Kavo::Scenes::RegisterHideAndSeekScene();
    auto client = std::make_unique<vorrel::ClientContext>("bench", 1);
    vorrel::ContextScope scope(*client);
    client->scenes.Load(Kavo::Scenes::kHideAndSeekScene);
    client->Tick(1.0f / 60);
    const vorrel::NavMeshGeometry geometry = vorrel::CollectNavMeshGeometry(client->world);
    const vorrel::NavMeshBuildSettings settings;
    int polygons = 0;
    for (auto _ : state) {
        std::unique_ptr<vorrel::NavMesh> mesh = vorrel::NavMesh::Build(geometry, settings);
        polygons = mesh ? mesh->PolygonCount() : 0;
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles"] = geometry.TriangleCount();
}
BENCHMARK(BM_HideAndSeekNavMeshBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
