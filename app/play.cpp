#include "app/play.h"

#include <chrono>
#include <thread>

#include "app/progress.h"
#include "app/report.h"

namespace vorrel::app {

namespace {

// Keeps the simulation no faster than the wall clock.
class WallClockPacer {
public:
    void Wait(double gameSeconds) {
        const auto due = start + std::chrono::duration<double>(gameSeconds);
        if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
    }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

}  // namespace

int RunPlay(const PlayOptions& options, const bots::ModeTable& modes, std::FILE* out, std::FILE* err) {
    bots::MatchSettings settings;
    settings.mode = modes.Find(options.mode);
    settings.players = options.players;
    settings.seed = options.seed;
    settings.latencyMs = options.latencyMs;
    if (!settings.mode) {
        std::fprintf(err, "vorrel: unknown mode '%s'\n", options.mode.c_str());
        return kExitBadOptions;
    }

    std::fprintf(out, "vorrel play: %s, %d players, seed %llu, latency %d ms\n", options.mode.c_str(), options.players,
                 static_cast<unsigned long long>(options.seed), options.latencyMs);
    ProgressPrinter progress;
    WallClockPacer pacer;
    bots::Match match(settings);
    const bots::MatchRecord record = match.Run([&](bots::Match& m) {
        const double now = m.Sim().Now();
        if (options.realtime) pacer.Wait(now);
        if (auto line = progress.Offer(m.Progress())) std::fprintf(out, "%s\n", line->c_str());
    });

    std::fprintf(out, "\n%s", ResultsTable(record).c_str());
    std::fprintf(out, "\n%.1f s of game in %.2f s of wall time (%.1fx)\n", record.gameSeconds, record.wallSeconds,
                 record.wallSeconds > 0 ? record.gameSeconds / record.wallSeconds : 0.0);
    int status = 0;
    if (!record.completed) {
        std::fprintf(err, "vorrel: the match did not finish: %s\n", record.failure.c_str());
        status = 1;
    }
    if (!options.reportPath.empty()) {
        std::string error;
        if (!WriteReport(options.reportPath, record, error)) {
            std::fprintf(err, "vorrel: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace vorrel::app
