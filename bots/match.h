// A whole match of bots in one process: a simulation of N clients on the in-process relay,
// every client at a fixed frame rate, with a crew of bots that matches them into one room and
// plays the mode until every client has seen the round end, or the time limit passes.
//
//     MatchSettings settings;
//     settings.mode = KnownModes().Find("puppets");
//     Match match(settings);
//     MatchRecord record = match.Run([](Match& m) { ... m.Progress() ... });
//
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bots/crew.h"
#include "bots/modes.h"
#include "bots/record.h"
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
    /// One skill level (0 to 1) for every bot; unset, each bot draws its own.
    std::optional<float> skillLevel;
    /// The mode list ("1_1_1") of the tournament room; empty: the lobby draws one.
    std::string knockoutModes;
    /// Threads that step the clients; the record is the same for any number.
    int threads = 1;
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
    MatchProgress Progress() const { return crew->Progress(); }
    net::Simulation& Sim() { return *simulation; }
    Crew& Bots() { return *crew; }

private:
    MatchSettings settings;
    std::unique_ptr<net::Simulation> simulation;
    std::unique_ptr<Crew> crew;
};

}  // namespace vorrel::bots
