// Whole move grid rounds of bots, from the home screen and back, on the in-process relay.
#include <gtest/gtest.h>

#include "bots/match.h"
#include "whole_rounds.h"

using namespace vorrel;
using namespace vorrel::bots;

namespace {

TEST(MoveGridRoundTest, EightBotsPlayWholeRoundsThatSomeWinAndSomeLose) {
    const rounds::Tally tally = rounds::PlayWholeRounds("movegrid", "MoveGridScene", {1, 2, 3}, [](const ClientRecord& client) {
        // Whoever is still on the grid at the end wins; whoever was off the colour fell.
        EXPECT_EQ(client.result, client.dead ? Outcome::Loss : Outcome::Win);
    });
    EXPECT_GT(tally.wins, 0);
    EXPECT_GT(tally.losses, 0);
}

TEST(MoveGridRoundTest, SharpPlayersStayOnTheGrid) {
    const MatchRecord record = rounds::PlayMatchAtSkill("movegrid", 4, 5, 1);
    ASSERT_TRUE(record.completed) << record.failure;
    for (const ClientRecord& client : record.clients) EXPECT_EQ(client.result, Outcome::Win) << client.nickname;
}

}  // namespace
