// Whole rounds of 24 bot clients on the in-process relay, every client at 60 frames per second,
// on one thread: how many times faster than real time a round plays, and the memory it takes.
// One benchmark per mode that has a scene.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bots/match.h"

using namespace vorrel::bots;

namespace {

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void BM_Round(benchmark::State& state, const char* mode) {
    MatchSettings settings;
    settings.mode = KnownModes().Find(mode);
    settings.players = static_cast<int>(state.range(0));
    settings.seed = 1;
    settings.framesPerSecond = 60;
    double gameSeconds = 0, wallSeconds = 0;
    int winners = 0;
    for (auto _ : state) {
        Match match(settings);
        const MatchRecord record = match.Run();
        if (!record.completed) {
            state.SkipWithError(record.failure.c_str());
            return;
        }
        gameSeconds += record.gameSeconds;
        wallSeconds += record.wallSeconds;
        for (const ClientRecord& client : record.clients) winners += client.result == Outcome::Win;
    }
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["faster_than_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["peak_MiB"] = PeakMemoryMiB();
    state.counters["winners"] = static_cast<double>(winners) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_Round, puppets, "puppets")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, runchase, "runchase")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, catchhat, "catchhat")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, lightningbolt, "lightningbolt")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Round, glassbridge, "glassbridge")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
