// Whole rounds of bot clients on the in-process relay, every client at 60 frames per second: how
// many times faster than real time a round plays, and the memory it takes. One benchmark per mode
// that has a scene (24 players; hide and seek 16 against two killers), on one thread; the
// 32-player knockout tournament on one thread and on eight, whose wall times give what the
// threads gain (the two play the same tournament); and the build of the hide-and-seek level's
// navigation mesh, which every client makes once.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "bots/match.h"
#include "engine/core/context.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_sources.h"
#include "scenes/hide_and_seek/hide_and_seek_scene.h"

using namespace vorrel::bots;

namespace {

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void PlayMatches(benchmark::State& state, const MatchSettings& settings) {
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
BENCHMARK_CAPTURE(BM_Round, puppets, "puppets")->Arg(24)->Iterations(1)->Unit(benchmark::kSecond);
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
