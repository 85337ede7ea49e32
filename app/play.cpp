/*
 * Runs a bot match from parsed options, either on a relay in this process or against a remote one,
 * and turns its record into printed results, files and an exit status. Both entry points resolve
 * the mode first, attach a recorder if one is wanted, and pass the run a callback that records and
 * then prints progress. Once the run returns, the results and the JSON report are handled first,
 * then the recording, and the larger status wins. A failure in one output therefore does not hide
 * or prevent the others.
 */
#include "app/play.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "app/progress.h"
#include "app/report.h"
#include "app/view.h"
#include "bots/match.h"
#include "bots/remote.h"
#include "bots/replay_file.h"
#include "bots/replay_recorder.h"
#include "engine/ads/ads_sdk.h"

namespace vorrel::app {

namespace {

// Keeps the simulation no faster than the wall clock.
class WallClockPacer {
public:
    // The due time counts from the pacer's start, not from the previous call, so small oversleeps
    // do not add up. With 1.5 s elapsed, a call for game second 2.0 sleeps 0.5 s; with 2.3 s
    // elapsed it returns at once, and later steps run unslept until the simulation has caught up.
    void Wait(double gameSeconds) {
        const auto due = start + std::chrono::duration<double>(gameSeconds);
        if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
    }

private:
    // Taken when the pacer is constructed, so whatever the owner sets up between that and the
    // first step already counts as elapsed time.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Sets the advert stand-in's rates for the clients of one run, and puts the old ones back after it.
class AdRates {
public:
    // The old settings are copied in the initializer, before the body overwrites either rate. An
    // unset option leaves its rate as it was. The settings are shared, so two of these objects
    // must nest: the one made last has to go first.
    AdRates(std::optional<float> fill, std::optional<float> failure) : saved(AdsSdk::Defaults()) {
        if (fill) AdsSdk::Defaults().fillRate = *fill;
        if (failure) AdsSdk::Defaults().failureRate = *failure;
    }
    // Runs on every way out of the scope, exceptions included. In RunPlay the match is declared
    // later and so destroyed earlier, which keeps the run's rates in force for the match's whole
    // life.
    ~AdRates() { AdsSdk::Defaults() = saved; }
    // A copy would write the saved settings back a second time, at the end of its own scope.
    AdRates(const AdRates&) = delete;
    AdRates& operator=(const AdRates&) = delete;

private:
    AdsSdkSettings saved;
};

// Called after every step; the printer decides whether a line is due, and most of the cost is
// avoided when it returns nothing. The flush makes each line show up at once even when `out` is a
// pipe or a file.
void PrintProgress(ProgressPrinter& printer, const bots::MatchProgress& progress, std::FILE* out) {
    if (auto line = printer.Offer(progress)) {
        std::fprintf(out, "%s\n", line->c_str());
        std::fflush(out);
    }
}

// The results, the report, and the exit status of a match.
int Finish(const bots::MatchRecord& record, const nlohmann::json& report, const std::string& reportPath, std::FILE* out,
           std::FILE* err) {
    std::fprintf(out, "\n%s", ResultsTable(record).c_str());
    std::fprintf(out, "\n%.1f s of game in %.2f s of wall time\n", record.gameSeconds, record.wallSeconds);
    // An unfinished match and an unwritten report both give 1. The report is still attempted after
    // an unfinished match, since it then carries the reason for the failure.
    int status = 0;
    if (!record.completed) {
        std::fprintf(err, "vorrel: the match did not finish: %s\n", record.failure.c_str());
        status = 1;
    }
    if (!reportPath.empty()) {
        std::string error;
        if (!WriteReport(reportPath, report, error)) {
            std::fprintf(err, "vorrel: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}

// A recorder when the run writes a replay or a page.
std::optional<bots::ReplayRecorder> MaybeRecorder(bots::Crew& crew, const bots::ModeEntry& mode, bool wanted) {
    // Built in place inside the optional, so a run that writes no recording never constructs a
    // recorder, and the callbacks test the optional before each use.
    std::optional<bots::ReplayRecorder> recorder;
    if (wanted) recorder.emplace(crew, mode);
    return recorder;
}

// The replay and the page, where asked for; 1 after saying why one could not be written.
int WriteRecording(const std::optional<bots::ReplayRecorder>& recorder, const bots::MatchRecord& record,
                   const std::string& replayPath, const std::string& viewPath, std::FILE* err) {
    if (!recorder) return 0;
    const nlohmann::json replay = recorder->Document(record);
    // Without frames neither file is touched, and the status is 1 even if the match itself
    // completed.
    if (replay.at("frames").empty()) {
        std::fprintf(err, "vorrel: no replay written: the match never reached a mode scene\n");
        return 1;
    }
    // The two files are independent: when the replay cannot be written the page is still tried,
    // and either failure is enough for 1.
    int status = 0;
    std::string error;
    if (!replayPath.empty() && !bots::WriteReplay(replayPath, replay, error)) {
        std::fprintf(err, "vorrel: %s\n", error.c_str());
        status = 1;
    }
    if (!viewPath.empty() && !WritePage(viewPath, replay, error)) {
        std::fprintf(err, "vorrel: %s\n", error.c_str());
        status = 1;
    }
    return status;
}

// Null after the error is printed; both callers turn that into kExitBadOptions before anything is
// started.
const bots::ModeEntry* FindMode(const bots::ModeTable& modes, const std::string& name, std::FILE* err) {
    const bots::ModeEntry* mode = modes.Find(name);
    if (!mode) std::fprintf(err, "vorrel: unknown mode '%s'\n", name.c_str());
    return mode;
}

}  // namespace

int RunPlay(const PlayOptions& options, const bots::ModeTable& modes, std::FILE* out, std::FILE* err) {
    bots::MatchSettings settings;
    settings.mode = FindMode(modes, options.mode, err);
    if (!settings.mode) return kExitBadOptions;
    settings.players = options.players;
    settings.seed = options.seed;
    settings.latencyMs = options.latencyMs;
    settings.knockoutModes = options.knockoutModes;
    settings.threads = options.threads;

    // The loss is held as a share and shown as a percentage: 0.05 prints as "5%". The joined modes
    // string is a temporary that lives until the call ends, so its c_str() stays valid here.
    std::fprintf(out, "vorrel play: %s, %d players, seed %llu, latency %d ms, jitter %d ms, loss %g%%%s%s\n",
                 options.mode.c_str(), options.players, static_cast<unsigned long long>(options.seed),
                 options.latencyMs, options.jitterMs, options.loss * 100.0, options.realtime ? ", real time" : "",
                 options.knockoutModes.empty() ? "" : (", modes " + options.knockoutModes).c_str());
    // Every client's advert stand-in takes its settings when the client starts.
    AdRates adRates(options.adFill, options.adFailure);
    ProgressPrinter printer;
    WallClockPacer pacer;
    bots::Match match(settings);
    // Set before the run, so that every packet of every client crosses the same kind of network.
    net::LinkSettings link;
    link.latencyMs = static_cast<float>(options.latencyMs);
    link.jitterMs = static_cast<float>(options.jitterMs);
    link.loss = static_cast<float>(options.loss);
    // Each client has its own link, so the same settings are applied one index at a time.
    for (int i = 0; i < match.Sim().ClientCount(); ++i) match.Sim().SetLinkSettings(i, link);
    // Either path is enough to need a recorder, as the page is made from the same replay document.
    // Declared after the match, it is destroyed before the match whose crew it was given.
    std::optional<bots::ReplayRecorder> recorder =
        MaybeRecorder(match.Bots(), *settings.mode, !options.replayPath.empty() || !options.viewPath.empty());
    // Runs after each step. The frame is taken before the pacer sleeps, and progress is printed
    // after, so with --realtime a line appears when its game time is due.
    const bots::MatchRecord record = match.Run([&](bots::Match& m) {
        if (recorder) recorder->AfterStep(m.Sim().Now());
        if (options.realtime) pacer.Wait(m.Sim().Now());
        PrintProgress(printer, m.Progress(), out);
    });
    nlohmann::json report = ReportJson(record);
    // Added here and not in ReportJson, so only reports of the embedded relay carry a network
    // block.
    report["network"] = {{"latency_ms", options.latencyMs}, {"jitter_ms", options.jitterMs}, {"loss", options.loss}};
    // Kept in a variable so that the results are printed before any message about the recording;
    // as two arguments of std::max the calls could run in either order.
    const int status = Finish(record, report, options.reportPath, out, err);
    return std::max(status, WriteRecording(recorder, record, options.replayPath, options.viewPath, err));
}

int RunBots(const BotsOptions& options, const bots::ModeTable& modes, std::FILE* out, std::FILE* err) {
    bots::RemoteSettings settings;
    settings.mode = FindMode(modes, options.mode, err);
    if (!settings.mode) return kExitBadOptions;
    settings.players = options.players;
    settings.seed = options.seed;
    settings.host = options.host;
    // The cast keeps only the low 16 bits, so the port must already lie within 0 to 65535.
    settings.port = static_cast<uint16_t>(options.port);

    std::fprintf(out, "vorrel bots: %s, %d players, relay %s:%d, seed %llu\n", options.mode.c_str(), options.players,
                 options.host.c_str(), options.port, static_cast<unsigned long long>(options.seed));
    ProgressPrinter printer;
    bots::RemoteBots remote(settings);
    std::optional<bots::ReplayRecorder> recorder = MaybeRecorder(remote.Bots(), *settings.mode, !options.replayPath.empty());
    const bots::MatchRecord record = remote.Run([&](bots::RemoteBots& r) {
        if (recorder) recorder->AfterStep(r.Now());
        PrintProgress(printer, r.Progress(), out);
    });
    const int status = Finish(record, ReportJson(record), options.reportPath, out, err);
    // No page path is passed, so this command writes at most a replay.
    return std::max(status, WriteRecording(recorder, record, options.replayPath, {}, err));
}

}  // namespace vorrel::app
