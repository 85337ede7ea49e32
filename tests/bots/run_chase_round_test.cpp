// Whole run chase rounds of bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include <algorithm>

#include "bots/match.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

TEST(RunChaseRoundTest, BotsPlayWholeRoundsWhereTheSurvivorsWinAndTheBlownUpAndFallenLose) {
    const std::vector<int> everyState = {1, 2, 3, 4, 5};
    int wins = 0, losses = 0;
    for (uint64_t seed : {1, 2, 3}) {
        MatchSettings settings;
        settings.mode = KnownModes().Find("runchase");
        settings.players = 6;
        settings.seed = seed;
        settings.latencyMs = 30;
        settings.framesPerSecond = 30;
        settings.timeLimit = 400;
        Match match(settings);
        const MatchRecord record = match.Run();
        ASSERT_TRUE(record.completed) << "seed " << seed << ": " << record.failure;
        ASSERT_EQ(record.clients.size(), 6u);
        for (const ClientRecord& client : record.clients) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + client.nickname);
            EXPECT_EQ(client.scenes, (std::vector<std::string>{"Main", "RunChaseScene", "Main"}));
            // A player who fell saw its loss at once and may have gone home before the end.
            if (client.eliminatedHow == "fell off the arena") {
                EXPECT_TRUE(std::equal(client.states.begin(), client.states.end(), everyState.begin()));
            } else {
                EXPECT_EQ(client.states, everyState);
            }
            // The result each client showed is its own character's: alive at the end is a win.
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

}  // namespace
