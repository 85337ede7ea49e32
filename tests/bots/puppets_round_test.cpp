// Whole Puppets rounds of bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "whole_rounds.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

TEST(PuppetsRoundTest, EightBotsPlayWholeRoundsThatSomeWinAndSomeLose) {
    const rounds::Tally tally = rounds::PlayWholeRounds("puppets", "PuppetsScene", {1, 2, 3}, [](const ClientRecord& client) {
        // The result each client showed is its own character's: through the finish is a win.
        EXPECT_EQ(client.result, client.passed ? Outcome::Win : Outcome::Loss);
        EXPECT_NE(client.passed, client.dead);
    });
    EXPECT_GT(tally.wins, 0);
    EXPECT_GT(tally.losses, 0);
}

TEST(PuppetsRoundTest, SharpPlayersAllGetThrough) {
    const MatchRecord record = rounds::PlayMatchAtSkill("puppets", 4, 11, 1);
    ASSERT_TRUE(record.completed) << record.failure;
    for (const ClientRecord& client : record.clients) {
        EXPECT_EQ(client.result, Outcome::Win) << client.nickname << " " << client.eliminatedHow;
        EXPECT_TRUE(client.passed);
    }
}

}  // namespace
