// Whole rounds of eight bots of one mode over a few seeds, from the home screen and back, on the
// in-process relay: what every round must show on every client, and the mode's own check of each
// client's result against its character.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "bots/match.h"

namespace vorrel::bots::rounds {

struct Tally {
    int wins = 0;
    int losses = 0;
};

/// One match of `players` bots of `mode`, every bot at `skillLevel`.
inline MatchRecord PlayMatchAtSkill(const std::string& mode, int players, uint64_t seed, float skillLevel) {
    MatchSettings settings;
    settings.mode = KnownModes().Find(mode);
    settings.players = players;
    settings.seed = seed;
    settings.timeLimit = 300;
    settings.skillLevel = skillLevel;
    Match match(settings);
    return match.Run();
}

/// Checks that every client of `record` saw every state of the round in order, went from the home
/// screen to `scene` and back, and was eliminated at a time and in a way exactly when its
/// character died; `checkClient` adds the mode's rule for the result. Counts the results.
inline void ExpectWholeRound(const MatchRecord& record, const std::string& scene,
                             const std::function<void(const ClientRecord&)>& checkClient, Tally& tally) {
    const std::vector<int> everyState = {1, 2, 3, 4, 5};
    for (const ClientRecord& client : record.clients) {
        SCOPED_TRACE("seed " + std::to_string(record.seed) + ", " + client.nickname);
        EXPECT_EQ(client.states, everyState);
        EXPECT_EQ(client.scenes, (std::vector<std::string>{"Main", scene, "Main"}));
        EXPECT_EQ(client.eliminatedAt.has_value(), client.dead);
        if (client.dead) {
            EXPECT_FALSE(client.eliminatedHow.empty());
        }
        checkClient(client);
        tally.wins += client.result == Outcome::Win;
        tally.losses += client.result == Outcome::Loss;
    }
}

/// The settings of a whole round of eight bots of `mode`.
inline MatchSettings WholeRoundSettings(const std::string& mode, uint64_t seed) {
    MatchSettings settings;
    settings.mode = KnownModes().Find(mode);
    settings.players = 8;
    settings.seed = seed;
    settings.latencyMs = 30;
    // Thirty frames a second are plenty for a person's reactions and halve the run.
    settings.framesPerSecond = 30;
    settings.timeLimit = 300;
    return settings;
}

/// A tournament of the fewest players it takes, through the rounds of `modes` ("12_10_7").
inline MatchSettings TournamentSettings(const std::string& modes, uint64_t seed, double framesPerSecond,
                                        double timeLimit) {
    MatchSettings settings;
    settings.mode = KnownModes().Find("knockout");
    settings.players = settings.mode->minPlayers;
    settings.framesPerSecond = framesPerSecond;
    settings.seed = seed;
    settings.knockoutModes = modes;
    settings.timeLimit = timeLimit;
    return settings;
}

/// Plays one match per seed and checks each with ExpectWholeRound.
inline Tally PlayWholeRounds(const std::string& mode, const std::string& scene, std::initializer_list<uint64_t> seeds,
                             const std::function<void(const ClientRecord&)>& checkClient) {
    Tally tally;
    for (uint64_t seed : seeds) {
        Match match(WholeRoundSettings(mode, seed));
        const MatchRecord record = match.Run();
        EXPECT_TRUE(record.completed) << "seed " << seed << ": " << record.failure;
        EXPECT_EQ(record.clients.size(), 8u);
        ExpectWholeRound(record, scene, checkClient, tally);
    }
    return tally;
}

}  // namespace vorrel::bots::rounds
