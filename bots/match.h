// A whole match of bots in one process: a simulation of N clients on the in-process relay, one
// bot and one watcher per client. The clients go into one room directly through the client
// library (the first creates it, the others join it by name) and load the mode's scene through
// the relay client, as the lobby does; then the bots play until every client has seen the
// round end, or the time limit passes.
//
//     MatchSettings settings;
//     settings.mode = KnownModes().Find("puppets");
//     Match match(settings);
//     MatchRecord record = match.Run([](Match& m) { ... m.Progress() ... });
//
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bots/bot.h"
#include "bots/modes.h"
#include "bots/record.h"
#include "bots/watcher.h"
#include "net/sim/simulation.h"

namespace vorrel::bots {

struct MatchSettings {
    const ModeEntry* mode = nullptr;
    int players = 8;
    uint64_t seed = 1;
    /// One-way delay of every client's link, in milliseconds.
    int latencyMs = 0;
    /// Every client runs at this frame rate.
    double framesPerSecond = 60;
    /// Game seconds after which a match that has not ended is given up.
    double timeLimit = 600;
};

/// How the match stands, as the master client's room tells it and the watchers measured it.
struct MatchProgress {
    double gameSeconds = 0;
    /// The round state; 0 while there is none.
    int state = 0;
    /// The countdown that belongs to the state ("b", "c" or the remaining time "d"); -1 when none.
    int countdown = -1;
    int players = 0;
    int inRoom = 0;
    int alive = 0;
    int passed = 0;
};

class Match {
public:
    using StepListener = std::function<void(Match&)>;

    explicit Match(MatchSettings settings);
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    /// Plays the match; `afterStep` runs after every step of the simulation.
    MatchRecord Run(const StepListener& afterStep = {});

    /// How the match stands now.
    MatchProgress Progress();
    net::Simulation& Sim() { return *simulation; }
    Bot& BotOf(int index) { return *bots.at(static_cast<size_t>(index)); }

private:
    struct Lobbies;

    bool Gather(const StepListener& afterStep, std::string& failure);
    bool Play(const StepListener& afterStep, std::string& failure);
    /// Steps until `done` holds (true) or the simulation's clock reaches `limit` (false).
    bool StepUntil(const std::function<bool()>& done, double limit, const StepListener& afterStep);
    void RemoveDataFolders();

    MatchSettings settings;
    std::unique_ptr<net::Simulation> simulation;
    std::vector<std::string> dataFolders;
    std::vector<std::unique_ptr<ClientWatcher>> watchers;
    std::unique_ptr<Lobbies> lobbies;
    std::vector<std::unique_ptr<Bot>> bots;
};

}  // namespace vorrel::bots
