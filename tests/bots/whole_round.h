// What every whole round of a mode played by bots from the home screen must show: each client
// saw every round state and went home again, and the result it showed is its own character's.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bots/match.h"

namespace vorrel::bots::checks {

struct Tally {
    int wins = 0;
    int losses = 0;
};

/// Checks every client of `record`, a round in `scene`, and counts its results into `tally`.
inline void ExpectWholeRound(const MatchRecord& record, const std::string& scene, Tally& tally) {
    const std::vector<int> everyState = {1, 2, 3, 4, 5};
    for (const ClientRecord& client : record.clients) {
        SCOPED_TRACE("seed " + std::to_string(record.seed) + ", " + client.nickname);
        EXPECT_EQ(client.states, everyState);
        EXPECT_EQ(client.scenes, (std::vector<std::string>{"Main", scene, "Main"}));
        // The result each client showed is its own character's: through the finish is a win.
        EXPECT_EQ(client.result, client.passed ? Outcome::Win : Outcome::Loss);
        EXPECT_NE(client.passed, client.dead);
        EXPECT_EQ(client.eliminatedAt.has_value(), client.dead);
        if (client.dead) {
            EXPECT_FALSE(client.eliminatedHow.empty());
        }
        tally.wins += client.result == Outcome::Win;
        tally.losses += client.result == Outcome::Loss;
    }
}

}  // namespace vorrel::bots::checks
