// Whole Puppets rounds of eight bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "whole_round.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

// The tally runs on across the three seeds, so one win and one loss among the 24 results are
// enough; a single round may go entirely one way.
TEST(PuppetsRoundTest, EightBotsPlayWholeRoundsThatSomeWinAndSomeLose) {
    checks::Tally tally;
    for (uint64_t seed : {1, 2, 3}) {
        MatchSettings settings;
        settings.mode = KnownModes().Find("puppets");
        settings.players = 8;
        settings.seed = seed;
        settings.latencyMs = 30;
        settings.timeLimit = 300;
        Match match(settings);
        const MatchRecord record = match.Run();
        // A failed match ends the test here with its seed and reason, before the records are
        // compared.
        ASSERT_TRUE(record.completed) << "seed " << seed << ": " << record.failure;
        ASSERT_EQ(record.clients.size(), 8u);
        checks::ExpectWholeRound(record, "PuppetsScene", tally);
    }
    EXPECT_GT(tally.wins, 0);
    EXPECT_GT(tally.losses, 0);
}

// With the skill level set to 1 for the match, a lone loser fails the test, and the message
// carries how that bot was eliminated.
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
