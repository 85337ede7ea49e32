// Whole Puppets rounds of eight bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "game/core/round_state.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

TEST(PuppetsRoundTest, EightBotsPlayWholeRoundsThatSomeWinAndSomeLose) {
    const std::vector<int> everyState = {1, 2, 3, 4, 5};
    int wins = 0, losses = 0;
    for (uint64_t seed : {1, 2, 3}) {
        MatchSettings settings;
        settings.mode = KnownModes().Find("puppets");
        settings.players = 8;
        settings.seed = seed;
        settings.latencyMs = 30;
        settings.timeLimit = 300;
        Match match(settings);
        const MatchRecord record = match.Run();
        ASSERT_TRUE(record.completed) << "seed " << seed << ": " << record.failure;
        ASSERT_EQ(record.clients.size(), 8u);
        for (const ClientRecord& client : record.clients) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + client.nickname);
            EXPECT_EQ(client.states, everyState);
            EXPECT_EQ(client.scenes, (std::vector<std::string>{"Main", "PuppetsScene", "Main"}));
            // The result each client showed is its own character's: through the finish is a win.
            EXPECT_EQ(client.result, client.passed ? Outcome::Win : Outcome::Loss);
            EXPECT_NE(client.passed, client.dead);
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

TEST(PuppetsRoundTest, SharpPlayersAllGetThrough) {
    MatchSettings settings;
    settings.mode = KnownModes().Find("puppets");
    settings.players = 4;
    settings.seed = 11;
    settings.timeLimit = 300;
    settings.skillLevel = 1;
    Match match(settings);
    const MatchRecord record = match.Run();
    ASSERT_TRUE(record.completed) << record.failure;
    for (const ClientRecord& client : record.clients) {
        EXPECT_EQ(client.result, Outcome::Win) << client.nickname << " " << client.eliminatedHow;
        EXPECT_TRUE(client.passed);
    }
}

}  // namespace
