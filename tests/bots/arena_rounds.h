// Whole rounds of an arena mode played by bots over a few seeds, and what every client's record
// must show: the mode's scene between two home screens, every round state unless the player was
// out before the end and went home early, a result that is its own character's (still in at
// the end is a win), and winners and losers both.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bots/match.h"

namespace vorrel::bots::testing {

struct ArenaRoundCase {
    const char* mode;
    const char* scene;
    int players;
    std::vector<uint64_t> seeds;
};

inline void PlayArenaRounds(const ArenaRoundCase& round) {
    const std::vector<int> everyState = {1, 2, 3, 4, 5};
    int wins = 0, losses = 0;
    for (uint64_t seed : round.seeds) {
        MatchSettings settings;
        settings.mode = KnownModes().Find(round.mode);
        ASSERT_NE(settings.mode, nullptr);
        settings.players = round.players;
        settings.seed = seed;
        settings.latencyMs = 30;
        settings.framesPerSecond = 30;
        settings.timeLimit = 400;
        Match match(settings);
        const MatchRecord record = match.Run();
        ASSERT_TRUE(record.completed) << "seed " << seed << ": " << record.failure;
        ASSERT_EQ(record.clients.size(), static_cast<size_t>(round.players));
        for (const ClientRecord& client : record.clients) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + client.nickname);
            EXPECT_EQ(client.scenes, (std::vector<std::string>{"Main", round.scene, "Main"}));
            // A player who saw its loss before the end may have gone home early.
            EXPECT_TRUE(client.states.size() <= everyState.size() &&
                        std::equal(client.states.begin(), client.states.end(), everyState.begin()));
            if (client.states != everyState) {
                EXPECT_TRUE(client.dead);
            }
            // Every loser is out by the end, every winner still in.
            EXPECT_EQ(client.result, client.dead ? Outcome::Loss : Outcome::Win);
            EXPECT_EQ(client.eliminatedAt.has_value(), client.dead);
            if (client.dead) {
                EXPECT_FALSE(client.eliminatedHow.empty());
            }
            wins += client.result == Outcome::Win;
            losses += client.result == Outcome::Loss;
        }
    }
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
}

}  // namespace vorrel::bots::testing
